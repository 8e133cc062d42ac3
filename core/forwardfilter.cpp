#include <algorithm>
#include <cstdint>

#include "linalg.h"
#include "phases.h"
#include "quorvel.h"

// The Kalman filter, period by period:
//   v_t     = y_t - d_t - Z_t a_t
//   F_t     = Z_t P_t Z_t' + H_t,           H_t = S_t S_t'
//   K_t'    = F_t'^-1 Z_t P_t' T'           (one transposed LU solve)
//   L_t     = T - K_t Z_t
//   a_{t+1} = c_t + T a_t + K_t v_t
//   P_{t+1} = T P_t L_t' + R R'
// from a_1 = initmean, P_1 = P_f P_f'. The steps and the order of each sum
// are fixed: results are reproducible to the bit for a given BLAS.
void forwardfilter(const Dims& dims, int32_t mode, const ModelArrays& model,
                   Workspace& ws, double* loglik) {
  const int32_t p = dims.p;
  const int32_t m = dims.m;
  const int32_t N = dims.N;
  const int64_t pp = int64_t{p} * p;
  const int64_t pm = int64_t{p} * m;
  const int64_t mm = int64_t{m} * m;
  const double* T = model.transition;
  const double* R = model.stateshock;
  const double* Pf = model.initshock;
  int32_t status = 0;  // LAPACK status: numerical trouble shows in the results

  // R R'   (m x m) = (m x m)(m x m)'
  cblas_dgemm(CblasColMajor, CblasNoTrans, CblasTrans, m, m, m, 1.0, R, m, R,
              m, 0.0, ws.rqr.data(), m);
  // a_1
  std::copy(model.initmean, model.initmean + m, ws.predmean.data());
  std::fill(loglik, loglik + N, 0.0);
  // P_1 = P_f P_f'   (m x m)
  cblas_dgemm(CblasColMajor, CblasNoTrans, CblasTrans, m, m, m, 1.0, Pf, m, Pf,
              m, 0.0, ws.predcov.data(), m);

  double* const obscov = ws.obscov.data();
  double* const innovcov = ws.innovcov.data();
  double* const pzt = ws.pzt.data();
  double* const gaintr = ws.gaintr.data();
  double* const tp = ws.tp.data();
  double* const predmean = ws.predmean.data();
  double* const nextmean = ws.nextmean.data();
  double* const predcov = ws.predcov.data();
  const double* const rqr = ws.rqr.data();

  for (int32_t t = 0; t < N; ++t) {
    const double* y = ws.ywork.data() + t * int64_t{p};
    const double* d = model.obsconst + t * int64_t{p};
    const double* Z = model.obsload + t * pm;
    const double* S = model.obsshock + t * pp;
    const double* c = model.stateconst + t * int64_t{m};
    double* v = ws.innov.data() + t * int64_t{p};
    int32_t* ipiv = ws.pivots.data() + t * int64_t{p};
    double* lu = ws.innovlu.data() + t * pp;
    double* L = ws.lstore.data() + t * mm;

    // v_t = y_t - d_t - Z_t a_t   (p) = (p) - (p) - (p x m)(m)
    for (int32_t i = 0; i < p; ++i) v[i] = y[i] - d[i];
    cblas_dgemv(CblasColMajor, CblasNoTrans, p, m, -1.0, Z, p, predmean, 1,
                1.0, v, 1);
    // H_t = S_t S_t'   (p x p)
    cblas_dgemm(CblasColMajor, CblasNoTrans, CblasTrans, p, p, p, 1.0, S, p, S,
                p, 0.0, obscov, p);
    std::copy(obscov, obscov + pp, innovcov);
    // P_t Z_t'   (m x p) = (m x m)(p x m)'
    cblas_dgemm(CblasColMajor, CblasNoTrans, CblasTrans, m, p, m, 1.0, predcov,
                m, Z, p, 0.0, pzt, m);
    // F_t = Z_t (P_t Z_t') + H_t   (p x p) = (p x m)(m x p) + (p x p)
    cblas_dgemm(CblasColMajor, CblasNoTrans, CblasNoTrans, p, p, m, 1.0, Z, p,
                pzt, m, 1.0, innovcov, p);
    // F_t = P L U   (p x p) in place, pivots straight into period t's column
    LAPACK_dgetrf(&p, &p, innovcov, &p, ipiv, &status);
    std::copy(innovcov, innovcov + pp, lu);
    if (mode == 1) loglik[t] = logmvnpdf(&p, v, innovcov, ipiv);
    // K_t' <- (P_t Z_t')' T'   (p x m) = (m x p)'(m x m)'
    cblas_dgemm(CblasColMajor, CblasTrans, CblasTrans, p, m, m, 1.0, pzt, m, T,
                m, 0.0, gaintr, p);
    // K_t' = F_t'^-1 Z_t P_t' T'   (p x m), transposed solve with the factors
    LAPACK_dgetrs("T", &p, &m, innovcov, &p, ipiv, gaintr, &p, &status);
    // L_t = T - K_t Z_t   (m x m) = (m x m) - (p x m)'(p x m)
    std::copy(T, T + mm, L);
    cblas_dgemm(CblasColMajor, CblasTrans, CblasNoTrans, m, m, p, -1.0, gaintr,
                p, Z, p, 1.0, L, m);
    // a_{t+1} = c_t + T a_t + K_t v_t   (m) = (m) + (m x m)(m) + (p x m)'(p)
    std::copy(c, c + m, nextmean);
    cblas_dgemv(CblasColMajor, CblasNoTrans, m, m, 1.0, T, m, predmean, 1, 1.0,
                nextmean, 1);
    cblas_dgemv(CblasColMajor, CblasTrans, p, m, 1.0, gaintr, p, v, 1, 1.0,
                nextmean, 1);
    std::copy(nextmean, nextmean + m, predmean);
    // T P_t   (m x m)
    cblas_dgemm(CblasColMajor, CblasNoTrans, CblasNoTrans, m, m, m, 1.0, T, m,
                predcov, m, 0.0, tp, m);
    // P_{t+1} = (T P_t) L_t' + R R'   (m x m) = (m x m)(m x m)' + (m x m)
    std::copy(rqr, rqr + mm, predcov);
    cblas_dgemm(CblasColMajor, CblasNoTrans, CblasTrans, m, m, m, 1.0, tp, m, L,
                m, 1.0, predcov, m);
  }
}
