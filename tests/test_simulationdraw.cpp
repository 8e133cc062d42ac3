// Mode 2, the simulation-smoother draw, through quorvelseeded and quorvel:
// how many normals a call uses, the draw as the mean-correction formula
// replayed from the same normals, its exact and affine properties, and its
// distribution against the conditional distribution of the joint-Gaussian
// oracle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "modelcall.h"
#include "oracle/jointgaussian.h"
#include "oracle/randommodel.h"
#include "quorvel.h"
#include "randomstream.h"

namespace {

using quorvelrng::lastdeletedwords;

struct Shape {
  int p, m, N;
};

bool bitwiseequal(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() &&
         std::memcmp(a.data(), b.data(), sizeof(double) * a.size()) == 0;
}

double maxabs(const std::vector<double>& a) {
  double largest = 0.0;
  for (double x : a) largest = std::max(largest, std::fabs(x));
  return largest;
}

// drawnormals: the first `count` normals of the stream seeded with `seed`,
// as the smoother's batches take them.
std::vector<double> drawnormals(uint32_t seed, int count) {
  using namespace quorvelrng;
  VSLStreamStatePtr stream = nullptr;
  EXPECT_EQ(vslNewStream(&stream, VSL_BRNG_MT19937, seed), VSL_STATUS_OK);
  std::vector<double> z(static_cast<size_t>(count));
  EXPECT_EQ(vdRngGaussian(VSL_RNG_METHOD_GAUSSIAN_BOXMULLER, stream, count,
                          z.data(), 0.0, 1.0),
            VSL_STATUS_OK);
  EXPECT_EQ(vslDeleteStream(&stream), VSL_STATUS_OK);
  return z;
}

TEST(SimulationDraw, UsesNTimesPPlusMNormals) {
  // p > m, p < m, p = m, and N = 1 (no transition batch): 2 N (p + m) words.
  const Shape shapes[] = {
      {5, 2, 7}, {1, 4, 6}, {3, 3, 3}, {4, 1, 1}, {1, 3, 1}};
  for (const Shape& s : shapes) {
    SCOPED_TRACE(testing::Message() << s.p << "," << s.m << "," << s.N);
    const oracle::Model model = oracle::randommodel(s.p, s.m, s.N, 21);
    runquorvelseeded(model, 2, 1234);
    EXPECT_EQ(lastdeletedwords(), 2u * s.N * (s.p + s.m));
  }
}

TEST(SimulationDraw, OtherModesCreateAndDeleteAStreamButDrawNothing) {
  const oracle::Model model = oracle::randommodel(3, 2, 4, 22);
  for (const int32_t mode : {0, 1, 3, -1}) {
    SCOPED_TRACE(mode);
    runquorvelseeded(model, 2, 55);
    ASSERT_EQ(lastdeletedwords(), 2u * 4 * (3 + 2));
    runquorvelseeded(model, mode, 55);
    EXPECT_EQ(lastdeletedwords(), 0u);  // a fresh stream, deleted unused
    runquorvel(model, 2);
    ASSERT_EQ(lastdeletedwords(), 2u * 4 * (3 + 2));
    runquorvel(model, mode);
    EXPECT_EQ(lastdeletedwords(), 0u);
  }
  // No stream outlives a call: the layer's one slot is free.
  quorvelrng::VSLStreamStatePtr stream = nullptr;
  EXPECT_EQ(quorvelrng::vslNewStream(&stream, quorvelrng::VSL_BRNG_MT19937, 1u),
            quorvelrng::VSL_STATUS_OK);
  EXPECT_EQ(quorvelrng::vslDeleteStream(&stream), quorvelrng::VSL_STATUS_OK);
}

TEST(SimulationDraw, IsModeZeroOfCorrectedObservationsPlusSimulatedPath) {
  // Replay the call's normals in the documented order (w; then per period
  // eps+_t and, for t < N, eta+_t), build alpha+ and y+ here in long
  // double, and compare the draw with the mode-0 path of y - y+ plus
  // alpha+. A wrong order or a misplaced batch moves the draw at first
  // order; rounding moves it by about 1e-15 of the path's size.
  const Shape shapes[] = {{3, 2, 5}, {1, 3, 4}, {2, 2, 1}};
  for (const Shape& s : shapes) {
    SCOPED_TRACE(testing::Message() << s.p << "," << s.m << "," << s.N);
    const int p = s.p, m = s.m, N = s.N;
    const oracle::Model model = oracle::randommodel(p, m, N, 23);
    const uint32_t seed = 987654321u;
    const std::vector<double> z = drawnormals(seed, N * (p + m));

    std::vector<long double> alpha(size_t(m) * N), yplus(size_t(p) * N);
    size_t next = 0;
    for (int i = 0; i < m; ++i) {  // alpha+_1 = P_f w
      long double sum = 0;
      for (int j = 0; j < m; ++j)
        sum += model.initshock[i + j * m] * (long double)z[next + j];
      alpha[i] = sum;
    }
    next += m;
    for (int t = 0; t < N; ++t) {
      const double* Z = model.obsload.data() + size_t(t) * p * m;
      const double* S = model.obsshock.data() + size_t(t) * p * p;
      for (int i = 0; i < p; ++i) {  // y+_t = Z_t alpha+_t + S_t eps+_t
        long double sum = 0;
        for (int j = 0; j < m; ++j)
          sum += Z[i + j * p] * alpha[j + size_t(t) * m];
        for (int j = 0; j < p; ++j)
          sum += S[i + j * p] * (long double)z[next + j];
        yplus[i + size_t(t) * p] = sum;
      }
      next += p;
      if (t + 1 == N) break;
      for (int i = 0; i < m; ++i) {  // alpha+_t+1 = T alpha+_t + R eta+_t
        long double sum = 0;
        for (int j = 0; j < m; ++j) {
          sum += model.transition[i + j * m] * alpha[j + size_t(t) * m];
          sum += model.stateshock[i + j * m] * (long double)z[next + j];
        }
        alpha[i + size_t(t + 1) * m] = sum;
      }
      next += m;
    }

    oracle::Model corrected = model;
    for (size_t k = 0; k < corrected.yobs.size(); ++k)
      corrected.yobs[k] = static_cast<double>(model.yobs[k] - yplus[k]);
    const SmootherResult smoothed = runquorvelseeded(corrected, 0, 1);
    const SmootherResult draw = runquorvelseeded(model, 2, seed);
    const double tolerance = 1e-12 * (1.0 + maxabs(draw.statepath));
    for (size_t k = 0; k < draw.statepath.size(); ++k)
      EXPECT_NEAR(draw.statepath[k],
                  static_cast<double>(smoothed.statepath[k] + alpha[k]),
                  tolerance)
          << "element " << k;
  }
}

TEST(SimulationDraw, ZeroStateAndInitialShocksGiveModeZeroExactly) {
  // With P_f = 0 and R = 0 every P_t, K_t, P_1 r_0 and R R' r_t is an exact
  // zero, so the filter's means and the rebuild add exactly the same
  // numbers in mode 0 and mode 2, and alpha+ is zero: the draw equals the
  // mode-0 path exactly, whatever the normals (at most the sign of a zero
  // could differ, which == ignores).
  const Shape shapes[] = {{3, 2, 6}, {1, 4, 3}, {2, 2, 1}};
  for (const Shape& s : shapes) {
    SCOPED_TRACE(testing::Message() << s.p << "," << s.m << "," << s.N);
    oracle::Model model = oracle::randommodel(s.p, s.m, s.N, 24);
    std::fill(model.stateshock.begin(), model.stateshock.end(), 0.0);
    std::fill(model.initshock.begin(), model.initshock.end(), 0.0);
    const SmootherResult mean = runquorvelseeded(model, 0, 1);
    for (uint32_t seed : {3u, 4u}) {
      const SmootherResult draw = runquorvelseeded(model, 2, seed);
      ASSERT_EQ(draw.statepath.size(), mean.statepath.size());
      for (size_t k = 0; k < mean.statepath.size(); ++k)
        EXPECT_EQ(draw.statepath[k], mean.statepath[k]) << "element " << k;
    }
  }
}

TEST(SimulationDraw, MeanInputsShiftTheDrawByTheShiftOfModeZero) {
  // The deviation alpha+ - K y+ depends on the normals, Z, S, T, R and P_f
  // only; y, d, c and a_1 enter through the smoothed mean alone.
  const oracle::Model base = oracle::randommodel(3, 2, 5, 25);
  const uint32_t seed = 777u;
  const SmootherResult basedraw = runquorvelseeded(base, 2, seed);
  const SmootherResult basemean = runquorvelseeded(base, 0, seed);
  struct Change {
    const char* what;
    std::vector<double> oracle::Model::*member;
    size_t index;
    double delta;
  };
  const Change changes[] = {
      {"yobs", &oracle::Model::yobs, 4, 1.5},
      {"obsconst", &oracle::Model::obsconst, 9, -2.0},
      {"stateconst", &oracle::Model::stateconst, 3, 0.75},
      {"initmean", &oracle::Model::initmean, 1, -1.25},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    oracle::Model changed = base;
    (changed.*c.member)[c.index] += c.delta;
    const SmootherResult draw = runquorvelseeded(changed, 2, seed);
    const SmootherResult mean = runquorvelseeded(changed, 0, seed);
    double largestshift = 0.0;
    const double tolerance =
        1e-12 * (1.0 + maxabs(basedraw.statepath) + maxabs(draw.statepath));
    for (size_t k = 0; k < draw.statepath.size(); ++k) {
      const double drawshift = draw.statepath[k] - basedraw.statepath[k];
      const double meanshift = mean.statepath[k] - basemean.statepath[k];
      EXPECT_NEAR(drawshift, meanshift, tolerance) << "element " << k;
      largestshift = std::max(largestshift, std::fabs(meanshift));
    }
    EXPECT_GT(largestshift, 1e-3) << "the change did not reach the path";
  }
}

TEST(SimulationDraw, LeavesObservationsAloneAndLogLikelihoodZero) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const oracle::Model model = oracle::randommodel(4, 3, 6, 26);
  const oracle::Model copy = model;
  const SmootherResult draw = runquorvelseeded(model, 2, 31, nan);
  EXPECT_TRUE(bitwiseequal(model.yobs, copy.yobs));
  for (double x : draw.loglik) EXPECT_EQ(x, 0.0);
  for (double x : draw.statepath) EXPECT_TRUE(std::isfinite(x));
}

TEST(SimulationDraw, SameSeedSameDrawOtherSeedOtherDraw) {
  const oracle::Model model = oracle::randommodel(2, 3, 4, 27);
  const SmootherResult first = runquorvelseeded(model, 2, 8);
  runquorvelseeded(oracle::randommodel(5, 1, 2, 28), 2, 9);  // in between
  const SmootherResult again = runquorvelseeded(model, 2, 8);
  const SmootherResult other = runquorvelseeded(model, 2, 10);
  EXPECT_TRUE(bitwiseequal(first.statepath, again.statepath));
  for (size_t k = 0; k < first.statepath.size(); ++k)
    EXPECT_NE(first.statepath[k], other.statepath[k]) << "element " << k;
}

TEST(SimulationDraw, ClockSeededCallsInQuickSuccessionDiffer) {
  const oracle::Model model = oracle::randommodel(2, 2, 3, 29);
  std::vector<SmootherResult> draws;
  for (int call = 0; call < 5; ++call) draws.push_back(runquorvel(model, 2));
  for (size_t a = 0; a < draws.size(); ++a)
    for (size_t b = a + 1; b < draws.size(); ++b)
      EXPECT_NE(draws[a].statepath[0], draws[b].statepath[0])
          << "calls " << a << " and " << b;
}

TEST(SimulationDraw, DrawsFollowTheConditionalDistribution) {
  // 20000 draws with seeds 1 ... 20000 on a 2-series, 2-state, 4-period
  // model, stacked alpha = (alpha_1 .. alpha_4), k = mN = 8. Against the
  // oracle's Cov(alpha | y) = S:
  //   sample mean_i - mode-0 mean_i  within 5 sqrt(S_ii / n);
  //   sample cov_ij - S_ij           within 5 sqrt((S_ii S_jj + S_ij^2) / n),
  // the large-sample standard errors of a Gaussian sample mean and
  // covariance. 5 standard errors over 8 + 36 entries leave a chance of a
  // false alarm below 1e-4 for any seed set; the seeds are fixed, so the
  // outcome is deterministic.
  const int p = 2, m = 2, N = 4, k = m * N;
  const int n = 20000;
  const oracle::Model model = oracle::randommodel(p, m, N, 30);
  const oracle::Conditional exact = oracle::condition(model);
  const SmootherResult mean = runquorvelseeded(model, 0, 0);

  std::vector<long double> sum(k, 0.0L), cross(size_t(k) * k, 0.0L);
  for (int draw = 0; draw < n; ++draw) {
    const SmootherResult r = runquorvelseeded(model, 2, uint32_t(draw + 1));
    for (int i = 0; i < k; ++i) {
      const long double xi = r.statepath[i] - mean.statepath[i];
      sum[i] += xi;
      for (int j = 0; j <= i; ++j)
        cross[i + size_t(j) * k] += xi * (r.statepath[j] - mean.statepath[j]);
    }
  }
  for (int i = 0; i < k; ++i) {
    const double sii = exact.cov[i + size_t(i) * k];
    const double sampleoffset = static_cast<double>(sum[i] / n);
    EXPECT_NEAR(sampleoffset, 0.0, 5.0 * std::sqrt(sii / n)) << "mean " << i;
    for (int j = 0; j <= i; ++j) {
      const double sjj = exact.cov[j + size_t(j) * k];
      const double sij = exact.cov[i + size_t(j) * k];
      const double samplecov = static_cast<double>(
          (cross[i + size_t(j) * k] - sum[i] * sum[j] / n) / (n - 1));
      EXPECT_NEAR(samplecov, sij, 5.0 * std::sqrt((sii * sjj + sij * sij) / n))
          << "cov " << i << "," << j;
    }
  }
}

}  // namespace
