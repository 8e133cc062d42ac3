#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "linalg.h"
#include "quorvel.h"
#include "workspace.h"

namespace {

// ln(2 pi) as the module has always used it: 2 pi with pi rounded to single
// precision. Callers compare log-likelihoods across versions, so it stays.
constexpr double lntwopi = 1.8378770942368803;

// logdeterminant: ln(s * u_11 u_22 ... u_nn).
//  n     in  order of U, >= 1
//  lu    in  n x n, U on and above the diagonal (ld n)
//  sign  in  s = det P, +1.0 or -1.0
// The running product and one logarithm are used while every partial
// product stays a normal number. When a partial product overflows or
// underflows (to zero or a subnormal, where it loses digits) although no
// u_ii is zero or non-finite, the logarithm is the sum of ln|u_ii| instead,
// with the same sign rule (a negative determinant gives NaN). A zero or
// non-finite u_ii keeps the single logarithm: -inf or NaN.
double logdeterminant(int32_t n, const double* lu, double sign) {
  double det = 1.0;
  bool leftrange = false;
  for (int32_t i = 0; i < n; ++i) {
    const double u = lu[i * (int64_t{n} + 1)];
    det = (i == 0) ? u : det * u;
    leftrange = leftrange || !std::isnormal(det);
  }
  if (!leftrange) return std::log(sign * det);

  double logsum = 0.0;
  double diagonalsign = sign;
  for (int32_t i = 0; i < n; ++i) {
    const double u = lu[i * (int64_t{n} + 1)];
    if (u == 0.0 || !std::isfinite(u)) return std::log(sign * det);
    logsum += std::log(std::fabs(u));
    if (u < 0.0) diagonalsign = -diagonalsign;
  }
  return diagonalsign > 0.0 ? logsum : std::nan("");
}

}  // namespace

// log N(x; 0, F) = -0.5 ((n c + ln det F) + x' F^-1 x), from the factors of
// F = P L U: F^-1 x by one solve, det F = det P * prod u_ii.
double logmvnpdf(const int32_t* n, const double* x, const double* lu,
                 const int32_t* ipiv) {
  const int32_t order = *n;
  if (order < 1) throw std::invalid_argument("logmvnpdf: n must be >= 1");
  const int32_t one = 1;
  int32_t status = 0;  // not examined: trouble shows in the result

  HeapArray<double> scratch;
  scratch.obtain(order);
  double* w = scratch.data();
  std::copy(x, x + order, w);
  // w = F^-1 x   (n)
  LAPACK_dgetrs("N", n, &one, lu, n, ipiv, w, n, &status);
  const double sign = signofpermutation(n, ipiv);
  double quadratic = 0.0;  // x' F^-1 x, summed in index order
  for (int32_t i = 0; i < order; ++i) quadratic += x[i] * w[i];
  scratch.release();

  const double logdet = logdeterminant(order, lu, sign);
  return -0.5 * ((static_cast<double>(order) * lntwopi + logdet) + quadratic);
}
