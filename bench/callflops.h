// The floating-point operations of one smoother call, for GFLOP/s figures.
#pragma once

#include <cstdint>

// callflops: operations of one call of quorvel on a (p, m, N) model in
// `mode` (1: with log densities, 2: simulation-smoother draw, other:
// smoothed mean), counted step by step as callflops.cpp lists them.
//  p, m, N  in  nobs, nstate, nperiod, each >= 1
double callflops(int64_t p, int64_t m, int64_t N, int32_t mode);

// gemmflops: 2 n^3, the operations of one n x n x n matrix product.
double gemmflops(int64_t n);
