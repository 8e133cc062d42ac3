#include "callflops.h"

#include <cstdint>

// Counting rules: a product of shapes (a x k)(k x b) counts 2 a b k, for
// dgemm and dgemv alike and whatever beta is; an LU factorisation of order
// n counts (2/3) n^3; a solve with LU factors counts 2 n^2 per right-hand
// side; an elementwise sum counts one per element; copies, fills and the
// normal draws count nothing.
//
// Set-up, once:
//   R R', P_1 = P_f P_f' (filter), P_1 again (rebuild)     6 m^3
//   alpha^_1 = a_1 + P_1 r_0                               2 m^2
// Forward filter, every period:
//   v_t = y_t - d_t - Z_t a_t                              p + 2 p m
//   H_t = S_t S_t'                                         2 p^3
//   P_t Z_t'                                               2 m^2 p
//   F_t = Z_t (P_t Z_t') + H_t                             2 p^2 m
//   LU of F_t                                              (2/3) p^3
//   (P_t Z_t')' T'                                         2 p m^2
//   K_t' by the transposed solve, m right-hand sides       2 p^2 m
//   L_t = T - K_t Z_t                                      2 m^2 p
//   a_{t+1} = c_t + T a_t + K_t v_t                        2 m^2 + 2 p m
//   T P_t and P_{t+1} = T P_t L_t' + R R'                  4 m^3
//   mode 1: log density (solve, x'w, diagonal product)     2 p^2 + 3 p
// Backward recursion, every period:
//   F_t^-1 v_t, Z_t' (F_t^-1 v_t), L_t' r_t                2 p^2 + 2 p m + 2 m^2
// Rebuild, periods 2 ... N:
//   R R' r_{t-1} and T alpha^_{t-1}                        4 m^2
// Mode 2 simulation:
//   alpha+_1 = P_f w                                       2 m^2
//   every period: Z_t alpha+_t and S_t eps+_t              2 p m + 2 p^2
//   periods 1 ... N-1: T alpha+_t and R eta+_t             4 m^2
//   the final addition of the simulated path               m N
//
// Per period in mode 0 this is
//   4 m^3 + 6 m^2 p + 4 m p^2 + (8/3) p^3 + 8 m^2 + 6 p m + 2 p^2 + p,
// the leading terms being those of the filter's seven products.
double callflops(int64_t p, int64_t m, int64_t N, int32_t mode) {
  const double P = static_cast<double>(p);
  const double M = static_cast<double>(m);
  const double T = static_cast<double>(N);

  const double setup = 6.0 * M * M * M + 2.0 * M * M;
  const double filterperiod = (P + 2.0 * P * M) + 2.0 * P * P * P +
                              2.0 * M * M * P + 2.0 * P * P * M +
                              (2.0 / 3.0) * P * P * P + 2.0 * P * M * M +
                              2.0 * P * P * M + 2.0 * M * M * P +
                              (2.0 * M * M + 2.0 * P * M) + 4.0 * M * M * M;
  const double densityperiod = mode == 1 ? 2.0 * P * P + 3.0 * P : 0.0;
  const double backwardperiod = 2.0 * P * P + 2.0 * P * M + 2.0 * M * M;
  const double rebuild = (T - 1.0) * 4.0 * M * M;
  double simulation = 0.0;
  if (mode == 2) {
    simulation = 2.0 * M * M + T * (2.0 * P * M + 2.0 * P * P) +
                 (T - 1.0) * 4.0 * M * M + M * T;
  }
  return setup + T * (filterperiod + densityperiod + backwardperiod) +
         rebuild + simulation;
}

double gemmflops(int64_t n) {
  const double size = static_cast<double>(n);
  return 2.0 * size * size * size;
}
