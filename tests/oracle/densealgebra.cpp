/*
 * Column-major dense kernels built around a Cholesky factor: cholesky overwrites a matrix with its
 * lower factor L, solvelower followed by solvelowertrans applies the inverse of L L' to right-hand
 * sides in place, and logdetcholesky reads the log determinant off the diagonal of L.
 */
#include "oracle/densealgebra.h"

#include <cmath>
#include <cstddef>
#include <stdexcept>

namespace oracle {

namespace {

// Element (i, j) of a column-major matrix with leading dimension ld.
inline std::size_t at(int i, int j, int ld) {
  return static_cast<std::size_t>(i) +
         static_cast<std::size_t>(j) * static_cast<std::size_t>(ld);
}

}  // namespace

// A flag other than 'T' means untransposed. c must not overlap a or b, since its entries are
// written while later ones still read both.
void matmul(char transa, char transb, int rows, int cols, int inner,
            const real* a, int lda, const real* b, int ldb, real* c,
            int ldc) {
  const bool ta = transa == 'T';
  const bool tb = transb == 'T';
  for (int j = 0; j < cols; ++j) {
    for (int i = 0; i < rows; ++i) {
      real sum = 0.0L;
      for (int k = 0; k < inner; ++k) {
        const real aik = ta ? a[at(k, i, lda)] : a[at(i, k, lda)];
        const real bkj = tb ? b[at(j, k, ldb)] : b[at(k, j, ldb)];
        sum += aik * bkj;
      }
      c[at(i, j, ldc)] = sum;
    }
  }
}

void cholesky(int n, real* a, int lda) {
  // Column by column (left-looking): l_jj^2 = a_jj - sum_k l_jk^2, then
  // the entries below it.
  for (int j = 0; j < n; ++j) {
    real diag = a[at(j, j, lda)];
    for (int k = 0; k < j; ++k) diag -= a[at(j, k, lda)] * a[at(j, k, lda)];
    // Negated so that a NaN pivot is refused as well; a is then left partly overwritten.
    if (!(diag > 0.0L)) {
      throw std::runtime_error("cholesky: matrix is not positive definite");
    }
    const real ljj = std::sqrt(diag);
    a[at(j, j, lda)] = ljj;
    for (int i = j + 1; i < n; ++i) {
      real sum = a[at(i, j, lda)];
      for (int k = 0; k < j; ++k) sum -= a[at(i, k, lda)] * a[at(j, k, lda)];
      a[at(i, j, lda)] = sum / ljj;
    }
    // Only the lower triangle is read as input; clearing the rest leaves L usable as a full
    // matrix.
    for (int i = 0; i < j; ++i) a[at(i, j, lda)] = 0.0L;
  }
}

void solvelower(int n, int nrhs, const real* l, int ldl, real* b, int ldb) {
  for (int r = 0; r < nrhs; ++r) {
    for (int i = 0; i < n; ++i) {
      real sum = b[at(i, r, ldb)];
      for (int k = 0; k < i; ++k) sum -= l[at(i, k, ldl)] * b[at(k, r, ldb)];
      b[at(i, r, ldb)] = sum / l[at(i, i, ldl)];
    }
  }
}

void solvelowertrans(int n, int nrhs, const real* l, int ldl, real* b,
                     int ldb) {
  // L' is upper triangular with (L')_ik = l_ki: back substitution.
  for (int r = 0; r < nrhs; ++r) {
    // Runs from the last row up because row i needs the entries below it already solved.
    for (int i = n - 1; i >= 0; --i) {
      real sum = b[at(i, r, ldb)];
      for (int k = i + 1; k < n; ++k) {
        sum -= l[at(k, i, ldl)] * b[at(k, r, ldb)];
      }
      b[at(i, r, ldb)] = sum / l[at(i, i, ldl)];
    }
  }
}

real logdetcholesky(int n, const real* l, int ldl) {
  real sum = 0.0L;
  for (int i = 0; i < n; ++i) sum += std::log(l[at(i, i, ldl)]);
  // The determinant of L L' is the squared product of the diagonal: for 2 and 3, 2 (log 2 + log 3)
  // = log 36.
  return 2.0L * sum;
}

}  // namespace oracle
