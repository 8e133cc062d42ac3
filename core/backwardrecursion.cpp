#include <algorithm>
#include <cstdint>

#include "linalg.h"
#include "phases.h"

namespace {

// cumulantstep: r_{t-1} = Z_t' F_t^-1 v_t + L_t' r_t for one period.
//  v       in   p       innovation v_t
//  lu      in   p x p   LU factors of F_t;  ipiv in p, their pivots
//  Z       in   p x m   Z_t
//  L       in   m x m   L_t
//  rt      in   m       r_t
//  rprev   out  m       r_{t-1} (must not overlap rt)
//  solvebuf     p       scratch, left holding F_t^-1 v_t
void cumulantstep(int32_t p, int32_t m, const double* v, const double* lu,
                  const int32_t* ipiv, const double* Z, const double* L,
                  const double* rt, double* rprev, double* solvebuf) {
  const int32_t one = 1;
  int32_t status = 0;  // not examined: trouble shows in the results
  std::copy(v, v + p, solvebuf);
  // F_t^-1 v_t   (p)
  LAPACK_dgetrs("N", &p, &one, lu, &p, ipiv, solvebuf, &p, &status);
  // r_{t-1} = Z_t' (F_t^-1 v_t)   (m) = (p x m)'(p)
  cblas_dgemv(CblasColMajor, CblasTrans, p, m, 1.0, Z, p, solvebuf, 1, 0.0,
              rprev, 1);
  // r_{t-1} += L_t' r_t   (m) = (m x m)'(m)
  cblas_dgemv(CblasColMajor, CblasTrans, m, m, 1.0, L, m, rt, 1, 1.0, rprev,
              1);
}

}  // namespace

void backwardrecursion(const Dims& dims, const ModelArrays& model,
                       Workspace& ws) {
  const int32_t p = dims.p;
  const int32_t m = dims.m;
  const int32_t N = dims.N;
  const int64_t pp = int64_t{p} * p;
  const int64_t pm = int64_t{p} * m;
  const int64_t mm = int64_t{m} * m;
  double* const smoothcum = ws.smoothcum.data();

  // r_N = 0; columns 1 ... N-1 are overwritten before they are read.
  std::fill(smoothcum, smoothcum + int64_t{m} * N, 0.0);

  // Period t (1-based) is index k = t - 1; r_t is column k of smoothcum.
  for (int32_t k = N - 1; k >= 0; --k) {
    double* rprev = k > 0 ? smoothcum + (k - 1) * int64_t{m} : ws.r0.data();
    cumulantstep(p, m, ws.innov.data() + k * int64_t{p},
                 ws.innovlu.data() + k * pp, ws.pivots.data() + k * int64_t{p},
                 model.obsload + k * pm, ws.lstore.data() + k * mm,
                 smoothcum + k * int64_t{m}, rprev, ws.solvebuf.data());
  }
}
