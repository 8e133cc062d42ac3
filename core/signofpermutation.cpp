#include <cstdint>

#include "quorvel.h"

// det P = (-1)^k, k the number of steps i at which dgetrf interchanged row
// i with another row (ipiv(i) != i). Entries are only compared with their
// position, never used as indices.
double signofpermutation(const int32_t* n, const int32_t* ipiv) {
  const int32_t order = *n;
  if (order < 2) return 1.0;
  int32_t interchanges = 0;
  for (int32_t i = 0; i < order; ++i) {
    if (ipiv[i] != i + 1) ++interchanges;
  }
  return (interchanges % 2 == 0) ? 1.0 : -1.0;
}
