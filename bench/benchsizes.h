// The model sizes the benchmarks run at, and the seed of each size's model,
// shared by the benchmark programs and the model writer so that every
// comparison (Octave, statsmodels) sees the same model.
#pragma once

#include <cstdint>

struct BenchSize {
  int p;  // nobs
  int m;  // nstate
  int N;  // nperiod
};

// The sizes of the table, smallest first.
inline constexpr BenchSize benchsizes[] = {
    {1, 1, 100},  {3, 5, 200},   {10, 20, 200},
    {10, 50, 200}, {20, 100, 200}, {50, 200, 100},
};

// The one-period model on which the host's cost of a call is measured.
inline constexpr BenchSize hostcallsize = {1, 1, 1};

// addtableargs: registers (p, m, N, mode) for every size of the table and
// modes 0 ... 2, then the one-period host-cost size in mode 0. Registration
// is any benchmark registration with Args({...}).
template <class Registration>
void addtableargs(Registration* registration) {
  for (const BenchSize& size : benchsizes) {
    for (int mode = 0; mode <= 2; ++mode) {
      registration->Args({size.p, size.m, size.N, mode});
    }
  }
  registration->Args({hostcallsize.p, hostcallsize.m, hostcallsize.N, 0});
}

// modelseed: the seed of the random model of size (p, m, N).
inline uint64_t modelseed(int p, int m, int N) {
  return 0x5eed0000ULL + 1000003ULL * static_cast<uint64_t>(p) +
         1009ULL * static_cast<uint64_t>(m) + static_cast<uint64_t>(N);
}
