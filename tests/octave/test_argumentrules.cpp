// The host-independent rules of the gateway: the mode conversion, the
// dimension range and the overflow-safe element counts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "argumentrules.h"

namespace {

// Reached in two ways: -2147483648.0 truncates to it in range, while 2147483648.0 gets it as the
// result for values that do not fit.
constexpr int32_t lowest = std::numeric_limits<int32_t>::min();
constexpr int32_t highest = std::numeric_limits<int32_t>::max();
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

struct modecase {
  double value;
  int32_t mode;
};

// The cases press on both ends of the open interval (-2^31 - 1, 2^31): the doubles just inside
// still truncate to an int32, the end points do not.
TEST(ModeFromScalar, TruncatesTowardZeroAndMapsTheRestToLowest) {
  const modecase cases[] = {
      {1.0, 1},
      {1.999, 1},
      {2.0, 2},
      {2.5, 2},
      {0.7, 0},
      {-0.7, 0},
      {-0.0, 0},
      {5e-324, 0},
      {-1.5, -1},
      {3.0, 3},
      {2147483647.0, highest},
      {std::nextafter(2147483648.0, 0.0), highest},  // 2147483647.99999976
      {2147483648.0, lowest},
      {4294967297.0, lowest},                        // not 1 modulo 2^32
      {1e300, lowest},
      {inf, lowest},
      {-2147483648.0, lowest},
      {std::nextafter(-2147483649.0, 0.0), lowest},  // truncates to -2^31
      {-2147483649.0, lowest},
      {-4294967295.0, lowest},                       // not 1 modulo 2^32
      {-1e300, lowest},
      {-inf, lowest},
      {nan, lowest},
      {-nan, lowest},
  };
  for (const modecase& c : cases) {
    EXPECT_EQ(modefromscalar(c.value), c.mode) << "value " << c.value;
  }
}

// The count must be judged at 64 bits, before checkcall narrows it to int32_t.
TEST(DimensionFits, AcceptsOneTo2147483647) {
  EXPECT_FALSE(dimensionfits(0));
  EXPECT_TRUE(dimensionfits(1));
  EXPECT_TRUE(dimensionfits(2147483647u));
  EXPECT_FALSE(dimensionfits(2147483648u));
  EXPECT_FALSE(dimensionfits(4294967297u));  // low 32 bits are 1
  EXPECT_FALSE(dimensionfits(std::numeric_limits<uint64_t>::max()));
}

struct productcase {
  // countproduct reads only the first nfactors entries: {7, 0, 0} with nfactors 1 gives 7.
  uint64_t factors[3];
  int nfactors;
  bool fits;
  uint64_t product;  // checked when fits
};

TEST(CountProduct, MultipliesOrReportsOverflow) {
  constexpr uint64_t big = 2147483647u;
  constexpr uint64_t two32 = uint64_t{1} << 32;
  constexpr uint64_t all = std::numeric_limits<uint64_t>::max();
  // The largest dimension squared is 2^62 - 2^32 + 1, and four times that, 2^64 - 2^34 + 4, still
  // fits. In {all, all, 0} the running product has already overflowed when the zero is reached, so
  // the loop must go on after an overflow.
  const productcase cases[] = {
      {{3, 4, 5}, 3, true, 60},
      {{7, 0, 0}, 1, true, 7},
      {{big, big, 0}, 2, true, big * big},
      {{big, big, big}, 3, false, 0},         // about 2^93
      {{two32, two32, 1}, 3, false, 0},       // exactly 2^64
      {{two32, two32 - 1, 1}, 3, true, all - two32 + 1},
      {{all, 1, 1}, 3, true, all},
      {{all, 2, 1}, 3, false, 0},
      {{big, big, 4}, 3, true, big * big * 4},
      {{0, all, all}, 3, true, 0},            // zero wins whatever the rest
      {{all, all, 0}, 3, true, 0},
  };
  for (const productcase& c : cases) {
    // No case expects 12345, so a product left unwritten shows up.
    uint64_t product = 12345;
    const bool fits = countproduct(c.factors, c.nfactors, &product);
    EXPECT_EQ(fits, c.fits) << c.factors[0] << " x " << c.factors[1] << " x " << c.factors[2];
    if (c.fits) {
      EXPECT_EQ(product, c.product);
    }
  }
}

TEST(WorkingBytes, CountsTheStoredMatrices) {
  // m = 3000, N = 1000: the L matrices alone take 8 m^2 N = 72e9 bytes.
  const double bytes = workingbytes(1, 3000, 1000);
  // The formula gives about 72.26e9 here, 72.05e9 per period and 0.22e9 fixed, so a second m x m
  // store per period would break the upper bound.
  EXPECT_GT(bytes, 72e9);
  EXPECT_LT(bytes, 72.5e9);
  // The largest dimensions stay finite in double arithmetic.
  EXPECT_TRUE(std::isfinite(workingbytes(highest, highest, highest)));
}

}  // namespace
