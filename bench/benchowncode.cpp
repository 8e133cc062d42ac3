// The per-call cost of the smoother's own code: calls of quorvel with the
// BLAS and LAPACK routines replaced by empty stand-ins (nullblas.cpp), at
// every size of the table (the target concerns p, m <= 5). What remains of a
// call is its storage requests, copies, fills, the random stream and the
// empty calls; "blascalls" counts the latter, and the Nullcall benchmark
// times one of them, so that their share can be taken off. Two parts of
// the own code are also timed alone: the random stream's creation and
// deletion, which every call makes, and one normal draw.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "benchsizes.h"
#include "nullblas.h"
#include "oracle/randommodel.h"
#include "quorvel.h"
#include "randomstream.h"

namespace {

// Owncode: one call per iteration, as benchsmoother's Smoother does.
//  range(0..3)  p, m, N, mode
void Owncode(benchmark::State& state) {
  const int32_t p = static_cast<int32_t>(state.range(0));
  const int32_t m = static_cast<int32_t>(state.range(1));
  const int32_t N = static_cast<int32_t>(state.range(2));
  const int32_t mode = static_cast<int32_t>(state.range(3));
  const oracle::Model model = oracle::randommodel(p, m, N, modelseed(p, m, N));
  std::vector<double> statepath(static_cast<size_t>(m) * N);
  std::vector<double> loglik(static_cast<size_t>(N));
  uint32_t seed = 1;
  const uint64_t callsbefore = nullblascalls();
  const double flopsbefore = nullblasflops();
  for (auto _ : state) {
    quorvelseeded(model.yobs.data(), model.obsconst.data(),
                  model.obsload.data(), model.obsshock.data(),
                  model.stateconst.data(), model.transition.data(),
                  model.stateshock.data(), model.initmean.data(),
                  model.initshock.data(), &p, &m, &N, &mode, statepath.data(),
                  loglik.data(), seed++);
    benchmark::DoNotOptimize(statepath.data());
    benchmark::DoNotOptimize(loglik.data());
    benchmark::ClobberMemory();
  }
  const double calls = static_cast<double>(nullblascalls() - callsbefore);
  const double iterations = static_cast<double>(state.iterations());
  if (iterations > 0) {
    state.counters["blascalls"] = calls / iterations;
    // The BLAS/LAPACK operations one call asks for, to set against the
    // count of callflops.cpp.
    state.counters["blasflops"] = (nullblasflops() - flopsbefore) / iterations;
  }
}

// Nullcall: one empty stand-in call per iteration.
void Nullcall(benchmark::State& state) {
  for (auto _ : state) nullblascall();
}

// Streamsetup: one creation and deletion of the random stream.
void Streamsetup(benchmark::State& state) {
  quorvelrng::VSLStreamStatePtr stream = nullptr;
  uint32_t seed = 1;
  for (auto _ : state) {
    quorvelrng::vslNewStream(&stream, quorvelrng::VSL_BRNG_MT19937, seed++);
    quorvelrng::vslDeleteStream(&stream);
    benchmark::ClobberMemory();
  }
}

// Normals: standard normal draws in batches of range(0), as the simulation
// draws them; the time is per batch, "normals" the draws per batch.
void Normals(benchmark::State& state) {
  const int batch = static_cast<int>(state.range(0));
  std::vector<double> draws(static_cast<size_t>(batch));
  quorvelrng::VSLStreamStatePtr stream = nullptr;
  quorvelrng::vslNewStream(&stream, quorvelrng::VSL_BRNG_MT19937, 7u);
  for (auto _ : state) {
    quorvelrng::vdRngGaussian(quorvelrng::VSL_RNG_METHOD_GAUSSIAN_BOXMULLER,
                              stream, batch, draws.data(), 0.0, 1.0);
    benchmark::DoNotOptimize(draws.data());
    benchmark::ClobberMemory();
  }
  quorvelrng::vslDeleteStream(&stream);
  state.counters["normals"] = batch;
}

void registerbenchmarks() {
  auto* owncode = benchmark::RegisterBenchmark("owncode", Owncode);
  owncode->ArgNames({"p", "m", "N", "mode"})
      ->UseRealTime()
      ->Unit(benchmark::kMicrosecond);
  addtableargs(owncode);
  benchmark::RegisterBenchmark("nullcall", Nullcall)
      ->UseRealTime()
      ->Unit(benchmark::kNanosecond);
  benchmark::RegisterBenchmark("streamsetup", Streamsetup)
      ->UseRealTime()
      ->Unit(benchmark::kNanosecond);
  benchmark::RegisterBenchmark("normals", Normals)
      ->ArgName("batch")
      ->Arg(5)
      ->UseRealTime()
      ->Unit(benchmark::kNanosecond);
}

}  // namespace

int main(int argc, char** argv) {
  registerbenchmarks();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
