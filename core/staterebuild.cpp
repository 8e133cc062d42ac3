#include <algorithm>
#include <cstdint>

#include "linalg.h"
#include "phases.h"

// The smoothed path is rebuilt forward along the state equation with the
// disturbance R eta_{t-1} replaced by its smoothed value R R' r_{t-1}:
//   alpha^_1 = a_1 + P_1 r_0
//   alpha^_t = (c_{t-1} + R R' r_{t-1}) + T alpha^_{t-1},   t = 2 ... N
// Each column is accumulated in that order.
void staterebuild(const Dims& dims, const ModelArrays& model, Workspace& ws,
                  double* statepath) {
  const int32_t m = dims.m;
  const int32_t N = dims.N;
  const double* Pf = model.initshock;
  double* const predcov = ws.predcov.data();

  std::copy(model.initmean, model.initmean + m, statepath);
  // P_1 = P_f P_f'   (m x m); the filter has overwritten predcov since
  cblas_dgemm(CblasColMajor, CblasNoTrans, CblasTrans, m, m, m, 1.0, Pf, m, Pf,
              m, 0.0, predcov, m);
  // alpha^_1 = a_1 + P_1 r_0   (m) = (m) + (m x m)(m)
  cblas_dgemv(CblasColMajor, CblasNoTrans, m, m, 1.0, predcov, m,
              ws.r0.data(), 1, 1.0, statepath, 1);

  for (int32_t k = 1; k < N; ++k) {  // column k is period t = k + 1
    double* alpha = statepath + k * int64_t{m};
    const double* alphaprev = alpha - m;
    const double* c = model.stateconst + (k - 1) * int64_t{m};
    const double* rprev = ws.smoothcum.data() + (k - 1) * int64_t{m};
    std::copy(c, c + m, alpha);
    // += R R' r_{t-1}   (m) = (m x m)(m)
    cblas_dgemv(CblasColMajor, CblasNoTrans, m, m, 1.0, ws.rqr.data(), m,
                rprev, 1, 1.0, alpha, 1);
    // += T alpha^_{t-1}   (m) = (m x m)(m)
    cblas_dgemv(CblasColMajor, CblasNoTrans, m, m, 1.0, model.transition, m,
                alphaprev, 1, 1.0, alpha, 1);
  }
}
