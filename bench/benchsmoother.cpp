// Google Benchmark timings of one smoother call per iteration, at the sizes
// of benchsizes.h in modes 0, 1 and 2, and of the 256 x 256 DGEMM whose rate
// the call's rate is measured against. The run's context names the BLAS
// and LAPACK libraries that served it.
#include <benchmark/benchmark.h>
#include <cblas.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "benchsizes.h"
#include "blasprovider.h"
#include "callflops.h"
#include "dgemmrate.h"
#include "oracle/randommodel.h"
#include "quorvel.h"

namespace {

// median: the median of `values` (not empty); reorders them.
double median(std::vector<double>& values) {
  const size_t half = values.size() / 2;
  std::nth_element(values.begin(), values.begin() + half, values.end());
  double middle = values[half];
  if (values.size() % 2 == 0) {
    middle = 0.5 * (middle + *std::max_element(values.begin(),
                                               values.begin() + half));
  }
  return middle;
}

// Smoother: one call per iteration on the random model of its size, timed
// by hand so that work between calls stays off the clock. Mode 2 takes a
// new seed every call, as a sampler's draws would.
//
// "dgemmshare" is the call's rate over the DGEMM rate: a call of at least
// pairedflops is followed by 2 ms of DGEMM timing each time, and the
// counter is the median share over those pairs; shorter calls are paired
// as a whole, with 20 ms of DGEMM after the loop.
//  range(0..3)  p, m, N, mode
void Smoother(benchmark::State& state) {
  const int32_t p = static_cast<int32_t>(state.range(0));
  const int32_t m = static_cast<int32_t>(state.range(1));
  const int32_t N = static_cast<int32_t>(state.range(2));
  const int32_t mode = static_cast<int32_t>(state.range(3));
  const oracle::Model model = oracle::randommodel(p, m, N, modelseed(p, m, N));
  std::vector<double> statepath(static_cast<size_t>(m) * N);
  std::vector<double> loglik(static_cast<size_t>(N));
  const double flops = callflops(p, m, N, mode);
  constexpr double pairedflops = 1e8;
  const bool paired = flops >= pairedflops;
  std::vector<double> shares;
  double calltime = 0.0;
  uint32_t seed = 1;
  using clock = std::chrono::steady_clock;
  for (auto _ : state) {
    const clock::time_point start = clock::now();
    quorvelseeded(model.yobs.data(), model.obsconst.data(),
                  model.obsload.data(), model.obsshock.data(),
                  model.stateconst.data(), model.transition.data(),
                  model.stateshock.data(), model.initmean.data(),
                  model.initshock.data(), &p, &m, &N, &mode, statepath.data(),
                  loglik.data(), seed++);
    benchmark::DoNotOptimize(statepath.data());
    benchmark::DoNotOptimize(loglik.data());
    benchmark::ClobberMemory();
    const double seconds =
        std::chrono::duration<double>(clock::now() - start).count();
    state.SetIterationTime(seconds);
    calltime += seconds;
    if (paired) shares.push_back(flops / seconds / 1e9 / dgemmrate(256, 0.002));
  }
  if (!paired && calltime > 0.0) {
    const double callrate =
        flops * static_cast<double>(state.iterations()) / calltime / 1e9;
    shares.push_back(callrate / dgemmrate(256, 0.02));
  }
  state.counters["flops"] = flops;
  state.counters["FLOPS"] =
      benchmark::Counter(flops, benchmark::Counter::kIsIterationInvariantRate);
  if (!shares.empty()) state.counters["dgemmshare"] = median(shares);
}

// Dgemm: C = A B with n x n operands through cblas_dgemm, the machine's
// reference rate for the same BLAS in the same process.
//  range(0)  n
void Dgemm(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const size_t count = static_cast<size_t>(n) * n;
  std::vector<double> a(count), b(count), c(count, 0.0);
  for (size_t i = 0; i < count; ++i) {
    a[i] = 1.0 / static_cast<double>(1 + i % 97);
    b[i] = 1.0 / static_cast<double>(1 + i % 89);
  }
  for (auto _ : state) {
    // C = A B   (n x n) = (n x n)(n x n)
    cblas_dgemm(CblasColMajor, CblasNoTrans, CblasNoTrans, n, n, n, 1.0,
                a.data(), n, b.data(), n, 0.0, c.data(), n);
    benchmark::DoNotOptimize(c.data());
    benchmark::ClobberMemory();
  }
  const double flops = gemmflops(n);
  state.counters["flops"] = flops;
  state.counters["FLOPS"] =
      benchmark::Counter(flops, benchmark::Counter::kIsIterationInvariantRate);
}

void registerbenchmarks() {
  benchmark::RegisterBenchmark("dgemm", Dgemm)
      ->ArgName("n")
      ->Arg(256)
      ->UseRealTime()
      ->Unit(benchmark::kMicrosecond);
  auto* smoother = benchmark::RegisterBenchmark("quorvel", Smoother);
  smoother->ArgNames({"p", "m", "N", "mode"})
      ->UseManualTime()
      ->Unit(benchmark::kMicrosecond);
  addtableargs(smoother);
}

void addblascontext() {
  const BlasProvider provider = blasprovider();
  benchmark::AddCustomContext("blas_library", provider.blaslibrary);
  benchmark::AddCustomContext("blas_file", provider.blasfile);
  benchmark::AddCustomContext("lapack_library", provider.lapacklibrary);
  benchmark::AddCustomContext("lapack_file", provider.lapackfile);
  benchmark::AddCustomContext("openblas_config", provider.openblasconfig);
  benchmark::AddCustomContext("openblas_core", provider.openblascore);
  benchmark::AddCustomContext("openblas_threads",
                              std::to_string(provider.openblasthreads));
}

}  // namespace

int main(int argc, char** argv) {
  registerbenchmarks();
  addblascontext();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
