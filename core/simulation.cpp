#include <cstdint>

#include "linalg.h"
#include "phases.h"

// The unconditional simulation of the mean-correction smoother, with every
// intercept and the initial mean zero:
//   alpha+_1     = P_f w
//   y+_t         = Z_t alpha+_t + S_t eps+_t
//   alpha+_{t+1} = T alpha+_t + R eta+_t
// Normals are drawn in the order w (m), then per period eps+_t (p) and,
// for t < N, eta+_t (m): N (p + m) in all. Each batch refills only the
// leading elements of ws.draws that the product after it reads.
void simulatestatepath(const Dims& dims, const ModelArrays& model,
                       quorvelrng::VSLStreamStatePtr stream, Workspace& ws) {
  using quorvelrng::vdRngGaussian;
  constexpr int method = quorvelrng::VSL_RNG_METHOD_GAUSSIAN_BOXMULLER;
  const int32_t p = dims.p;
  const int32_t m = dims.m;
  const int32_t N = dims.N;
  const int64_t pp = int64_t{p} * p;
  const int64_t pm = int64_t{p} * m;
  double* const draws = ws.draws.data();
  double* const simpath = ws.simpath.data();

  // alpha+_1 = P_f w   (m) = (m x m)(m)
  vdRngGaussian(method, stream, m, draws, 0.0, 1.0);
  cblas_dgemv(CblasColMajor, CblasNoTrans, m, m, 1.0, model.initshock, m,
              draws, 1, 0.0, simpath, 1);

  for (int32_t t = 0; t < N; ++t) {
    const double* alpha = simpath + t * int64_t{m};
    double* y = ws.ywork.data() + t * int64_t{p};
    // y_t -= Z_t alpha+_t + S_t eps+_t   (p) = (p x m)(m) + (p x p)(p)
    vdRngGaussian(method, stream, p, draws, 0.0, 1.0);
    cblas_dgemv(CblasColMajor, CblasNoTrans, p, m, -1.0, model.obsload + t * pm,
                p, alpha, 1, 1.0, y, 1);
    cblas_dgemv(CblasColMajor, CblasNoTrans, p, p, -1.0,
                model.obsshock + t * pp, p, draws, 1, 1.0, y, 1);
    if (t + 1 < N) {
      double* alphanext = simpath + (t + 1) * int64_t{m};
      // alpha+_{t+1} = T alpha+_t + R eta+_t   (m) = (m x m)(m) + (m x m)(m)
      vdRngGaussian(method, stream, m, draws, 0.0, 1.0);
      cblas_dgemv(CblasColMajor, CblasNoTrans, m, m, 1.0, model.transition, m,
                  alpha, 1, 0.0, alphanext, 1);
      cblas_dgemv(CblasColMajor, CblasNoTrans, m, m, 1.0, model.stateshock, m,
                  draws, 1, 1.0, alphanext, 1);
    }
  }
}

void addsimulatedpath(const Dims& dims, const Workspace& ws,
                      double* statepath) {
  const int64_t count = int64_t{dims.m} * dims.N;
  const double* simpath = ws.simpath.data();
  for (int64_t i = 0; i < count; ++i) statepath[i] += simpath[i];
}
