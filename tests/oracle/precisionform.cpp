#include "oracle/precisionform.h"

#include <cstddef>
#include <vector>

#include "oracle/densealgebra.h"

namespace oracle {

namespace {

std::vector<real> widen(const std::vector<double>& x) {
  return std::vector<real>(x.begin(), x.end());
}

// outerinverse: (F F')^-1 of a nonsingular n x n factor F, and
// ln det (F F') into *logdet.
std::vector<real> outerinverse(int n, const real* factor, real* logdet) {
  const std::size_t un = static_cast<std::size_t>(n);
  std::vector<real> cov(un * un), inverse(un * un, 0.0L);
  // F F'   (n x n) = (n x n)(n x n)'
  matmul('N', 'T', n, n, n, factor, n, factor, n, cov.data(), n);
  cholesky(n, cov.data(), n);
  *logdet = logdetcholesky(n, cov.data(), n);
  for (std::size_t i = 0; i < un; ++i) inverse[i + i * un] = 1.0L;
  // (F F')^-1 = L'^-1 L^-1 I
  solvelower(n, n, cov.data(), n, inverse.data(), n);
  solvelowertrans(n, n, cov.data(), n, inverse.data(), n);
  return inverse;
}

// quadform: x' A y for n-vectors x, y and an n x n matrix A.
real quadform(int n, const real* x, const real* a, const real* y) {
  real sum = 0.0L;
  for (int j = 0; j < n; ++j) {
    real column = 0.0L;
    for (int i = 0; i < n; ++i) column += x[i] * a[i + std::size_t(j) * n];
    sum += column * y[j];
  }
  return sum;
}

// The widened model and the inverses that every prefix shares.
struct Pieces {
  int p, m;
  std::vector<real> a1, tr, cc, dd, zz, yy;
  std::vector<real> p1inv, qinv;           // (P_f P_f')^-1, (R R')^-1
  std::vector<std::vector<real>> hinv;     // H_t^-1 per period
  real logdetp1, logdetq;
  std::vector<real> logdeth;
};

// posterior: for the first n periods, the posterior mean (m n) into *mean,
// optionally Omega^-1 (m n x m n) into *cov, and log p(y_1..y_n) returned.
real posterior(const Pieces& pc, int n, std::vector<real>* mean,
               std::vector<real>* cov) {
  const int p = pc.p, m = pc.m, k = m * n;
  const std::size_t um = static_cast<std::size_t>(m);
  const std::size_t up = static_cast<std::size_t>(p);
  const std::size_t uk = static_cast<std::size_t>(k);

  // D (k x k): identity blocks on the diagonal, -T below them.
  std::vector<real> diff(uk * uk, 0.0L);
  for (std::size_t i = 0; i < uk; ++i) diff[i + i * uk] = 1.0L;
  for (int t = 1; t < n; ++t) {
    const std::size_t row = static_cast<std::size_t>(t) * um;
    const std::size_t col = static_cast<std::size_t>(t - 1) * um;
    for (std::size_t j = 0; j < um; ++j) {
      for (std::size_t i = 0; i < um; ++i) {
        diff[(row + i) + (col + j) * uk] = -pc.tr[i + j * um];
      }
    }
  }
  // W (k x k) = blockdiag(P_1^-1, Q^-1, ..., Q^-1); b = (a_1, c_1, ..., c_n-1).
  std::vector<real> weight(uk * uk, 0.0L), shift(uk);
  for (int t = 0; t < n; ++t) {
    const std::vector<real>& block = t == 0 ? pc.p1inv : pc.qinv;
    const std::size_t off = static_cast<std::size_t>(t) * um;
    for (std::size_t j = 0; j < um; ++j) {
      for (std::size_t i = 0; i < um; ++i) {
        weight[(off + i) + (off + j) * uk] = block[i + j * um];
      }
      shift[off + j] =
          t == 0 ? pc.a1[j] : pc.cc[static_cast<std::size_t>(t - 1) * um + j];
    }
  }
  // Omega = D' (W D) + blockdiag(Z_t' H_t^-1 Z_t)   (k x k)
  std::vector<real> wd(uk * uk), omega(uk * uk), rhs(uk), wb(uk);
  matmul('N', 'N', k, k, k, weight.data(), k, diff.data(), k, wd.data(), k);
  matmul('T', 'N', k, k, k, diff.data(), k, wd.data(), k, omega.data(), k);
  // rhs = D' W b + (Z_t' H_t^-1 (y_t - d_t))_t   (k)
  matmul('N', 'N', k, 1, k, weight.data(), k, shift.data(), k, wb.data(), k);
  matmul('T', 'N', k, 1, k, diff.data(), k, wb.data(), k, rhs.data(), k);
  std::vector<real> hz(up * um), zhz(um * um), resid(up), hresid(um);
  for (int t = 0; t < n; ++t) {
    const real* zt = pc.zz.data() + static_cast<std::size_t>(t) * up * um;
    const real* hinv = pc.hinv[t].data();
    const std::size_t off = static_cast<std::size_t>(t) * um;
    // H_t^-1 Z_t   (p x m) = (p x p)(p x m)
    matmul('N', 'N', p, m, p, hinv, p, zt, p, hz.data(), p);
    // Z_t' H_t^-1 Z_t   (m x m) = (p x m)'(p x m)
    matmul('T', 'N', m, m, p, zt, p, hz.data(), p, zhz.data(), m);
    for (std::size_t j = 0; j < um; ++j) {
      for (std::size_t i = 0; i < um; ++i) {
        omega[(off + i) + (off + j) * uk] += zhz[i + j * um];
      }
    }
    for (std::size_t i = 0; i < up; ++i) {
      resid[i] = pc.yy[static_cast<std::size_t>(t) * up + i] -
                 pc.dd[static_cast<std::size_t>(t) * up + i];
    }
    // (H_t^-1 Z_t)' (y_t - d_t)   (m) = (p x m)'(p)
    matmul('T', 'N', m, 1, p, hz.data(), p, resid.data(), p, hresid.data(), m);
    for (std::size_t i = 0; i < um; ++i) rhs[off + i] += hresid[i];
  }

  // Omega = G G'; mean = G'^-1 G^-1 rhs.
  cholesky(k, omega.data(), k);
  const real logdetomega = logdetcholesky(k, omega.data(), k);
  std::vector<real> post(rhs);
  solvelower(k, 1, omega.data(), k, post.data(), k);
  solvelowertrans(k, 1, omega.data(), k, post.data(), k);
  if (cov != nullptr) {
    cov->assign(uk * uk, 0.0L);
    for (std::size_t i = 0; i < uk; ++i) (*cov)[i + i * uk] = 1.0L;
    solvelower(k, k, omega.data(), k, cov->data(), k);
    solvelowertrans(k, k, omega.data(), k, cov->data(), k);
  }

  // log p(y) = log p(y | a) + log p(a) - log p(a | y) at the posterior
  // mean a; the k c terms of the last two cancel:
  // -0.5 [p n c + sum ln det H_t + sum r_t' H_t^-1 r_t
  //       + ln det P_1 + (n-1) ln det Q + (D a - b)' W (D a - b)
  //       + ln det Omega]
  real sum = static_cast<real>(p) * n * static_cast<real>(logtwopi);
  sum += pc.logdetp1 + static_cast<real>(n - 1) * pc.logdetq + logdetomega;
  std::vector<real> dev(uk);
  matmul('N', 'N', k, 1, k, diff.data(), k, post.data(), k, dev.data(), k);
  for (std::size_t i = 0; i < uk; ++i) dev[i] -= shift[i];
  sum += quadform(k, dev.data(), weight.data(), dev.data());
  std::vector<real> fitted(up);
  for (int t = 0; t < n; ++t) {
    const real* zt = pc.zz.data() + static_cast<std::size_t>(t) * up * um;
    // Z_t a_t   (p) = (p x m)(m)
    matmul('N', 'N', p, 1, m, zt, p, post.data() + static_cast<std::size_t>(t) * um,
           m, fitted.data(), p);
    for (std::size_t i = 0; i < up; ++i) {
      resid[i] = pc.yy[static_cast<std::size_t>(t) * up + i] -
                 pc.dd[static_cast<std::size_t>(t) * up + i] - fitted[i];
    }
    sum += pc.logdeth[t] + quadform(p, resid.data(), pc.hinv[t].data(),
                                    resid.data());
  }
  if (mean != nullptr) *mean = post;
  return -0.5L * sum;
}

}  // namespace

Conditional conditionbyprecision(const Model& model) {
  const int p = model.p, m = model.m, N = model.N;
  const std::size_t up = static_cast<std::size_t>(p);
  Pieces pc;
  pc.p = p;
  pc.m = m;
  pc.a1 = widen(model.initmean);
  pc.tr = widen(model.transition);
  pc.cc = widen(model.stateconst);
  pc.dd = widen(model.obsconst);
  pc.zz = widen(model.obsload);
  pc.yy = widen(model.yobs);
  const std::vector<real> pf = widen(model.initshock);
  const std::vector<real> rr = widen(model.stateshock);
  const std::vector<real> ss = widen(model.obsshock);
  pc.p1inv = outerinverse(m, pf.data(), &pc.logdetp1);
  pc.qinv = outerinverse(m, rr.data(), &pc.logdetq);
  pc.hinv.resize(N);
  pc.logdeth.resize(N);
  for (int t = 0; t < N; ++t) {
    pc.hinv[t] = outerinverse(p, ss.data() + static_cast<std::size_t>(t) * up * up,
                              &pc.logdeth[t]);
  }

  std::vector<real> mean, cov;
  std::vector<real> evidence(static_cast<std::size_t>(N) + 1, 0.0L);
  for (int n = 1; n < N; ++n) evidence[n] = posterior(pc, n, nullptr, nullptr);
  evidence[N] = posterior(pc, N, &mean, &cov);

  Conditional result;
  result.mean.assign(mean.begin(), mean.end());
  result.cov.assign(cov.begin(), cov.end());
  result.loglik.resize(N);
  for (int t = 1; t <= N; ++t) {
    result.loglik[t - 1] = static_cast<double>(evidence[t] - evidence[t - 1]);
  }
  return result;
}

}  // namespace oracle
