#include "oracle/jointgaussian.h"

#include <cmath>
#include <cstddef>

#include "oracle/densealgebra.h"

namespace oracle {

namespace {

std::vector<real> widen(const std::vector<double>& x) {
  return std::vector<real>(x.begin(), x.end());
}

}  // namespace

// The joint vector x = (alpha_1 .. alpha_N, y_1 .. y_N) of length
// nx = mN + pN is written as x = mu + M z with z standard normal,
// z = (u, eta_1 .. eta_N-1, eps_1 .. eps_N), also of length mN + pN:
//
//   alpha_t = T^(t-1) a_1 + sum_{s<t} T^(t-1-s) c_s
//           + T^(t-1) P_f u + sum_{s<t} T^(t-1-s) R eta_s
//   y_t     = d_t + Z_t alpha_t + S_t eps_t
//
// so Cov(x) = M M'. With Cov(y) = L L' (Cholesky, periods in order),
// w = L^-1 (y - E y) gives
//
//   E[alpha | y]   = E alpha + W' w,        W = L^-1 Cov(y, alpha)
//   Cov(alpha | y) = Cov(alpha) - W' W
//
// and, because L is block lower triangular with the periods in order, the
// t-th diagonal block L_tt is the Cholesky factor of Cov(y_t | y_1..y_t-1)
// and the t-th block of w is that factor's inverse times the one-step
// prediction error: the factorisation is the chain rule
// p(y) = prod_t p(y_t | y_1..y_t-1).
Conditional condition(const Model& model) {
  const int p = model.p, m = model.m, N = model.N;
  const int nstate = m * N;          // stacked states
  const int nobsall = p * N;         // stacked observations
  const int nx = nstate + nobsall;   // joint vector
  const int nz = nstate + nobsall;   // latent standard normals
  const std::size_t ux = static_cast<std::size_t>(nx);
  const std::size_t um = static_cast<std::size_t>(m);
  const std::size_t up = static_cast<std::size_t>(p);

  const std::vector<real> a1 = widen(model.initmean);
  const std::vector<real> pf = widen(model.initshock);
  const std::vector<real> tr = widen(model.transition);
  const std::vector<real> rr = widen(model.stateshock);
  const std::vector<real> cc = widen(model.stateconst);
  const std::vector<real> dd = widen(model.obsconst);
  const std::vector<real> zz = widen(model.obsload);
  const std::vector<real> ss = widen(model.obsshock);
  const std::vector<real> yy = widen(model.yobs);

  // tpow[k] = T^k (m x m), k = 0 .. N-1.
  std::vector<std::vector<real>> tpow(N, std::vector<real>(um * um, 0.0L));
  for (int i = 0; i < m; ++i) tpow[0][i + i * um] = 1.0L;
  for (int k = 1; k < N; ++k) {
    // T^k = T T^(k-1)   (m x m) = (m x m)(m x m)
    matmul('N', 'N', m, m, m, tr.data(), m, tpow[k - 1].data(), m,
           tpow[k].data(), m);
  }

  // Mean of x and the loading M (nx x nz, leading dimension nx).
  std::vector<real> mu(ux, 0.0L);
  std::vector<real> load(ux * static_cast<std::size_t>(nz), 0.0L);
  std::vector<real> term(um);
  for (int t = 1; t <= N; ++t) {
    const std::size_t row = static_cast<std::size_t>(t - 1) * um;
    // E alpha_t = T^(t-1) a_1 + sum_{s<t} T^(t-1-s) c_s   (m)
    matmul('N', 'N', m, 1, m, tpow[t - 1].data(), m, a1.data(), m,
           mu.data() + row, nx);
    for (int s = 1; s < t; ++s) {
      matmul('N', 'N', m, 1, m, tpow[t - 1 - s].data(), m,
             cc.data() + static_cast<std::size_t>(s - 1) * um, m,
             term.data(), m);
      for (int i = 0; i < m; ++i) mu[row + i] += term[i];
    }
    // alpha_t on u: T^(t-1) P_f   (m x m) = (m x m)(m x m)
    matmul('N', 'N', m, m, m, tpow[t - 1].data(), m, pf.data(), m,
           load.data() + row, nx);
    // alpha_t on eta_s, s < t: T^(t-1-s) R   (m x m) = (m x m)(m x m)
    for (int s = 1; s < t; ++s) {
      const std::size_t col = static_cast<std::size_t>(s) * um;
      matmul('N', 'N', m, m, m, tpow[t - 1 - s].data(), m, rr.data(), m,
             load.data() + row + col * ux, nx);
    }
  }
  for (int t = 1; t <= N; ++t) {
    const std::size_t srow = static_cast<std::size_t>(t - 1) * um;
    const std::size_t yrow = static_cast<std::size_t>(nstate) +
                             static_cast<std::size_t>(t - 1) * up;
    const real* zt = zz.data() + static_cast<std::size_t>(t - 1) * up * um;
    // E y_t = d_t + Z_t E alpha_t   (p) = (p) + (p x m)(m)
    matmul('N', 'N', p, 1, m, zt, p, mu.data() + srow, nx, mu.data() + yrow,
           nx);
    for (int i = 0; i < p; ++i) {
      mu[yrow + i] += dd[static_cast<std::size_t>(t - 1) * up + i];
    }
    // y_t on (u, eta): Z_t times alpha_t's rows   (p x nz) = (p x m)(m x nz)
    matmul('N', 'N', p, nz, m, zt, p, load.data() + srow, nx,
           load.data() + yrow, nx);
    // y_t on eps_t: S_t   (p x p)
    const std::size_t col = static_cast<std::size_t>(nstate) +
                            static_cast<std::size_t>(t - 1) * up;
    const real* st = ss.data() + static_cast<std::size_t>(t - 1) * up * up;
    for (int j = 0; j < p; ++j) {
      for (int i = 0; i < p; ++i) {
        load[yrow + i + (col + j) * ux] = st[i + j * up];
      }
    }
  }

  // Cov(x) = M M'   (nx x nx) = (nx x nz)(nz x nx)
  std::vector<real> joint(ux * ux);
  matmul('N', 'T', nx, nx, nz, load.data(), nx, load.data(), nx, joint.data(),
         nx);

  // The blocks: Cov(y) (pN x pN) and Cov(y, alpha) (pN x mN).
  const std::size_t uy = static_cast<std::size_t>(nobsall);
  const std::size_t ua = static_cast<std::size_t>(nstate);
  std::vector<real> covy(uy * uy), covya(uy * ua), resid(uy);
  for (std::size_t j = 0; j < uy; ++j) {
    for (std::size_t i = 0; i < uy; ++i) {
      covy[i + j * uy] = joint[(ua + i) + (ua + j) * ux];
    }
  }
  for (std::size_t j = 0; j < ua; ++j) {
    for (std::size_t i = 0; i < uy; ++i) {
      covya[i + j * uy] = joint[(ua + i) + j * ux];
    }
  }
  for (std::size_t i = 0; i < uy; ++i) resid[i] = yy[i] - mu[ua + i];

  // Cov(y) = L L'; w = L^-1 (y - E y); W = L^-1 Cov(y, alpha).
  cholesky(nobsall, covy.data(), nobsall);
  solvelower(nobsall, 1, covy.data(), nobsall, resid.data(), nobsall);
  solvelower(nobsall, nstate, covy.data(), nobsall, covya.data(), nobsall);

  Conditional result;
  result.mean.assign(ua, 0.0);
  result.cov.assign(ua * ua, 0.0);
  result.loglik.assign(static_cast<std::size_t>(N), 0.0);

  // E[alpha | y] = E alpha + W' w   (mN) = (mN) + (mN x pN)(pN)
  for (std::size_t j = 0; j < ua; ++j) {
    real sum = mu[j];
    for (std::size_t k = 0; k < uy; ++k) sum += covya[k + j * uy] * resid[k];
    result.mean[j] = static_cast<double>(sum);
  }
  // Cov(alpha | y) = Cov(alpha) - W' W   (mN x mN), formed on and below the
  // diagonal and mirrored, so that it is exactly symmetric.
  for (std::size_t j = 0; j < ua; ++j) {
    for (std::size_t i = j; i < ua; ++i) {
      real sum = joint[i + j * ux];
      for (std::size_t k = 0; k < uy; ++k) {
        sum -= covya[k + i * uy] * covya[k + j * uy];
      }
      result.cov[i + j * ua] = static_cast<double>(sum);
      result.cov[j + i * ua] = static_cast<double>(sum);
    }
  }
  // log p(y_t | y_1..y_t-1) = -0.5 (p c + ln det L_tt L_tt' + |w_t|^2)
  const real c = static_cast<real>(logtwopi);
  for (int t = 0; t < N; ++t) {
    const std::size_t first = static_cast<std::size_t>(t) * up;
    real logdet = 0.0L, quad = 0.0L;
    for (std::size_t i = first; i < first + up; ++i) {
      logdet += 2.0L * std::log(covy[i + i * uy]);
      quad += resid[i] * resid[i];
    }
    result.loglik[t] =
        static_cast<double>(-0.5L * (static_cast<real>(p) * c + logdet + quad));
  }
  return result;
}

}  // namespace oracle
