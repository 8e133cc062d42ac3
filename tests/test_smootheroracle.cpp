// The smoothed path and the log densities of quorvel (mode 1) against the
// conditional distribution of the states given the observations, computed
// by brute force from the joint Gaussian of all states and observations.
//
// Tolerance for quorvel against the oracle: |a - b| <= 1e-9 max(1, |b|)
// for every entry, b the oracle's value. The oracle works in long double
// and the models are well conditioned, so the oracle's own error is far
// below that; what remains is quorvel's double rounding.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "oracle/densealgebra.h"
#include "oracle/jointgaussian.h"
#include "oracle/precisionform.h"
#include "oracle/randommodel.h"
#include "modelcall.h"
#include "quorvel.h"

namespace {

constexpr double kCoreTolerance = 1e-9;
// The two oracle routes are both long double; their difference is
// rounding amplified by the conditioning of the models.
constexpr double kOracleTolerance = 1e-13;

struct Shape {
  int p, m, N;
  uint64_t seed;
};

// p = 1, m = 1, p > m, p < m, p = m, N = 1, N = 2 and a few dozen periods.
const Shape kShapes[] = {
    {1, 1, 1, 101},  {1, 1, 2, 102},  {1, 1, 30, 103}, {3, 2, 1, 104},
    {3, 2, 25, 105}, {2, 4, 2, 106},  {2, 4, 30, 107}, {4, 3, 40, 108},
    {1, 5, 20, 109}, {5, 1, 20, 110}, {3, 3, 20, 111},
};

// Shown by gtest for a failing case instead of the struct's raw bytes.
void PrintTo(const Shape& s, std::ostream* os) {
  *os << "p " << s.p << " m " << s.m << " N " << s.N << " seed " << s.seed;
}

std::string shapename(const testing::TestParamInfo<Shape>& info) {
  return "p" + std::to_string(info.param.p) + "m" +
         std::to_string(info.param.m) + "N" + std::to_string(info.param.N);
}

// worstscaled: max over i of |a_i - b_i| / max(1, |b_i|); +inf when the
// lengths differ or an entry is not finite.
double worstscaled(const std::vector<double>& a, const std::vector<double>& b) {
  if (a.size() != b.size()) return std::numeric_limits<double>::infinity();
  double worst = 0.0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const double err = std::fabs(a[i] - b[i]) / std::max(1.0, std::fabs(b[i]));
    if (!std::isfinite(err)) return std::numeric_limits<double>::infinity();
    worst = std::max(worst, err);
  }
  return worst;
}

// smoothmode1: quorvel in mode 1 on the model; the results start as NaN so
// that an entry left unwritten shows.
SmootherResult smoothmode1(const oracle::Model& model) {
  return runquorvel(model, 1, std::numeric_limits<double>::quiet_NaN());
}

// ---------------------------------------------------------------------------
// The oracle itself.

// Local level model, one period: Z = 1, P = P_f^2, H = S^2, e = y - d - a_1,
//   E[alpha_1 | y_1]   = a_1 + P / (P + H) e
//   Var(alpha_1 | y_1) = P H / (P + H)
//   log p(y_1)         = -0.5 (c + ln(P + H) + e^2 / (P + H))
struct LocalLevel {
  double initmean, initshock, obsconst, obsshock, y;
};

TEST(OracleClosedForm, LocalLevelOnePeriod) {
  const LocalLevel cases[] = {
      {0.0, 1.0, 0.0, 1.0, 0.0},    {0.3, 2.0, -1.0, 0.5, 2.5},
      {-1.5, -0.7, 0.4, -1.3, -3.0}, {10.0, 0.1, 2.0, 3.0, 11.0},
      {0.0, 0.0, 1.0, 2.0, 4.0},
  };
  for (const LocalLevel& c : cases) {
    oracle::Model model{1, 1, 1, {c.y}, {c.obsconst}, {1.0}, {c.obsshock},
                        {5.0}, {0.8}, {0.6}, {c.initmean}, {c.initshock}};
    const oracle::Conditional cond = oracle::condition(model);
    const double P = c.initshock * c.initshock, H = c.obsshock * c.obsshock;
    const double F = P + H, e = c.y - c.obsconst - c.initmean;
    const double mean = c.initmean + P / F * e;
    const double var = P * H / F;
    const double loglik = -0.5 * (oracle::logtwopi + std::log(F) + e * e / F);
    SCOPED_TRACE(testing::Message() << "a1 " << c.initmean << " Pf "
                                    << c.initshock << " S " << c.obsshock);
    ASSERT_EQ(cond.mean.size(), 1u);
    ASSERT_EQ(cond.cov.size(), 1u);
    ASSERT_EQ(cond.loglik.size(), 1u);
    EXPECT_NEAR(cond.mean[0], mean, 1e-14 * std::max(1.0, std::fabs(mean)));
    EXPECT_NEAR(cond.cov[0], var, 1e-14 * std::max(1.0, var));
    EXPECT_NEAR(cond.loglik[0], loglik, 1e-14 * std::max(1.0, std::fabs(loglik)));
  }
}

TEST(OracleModel, SameSeedSameModelOtherSeedOtherModel) {
  const oracle::Model a = oracle::randommodel(3, 2, 5, 7);
  const oracle::Model b = oracle::randommodel(3, 2, 5, 7);
  const oracle::Model c = oracle::randommodel(3, 2, 5, 8);
  const auto fields = [](const oracle::Model& x) {
    return std::vector<std::vector<double>>{
        x.yobs,       x.obsconst,   x.obsload,  x.obsshock, x.stateconst,
        x.transition, x.stateshock, x.initmean, x.initshock};
  };
  const auto fa = fields(a), fb = fields(b), fc = fields(c);
  for (std::size_t k = 0; k < fa.size(); ++k) {
    EXPECT_EQ(fa[k], fb[k]) << "field " << k;
    EXPECT_NE(fa[k], fc[k]) << "field " << k;
  }
}

class OracleRoutes : public testing::TestWithParam<Shape> {};

// Two formulations of the same conditional distribution: the joint
// covariance built from powers of T and conditioned by one Cholesky
// factorisation, against the information form built from the state
// equation's difference operator with the marginal likelihood identity.
TEST_P(OracleRoutes, JointAndPrecisionFormsAgree) {
  const Shape s = GetParam();
  const oracle::Model model = oracle::randommodel(s.p, s.m, s.N, s.seed);
  const oracle::Conditional joint = oracle::condition(model);
  const oracle::Conditional precision = oracle::conditionbyprecision(model);
  EXPECT_LE(worstscaled(joint.mean, precision.mean), kOracleTolerance);
  EXPECT_LE(worstscaled(joint.cov, precision.cov), kOracleTolerance);
  EXPECT_LE(worstscaled(joint.loglik, precision.loglik), kOracleTolerance);
}

TEST_P(OracleRoutes, CovarianceSymmetricPositiveDefinite) {
  const Shape s = GetParam();
  const oracle::Model model = oracle::randommodel(s.p, s.m, s.N, s.seed);
  const oracle::Conditional cond = oracle::condition(model);
  const int n = s.m * s.N;
  ASSERT_EQ(cond.cov.size(), static_cast<std::size_t>(n) * n);
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) {
      ASSERT_EQ(cond.cov[i + std::size_t(j) * n], cond.cov[j + std::size_t(i) * n]);
    }
  }
  std::vector<oracle::real> factor(cond.cov.begin(), cond.cov.end());
  EXPECT_NO_THROW(oracle::cholesky(n, factor.data(), n));
}

INSTANTIATE_TEST_SUITE_P(RandomModels, OracleRoutes, testing::ValuesIn(kShapes),
                         shapename);

// ---------------------------------------------------------------------------
// quorvel against the oracle.

class SmootherOracle : public testing::TestWithParam<Shape> {};

TEST_P(SmootherOracle, Mode1MatchesConditionalMeanAndLogDensities) {
  const Shape s = GetParam();
  const oracle::Model model = oracle::randommodel(s.p, s.m, s.N, s.seed);
  const oracle::Conditional cond = oracle::condition(model);
  const SmootherResult got = smoothmode1(model);
  for (int t = 0; t < s.N; ++t) {
    for (int i = 0; i < s.m; ++i) {
      const std::size_t k = static_cast<std::size_t>(t) * s.m + i;
      EXPECT_NEAR(got.statepath[k], cond.mean[k],
                  kCoreTolerance * std::max(1.0, std::fabs(cond.mean[k])))
          << "state " << i + 1 << " period " << t + 1;
    }
    EXPECT_NEAR(got.loglik[t], cond.loglik[t],
                kCoreTolerance * std::max(1.0, std::fabs(cond.loglik[t])))
        << "period " << t + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(RandomModels, SmootherOracle,
                         testing::ValuesIn(kShapes), shapename);

// ---------------------------------------------------------------------------
// The comparison is sharp: a model with one of the usual slips (an
// intercept one column off, a transposed matrix, a flipped sign) has a
// conditional distribution that differs from quorvel's result on the true
// model by far more than the tolerance, in the path and in the log
// densities. So an implementation that made the slip would fail above.

// transposeblocks: transpose each of the count n x n matrices in x.
void transposeblocks(std::vector<double>& x, int n, int count) {
  for (int b = 0; b < count; ++b) {
    double* a = x.data() + static_cast<std::size_t>(b) * n * n;
    for (int j = 0; j < n; ++j) {
      for (int i = j + 1; i < n; ++i) std::swap(a[i + j * n], a[j + i * n]);
    }
  }
}

struct Slip {
  const char* name;
  std::function<void(oracle::Model&)> apply;
};

TEST(SmootherOracleSharp, SlippedModelsDisagree) {
  // p = m so that Z_t can be transposed too.
  const oracle::Model model = oracle::randommodel(3, 3, 20, 2024);
  const int p = model.p, m = model.m, N = model.N;
  const Slip slips[] = {
      {"intercept of step t->t+1 from column t+1",
       [=](oracle::Model& x) {
         std::rotate(x.stateconst.begin(), x.stateconst.begin() + m,
                     x.stateconst.end());
       }},
      {"intercept of step t->t+1 from column t-1",
       [=](oracle::Model& x) {
         std::rotate(x.stateconst.rbegin(), x.stateconst.rbegin() + m,
                     x.stateconst.rend());
       }},
      {"T transposed", [=](oracle::Model& x) { transposeblocks(x.transition, m, 1); }},
      {"R transposed", [=](oracle::Model& x) { transposeblocks(x.stateshock, m, 1); }},
      {"P_f transposed", [=](oracle::Model& x) { transposeblocks(x.initshock, m, 1); }},
      {"S_t transposed", [=](oracle::Model& x) { transposeblocks(x.obsshock, p, N); }},
      {"Z_t transposed", [=](oracle::Model& x) { transposeblocks(x.obsload, p, N); }},
      {"d_t negated",
       [](oracle::Model& x) { for (double& v : x.obsconst) v = -v; }},
      {"c_t negated",
       [](oracle::Model& x) { for (double& v : x.stateconst) v = -v; }},
  };

  const SmootherResult got = smoothmode1(model);
  const oracle::Conditional truth = oracle::condition(model);
  ASSERT_LE(worstscaled(got.statepath, truth.mean), kCoreTolerance);
  ASSERT_LE(worstscaled(got.loglik, truth.loglik), kCoreTolerance);

  for (const Slip& slip : slips) {
    oracle::Model slipped = model;
    slip.apply(slipped);
    const oracle::Conditional wrong = oracle::condition(slipped);
    // A thousand times the tolerance: the slips are not near misses.
    EXPECT_GT(worstscaled(got.statepath, wrong.mean), 1e3 * kCoreTolerance)
        << slip.name;
    EXPECT_GT(worstscaled(got.loglik, wrong.loglik), 1e3 * kCoreTolerance)
        << slip.name;
  }
}

}  // namespace
