/*
 * Exercises quorvel at its edges: the choice of mode, what the result arrays hold on entry,
 * untouched inputs, independence between calls, unused intercepts, hand-worked cases and failures.
 * Most tests run quorvel twice on models drawn with fixed seeds, changing one thing that must not
 * matter, and require the two results to agree bit for bit. A few compare with numbers worked out
 * in the test, and the last ones pass hopeless dimensions directly to quorvel and expect an
 * exception.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <vector>

#include "modelcall.h"
#include "oracle/randommodel.h"
#include "quorvel.h"

namespace {

// Compares representations, so a NaN matches a NaN with the same bits and 0.0 differs from -0.0,
// the reverse of ==. The size test must come first: it keeps memcmp from reading past the shorter
// vector.
bool bitwiseequal(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() &&
         std::memcmp(a.data(), b.data(), sizeof(double) * a.size()) == 0;
}

bool allfinite(const std::vector<double>& a) {
  for (double x : a) {
    if (!std::isfinite(x)) return false;
  }
  return true;
}

struct Shape {
  int p, m, N;
};
// Covers p equal to, above and below m, and N = 1, where no state step is taken.
const Shape shapes[] = {{1, 1, 1}, {1, 1, 7}, {3, 2, 1}, {2, 4, 2}, {4, 3, 12}};

TEST(SmootherModes, EveryModeButOneAndTwoGivesModeOnesPathAndZeros) {
  for (const Shape& s : shapes) {
    const oracle::Model model = oracle::randommodel(s.p, s.m, s.N, 11);
    const SmootherResult mode1 = runquorvel(model, 1);
    EXPECT_TRUE(allfinite(mode1.loglik));
    // 0 and 3 sit right beside the two special modes; the limits catch a mode that is narrowed or
    // used in arithmetic.
    for (const int32_t mode : {0, 3, -1, std::numeric_limits<int32_t>::min(),
                               std::numeric_limits<int32_t>::max()}) {
      // The results start at 7.5, so the zeros expected in loglik must have been written by the
      // call.
      const SmootherResult other = runquorvel(model, mode, 7.5);
      EXPECT_TRUE(bitwiseequal(other.statepath, mode1.statepath))
          << "mode " << mode << " shape " << s.p << "," << s.m << "," << s.N;
      EXPECT_EQ(other.loglik, std::vector<double>(size_t(s.N), 0.0));
    }
  }
}

TEST(SmootherModes, ResultsDoNotDependOnWhatTheyHeldOnEntry) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const Shape& s : shapes) {
    const oracle::Model model = oracle::randommodel(s.p, s.m, s.N, 12);
    for (const int32_t mode : {0, 1, 2}) {
      // Both calls get the same 99, leaving the starting contents as the sole difference, also in
      // mode 2. NaN spreads through arithmetic, so adding to an old entry would show.
      const SmootherResult zero = runquorvelseeded(model, mode, 99, 0.0);
      const SmootherResult filled = runquorvelseeded(model, mode, 99, nan);
      EXPECT_TRUE(bitwiseequal(zero.statepath, filled.statepath)) << mode;
      EXPECT_TRUE(bitwiseequal(zero.loglik, filled.loglik)) << mode;
    }
  }
}

TEST(SmootherModes, InputsAreLeftBitForBit) {
  const oracle::Model model = oracle::randommodel(3, 4, 9, 13);
  for (const int32_t mode : {0, 1, 2}) {
    oracle::Model copy = model;
    runquorvel(copy, mode);
    // The list names the arrays one by one, so an array added to the model is checked only once it
    // is added here.
    for (auto member : {&oracle::Model::yobs, &oracle::Model::obsconst,
                        &oracle::Model::obsload, &oracle::Model::obsshock,
                        &oracle::Model::stateconst, &oracle::Model::transition,
                        &oracle::Model::stateshock, &oracle::Model::initmean,
                        &oracle::Model::initshock}) {
      EXPECT_TRUE(bitwiseequal(copy.*member, model.*member)) << "mode " << mode;
    }
  }
}

TEST(SmootherModes, ACallAfterOthersBehavesLikeAFirstCall) {
  const oracle::Model model = oracle::randommodel(2, 3, 6, 14);
  const SmootherResult first = runquorvel(model, 1);
  // The calls in between use other shapes and modes, some dimensions larger and some smaller than
  // the model's, so storage or settings carried over would disturb the repeat.
  runquorvelseeded(oracle::randommodel(5, 1, 3, 15), 2, 3);
  runquorvel(oracle::randommodel(1, 6, 20, 16), 0);
  const SmootherResult again = runquorvel(model, 1);
  EXPECT_TRUE(bitwiseequal(first.statepath, again.statepath));
  EXPECT_TRUE(bitwiseequal(first.loglik, again.loglik));
}

// The last column of stateconst is the intercept of a step out of the
// sample, so it has no effect; with N = 1 no column has any.
TEST(SmootherIntercepts, LastColumnHasNoEffect) {
  for (const Shape& s : shapes) {
    oracle::Model model = oracle::randommodel(s.p, s.m, s.N, 17);
    const SmootherResult before = runquorvel(model, 1);
    for (int i = 0; i < s.m; ++i) {
      // Columns hold m entries each: for m = 3, N = 12 this sets entries 33 to 35. The value is
      // large so that any use of it would change the bits.
      model.stateconst[size_t(s.N - 1) * s.m + i] = 1e6;
    }
    const SmootherResult after = runquorvel(model, 1);
    EXPECT_TRUE(bitwiseequal(before.statepath, after.statepath));
    EXPECT_TRUE(bitwiseequal(before.loglik, after.loglik));
  }
}

// With every Z_t zero the observations say nothing: the path is the prior
// mean path, a_1 then c_{t-1} + T alpha_{t-1}.
TEST(SmootherIntercepts, ZeroLoadingsGiveThePriorMeanPath) {
  oracle::Model model = oracle::randommodel(2, 3, 5, 18);
  std::fill(model.obsload.begin(), model.obsload.end(), 0.0);
  const SmootherResult result = runquorvel(model, 0);
  // Starts as period 1 and grows by m entries per period; period t reads only period t-1, which is
  // complete by then.
  std::vector<double> prior(model.initmean);
  for (int t = 1; t < model.N; ++t) {
    for (int i = 0; i < model.m; ++i) {
      double value = model.stateconst[size_t(t - 1) * model.m + i];
      for (int j = 0; j < model.m; ++j) {
        // Matrices are stored by column, so j * m + i is row i, column j.
        value += model.transition[size_t(j) * model.m + i] *
                 prior[size_t(t - 1) * model.m + j];
      }
      prior.push_back(value);
    }
  }
  ASSERT_EQ(prior.size(), result.statepath.size());
  for (size_t k = 0; k < prior.size(); ++k) {
    EXPECT_NEAR(result.statepath[k], prior[k], 1e-12 * (1 + std::fabs(prior[k])));
  }
}

// p = m = 2, known initial state, Z_1 = I and S_1 = [1 0; 2 1]: F_1 = H_1 =
// [1 2; 2 5], factored with pivots (2, 2); with v_1 = (1, 1) the density is
// -0.5 (2c + 0 + 2).
TEST(SmootherLogDensity, TwoByTwoFactorisationThroughTheCall) {
  oracle::Model model = oracle::randommodel(2, 2, 1, 19);
  model.obsload = {1, 0, 0, 1};
  model.obsshock = {1, 2, 0, 1};
  model.initshock = {0, 0, 0, 0};
  model.initmean = {0, 0};
  model.obsconst = {0, 0};
  model.yobs = {1, 1};
  // F_1 has determinant 1 * 5 - 2 * 2 = 1, hence the log term 0, and inverse [5 -2; -2 1], hence
  // the quadratic form 5 - 4 + 1 = 2. The row swap leaves pivots 2 and -0.5, whose product is
  // negative, so this also covers the sign in the log determinant.
  const SmootherResult result = runquorvel(model, 1);
  EXPECT_NEAR(result.loglik[0], -2.8378770942368803, 1e-15);
  // With a zero initial covariance the observation cannot move the state from its mean of 0.
  EXPECT_EQ(result.statepath, (std::vector<double>{0, 0}));
}

// An exactly singular F_t is no error: the call completes with non-finite
// results, and the next sound call is unaffected.
TEST(SmootherFailure, SingularInnovationCovarianceGivesNonFiniteResults) {
  oracle::Model model = oracle::randommodel(2, 2, 4, 20);
  const SmootherResult sound = runquorvel(model, 1);
  oracle::Model singular = model;
  // period 2: S_2 = 0 and the first row of Z_2 zero, so F_2 has a zero row
  std::fill(singular.obsshock.begin() + 4, singular.obsshock.begin() + 8, 0.0);
  // Each Z_t takes four entries by column, so period 2 starts at 4 and its first row is entries 4
  // and 6.
  singular.obsload[4] = 0.0;
  singular.obsload[6] = 0.0;
  for (const int32_t mode : {0, 1, 2}) {
    const SmootherResult bad = runquorvel(singular, mode);
    EXPECT_FALSE(allfinite(bad.statepath)) << "mode " << mode;
    // Mode 0 fills loglik with zeros even here, so the density of period 2 is checked in mode 1.
    if (mode == 1) {
      EXPECT_FALSE(std::isfinite(bad.loglik[1]));
    }
  }
  const SmootherResult again = runquorvel(model, 1);
  EXPECT_TRUE(allfinite(again.statepath));
  EXPECT_TRUE(bitwiseequal(again.statepath, sound.statepath));
  EXPECT_TRUE(bitwiseequal(again.loglik, sound.loglik));
}

// Storage that cannot be had is reported as std::bad_alloc with everything
// released (the sanitizer build checks for leaks), after which calls work:
// a mode-2 call also shows that no random stream was left live.
TEST(SmootherFailure, StorageThatCannotBeObtained) {
  // The sizes follow from 8-byte doubles: 3000 * 3000 * 1000 * 8 is 72e9 bytes, and 2^20 * 2^20 *
  // 8 is 2^43.
  struct Case {
    const char* name;
    int32_t p, m, N;
  } cases[] = {
      {"L_t store of 72 GB", 1, 3000, 1000},
      {"byte counts beyond 64 bits", 2147483647, 2147483647, 2147483647},
      {"a p x p array of 8 TB", 1 << 20, 1, 1 << 30},
  };
  // One double stands in for every input array, so the test relies on the exception coming before
  // any element beyond the first is touched.
  const double dummy = 0.0;
  double statepath = 0.0, loglik = 0.0;
  for (const auto& k : cases) {
    for (const int32_t mode : {1, 2}) {
      EXPECT_THROW(quorvel(&dummy, &dummy, &dummy, &dummy, &dummy, &dummy,
                           &dummy, &dummy, &dummy, &k.p, &k.m, &k.N, &mode,
                           &statepath, &loglik),
                   std::bad_alloc)
          << k.name;
    }
  }
  const oracle::Model model = oracle::randommodel(2, 2, 3, 21);
  EXPECT_TRUE(allfinite(runquorvel(model, 2).statepath));
  EXPECT_TRUE(allfinite(runquorvel(model, 1).loglik));
}

TEST(SmootherFailure, DimensionsBelowOneAreRefused) {
  const double dummy = 0.0;
  double out = 0.0;
  const int32_t mode = 1;
  // Each row breaks one dimension and keeps the others at 1, so no other check can account for the
  // refusal.
  const int32_t dims[][3] = {{0, 1, 1}, {1, 0, 1}, {1, 1, 0}, {-5, 1, 1}};
  for (const auto& d : dims) {
    EXPECT_THROW(quorvel(&dummy, &dummy, &dummy, &dummy, &dummy, &dummy, &dummy,
                         &dummy, &dummy, &d[0], &d[1], &d[2], &mode, &out, &out),
                 std::invalid_argument);
  }
}

}  // namespace
