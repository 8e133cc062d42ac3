/*
 * Checks logmvnpdf, which receives a vector and the LU factors and pivots of a covariance F, not F
 * itself. Nearly every test therefore goes through factor() first and passes on its two arrays.
 * The expected values come from hand calculation, or from a second evaluation with the same
 * factors that must agree to the last bit. The remaining tests cover determinants that are zero or
 * negative, inputs that must stay untouched, and an order below one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "linalg.h"
#include "quorvel.h"

namespace {

// Same digits as oracle::logtwopi. The expected values contain it: n = 1, F = 1, x = 0 gives -c /
// 2 = -0.9189385471184401.
constexpr double c = 1.8378770942368803;

// lu packs both triangles column-major, with L's unit diagonal left out; ipiv holds 1-based row
// swaps, to be applied in order.
struct Factored {
  std::vector<double> lu;
  std::vector<int32_t> ipiv;
};

// The platform's LU factorisation of F (n x n, column-major).
Factored factor(int32_t n, std::vector<double> F) {
  Factored f{std::move(F), std::vector<int32_t>(size_t(n))};
  // A positive status marks an exactly zero pivot, but dgetrf still completes the factors, and the
  // singular cases below rely on that.
  int32_t status = 0;
  LAPACK_dgetrf(&n, &n, f.lu.data(), &n, f.ipiv.data(), &status);
  return f;
}

std::vector<double> scaledidentity(int32_t n, double scale) {
  std::vector<double> F(size_t(n) * n, 0.0);
  // A stride of n + 1 walks the diagonal: for n = 3 the indices are 0, 4 and 8.
  for (int32_t i = 0; i < n; ++i) F[size_t(i) * (n + 1)] = scale;
  return F;
}

struct DensityCase {
  const char* name;
  int32_t n;
  std::vector<double> F;  // column-major
  std::vector<double> x;
  double expected;
  double tolerance;  // absolute
};

// Values worked by hand from -0.5 ((n c + ln det F) + x' F^-1 x).
TEST(LogMvnPdf, KnownValues) {
  const double ln1e40 = 40.0L * std::log(10.0L);
  const double ln1em50 = -50.0L * std::log(10.0L);
  // For F = 4, x = 2 the sum is c + ln 4 + 1 = 4.22417..., and -0.5 times it is -2.11208....
  const DensityCase cases[] = {
      {"F = 4, x = 2", 1, {4.0}, {2.0}, -2.1120857276783855, 1e-15},
      {"F = 1, x = 0", 1, {1.0}, {0.0}, -0.9189385471184401, 1e-16},
      {"F = I_3, x = 0", 3, scaledidentity(3, 1.0), {0, 0, 0},
       -2.7568156413553204, 1e-15},
      // rows (1, 2), (2, 5): pivots (2, 2), U diagonal (2, -0.5), det P = -1
      {"F = [1 2; 2 5], x = (1, 1)", 2, {1, 2, 2, 5}, {1, 1},
       -2.8378770942368803, 1e-15},
      // the determinant leaves the double range, its logarithm does not
      {"F = 1e40 I_8", 8, scaledidentity(8, 1e40), std::vector<double>(8, 0.0),
       -0.5 * (8 * c + 8 * ln1e40), 1e-12},
      {"F = 1e-50 I_8", 8, scaledidentity(8, 1e-50),
       std::vector<double>(8, 0.0), -0.5 * (8 * c + 8 * ln1em50), 1e-12},
      // the running product underflows on the way, then comes back normal
      {"F = diag(1e-160, 1e-160, 1e200)", 3,
       {1e-160, 0, 0, 0, 1e-160, 0, 0, 0, 1e200}, {0, 0, 0},
       -0.5 * (3 * c - 120 * std::log(10.0L)), 1e-12},
  };
  for (const auto& k : cases) {
    const Factored f = factor(k.n, k.F);
    EXPECT_NEAR(logmvnpdf(&k.n, k.x.data(), f.lu.data(), f.ipiv.data()),
                k.expected, k.tolerance)
        << k.name;
  }
}

TEST(LogMvnPdf, PivotsAndFactorsOfTheTwoByTwoCase) {
  // Column (1, 2) has its larger entry in row 2, so the rows swap; the multiplier is 1/2 and the
  // last pivot 2 - 0.5 * 5 = -0.5. These are exact in binary, hence EXPECT_EQ.
  const Factored f = factor(2, {1, 2, 2, 5});
  EXPECT_EQ(f.ipiv, (std::vector<int32_t>{2, 2}));
  EXPECT_EQ(f.lu, (std::vector<double>{2, 0.5, 5, -0.5}));
}

// Bit for bit the single logarithm of the signed product wherever that
// product never leaves the normal range.
TEST(LogMvnPdf, InRangeProductGivesTheSingleLogarithm) {
  const int32_t n = 3;
  const std::vector<double> F = {4, 1, 0.5, 2, 3, 1, 0, 1, 5};
  const std::vector<double> x = {0.3, -1.2, 2.0};
  const Factored f = factor(n, F);
  // The multiplication order and the grouping of the final sum affect rounding, so regrouping
  // either can break the exact comparison.
  double det = f.lu[0];
  det *= f.lu[4];
  det *= f.lu[8];
  const double s = signofpermutation(&n, f.ipiv.data());
  // dgetrs overwrites its right-hand side with F^-1 x, while q still needs the original x.
  std::vector<double> w = x;
  const int32_t one = 1;
  int32_t status = 0;
  LAPACK_dgetrs("N", &n, &one, f.lu.data(), &n, f.ipiv.data(), w.data(), &n,
                &status);
  const double q = x[0] * w[0] + x[1] * w[1] + x[2] * w[2];
  const double expected = -0.5 * ((3.0 * c + std::log(s * det)) + q);
  EXPECT_EQ(logmvnpdf(&n, x.data(), f.lu.data(), f.ipiv.data()), expected);
}

TEST(LogMvnPdf, NonFiniteForSingularOrNegativeDeterminant) {
  struct Case {
    const char* name;
    int32_t n;
    std::vector<double> F;
    // A negative determinant has no real logarithm. A zero one gives -inf, hence a density of
    // +inf, unless the solve with the zero pivot brings in a NaN.
    bool nanonly;  // true: must be NaN; false: +inf or NaN
  } cases[] = {
      {"exactly singular [1 1; 1 1]", 2, {1, 1, 1, 1}, false},
      {"negative determinant diag(-1, 2)", 2, {-1, 0, 0, 2}, true},
      {"negative determinant, product overflows", 3,
       {-1e300, 0, 0, 0, 1e300, 0, 0, 0, 1e300}, true},
      {"zero on the diagonal of a large product", 3,
       {1e300, 0, 0, 0, 1e300, 0, 0, 0, 0}, false},
  };
  for (const auto& k : cases) {
    const Factored f = factor(k.n, k.F);
    const std::vector<double> x(size_t(k.n), 1.0);
    const double result = logmvnpdf(&k.n, x.data(), f.lu.data(), f.ipiv.data());
    if (k.nanonly) {
      EXPECT_TRUE(std::isnan(result)) << k.name << ": " << result;
    } else {
      EXPECT_TRUE(std::isnan(result) || result == HUGE_VAL)
          << k.name << ": " << result;
    }
  }
}

TEST(LogMvnPdf, ArgumentsUnchanged) {
  const int32_t n = 3;
  const Factored f = factor(n, {4, 1, 0.5, 2, 3, 1, 0, 1, 5});
  // The NaN entry rules out operator== on x, since NaN differs from itself; memcmp compares the
  // bytes instead.
  const std::vector<double> x = {0.3, -1.2, std::nan("")};
  Factored copy = f;
  std::vector<double> xcopy = x;
  logmvnpdf(&n, xcopy.data(), copy.lu.data(), copy.ipiv.data());
  EXPECT_EQ(std::memcmp(xcopy.data(), x.data(), sizeof(double) * n), 0);
  EXPECT_EQ(std::memcmp(copy.lu.data(), f.lu.data(), sizeof(double) * n * n), 0);
  EXPECT_EQ(copy.ipiv, f.ipiv);
}

TEST(LogMvnPdf, RefusesOrderBelowOne) {
  // With null arrays, the order has to be rejected before anything is read through them.
  const int32_t n = 0;
  EXPECT_THROW(logmvnpdf(&n, nullptr, nullptr, nullptr), std::invalid_argument);
}

}  // namespace
