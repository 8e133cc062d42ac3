#include "argumentrules.h"

#include <algorithm>
#include <limits>

int32_t modefromscalar(double value) {
  // The open interval (-2^31 - 1, 2^31) holds exactly the doubles whose
  // truncation is an int32; NaN fails both comparisons.
  constexpr double below = -2147483649.0;
  constexpr double above = 2147483648.0;
  if (!(value > below && value < above)) {
    return std::numeric_limits<int32_t>::min();
  }
  return static_cast<int32_t>(value);  // truncates toward zero, in range
}

bool dimensionfits(uint64_t count) {
  return count >= 1 &&
         count <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max());
}

bool countproduct(const uint64_t* factors, int nfactors, uint64_t* product) {
  uint64_t running = 1;
  bool fits = true;
  for (int k = 0; k < nfactors; ++k) {
    // A zero factor makes the product zero however large the others are.
    if (factors[k] == 0) {
      *product = 0;
      return true;
    }
    if (fits && __builtin_mul_overflow(running, factors[k], &running)) {
      fits = false;
    }
  }
  *product = running;
  return fits;
}

double workingbytes(int32_t nobs, int32_t nstate, int32_t nperiod) {
  const double p = nobs;
  const double m = nstate;
  const double n = nperiod;
  // Per-period stores (innov, ywork, simpath, smoothcum, innovlu, lstore,
  // pivots), then the arrays of one period and the draws.
  const double perperiod = 8.0 * n * (p * p + m * m + 2.0 * p + 2.0 * m) + 4.0 * p * n;
  const double fixed = 8.0 * (2.0 * p * p + p + 2.0 * m * p + 3.0 * m * m + 3.0 * m) +
                       8.0 * std::max(p, m);
  return perperiod + fixed;
}
