#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "quorvel.h"

namespace {

struct SignCase {
  int32_t n;
  std::vector<int32_t> ipiv;
  double sign;
};

TEST(SignOfPermutation, CountsInterchanges) {
  const SignCase cases[] = {
      {1, {1}, 1.0},
      {3, {1, 2, 3}, 1.0},      // no interchange
      {2, {2, 2}, -1.0},        // rows 1 and 2 once
      {3, {3, 2, 3}, -1.0},     // rows 1 and 3 once
      {3, {3, 3, 3}, 1.0},      // two interchanges
      {4, {2, 1, 4, 3}, 1.0},   // entries only compared with their position: k = 4
  };
  for (const auto& c : cases) {
    EXPECT_EQ(signofpermutation(&c.n, c.ipiv.data()), c.sign) << "n = " << c.n;
  }
}

TEST(SignOfPermutation, OrderBelowTwoReadsNothing) {
  for (const int32_t n : {1, 0, -1, -2147483647 - 1}) {
    EXPECT_EQ(signofpermutation(&n, nullptr), 1.0) << "n = " << n;
  }
}

}  // namespace
