#include "nullblas.h"

#include <cstdint>

#include "linalg.h"

namespace {

uint64_t calls = 0;
double flops = 0.0;

}  // namespace

// Each stand-in counts itself and leaves its results as they were, except
// dgetrf, which sets the diagonal of its "factors" to one so that the log
// density downstream takes the path that well-scaled factors take.

void cblas_dgemm(CBLAS_LAYOUT, CBLAS_TRANSPOSE, CBLAS_TRANSPOSE,
                 const CBLAS_INT rows, const CBLAS_INT cols,
                 const CBLAS_INT inner, const double, const double*,
                 const CBLAS_INT, const double*, const CBLAS_INT, const double,
                 double*, const CBLAS_INT) {
  ++calls;
  flops += 2.0 * rows * cols * static_cast<double>(inner);
}

void cblas_dgemv(CBLAS_LAYOUT, CBLAS_TRANSPOSE, const CBLAS_INT rows,
                 const CBLAS_INT cols, const double, const double*,
                 const CBLAS_INT, const double*, const CBLAS_INT, const double,
                 double*, const CBLAS_INT) {
  ++calls;
  flops += 2.0 * rows * static_cast<double>(cols);
}

void LAPACK_dgetrf(lapack_int const* rows, lapack_int const* cols, double* A,
                   lapack_int const* lda, lapack_int* ipiv, lapack_int* info) {
  ++calls;
  const lapack_int order = *rows < *cols ? *rows : *cols;
  flops += (2.0 / 3.0) * order * order * static_cast<double>(order);
  for (lapack_int i = 0; i < order; ++i) {
    A[i + static_cast<int64_t>(i) * *lda] = 1.0;
    ipiv[i] = i + 1;
  }
  *info = 0;
}

void LAPACK_dgetrs_base(char const*, lapack_int const* order,
                        lapack_int const* rhs, double const*,
                        lapack_int const*, lapack_int const*, double*,
                        lapack_int const*, lapack_int* info
#ifdef LAPACK_FORTRAN_STRLEN_END
                        , size_t
#endif
) {
  ++calls;
  flops += 2.0 * *order * *order * static_cast<double>(*rhs);
  *info = 0;
}

uint64_t nullblascalls() { return calls; }

double nullblasflops() { return flops; }

void nullblascall() {
  // Through a pointer the compiler cannot see through, so that the call is
  // made and not inlined, and without a trip of the pointer through memory.
  auto* gemv = &cblas_dgemv;
  asm volatile("" : "+r"(gemv));
  gemv(CblasColMajor, CblasNoTrans, 1, 1, 1.0, nullptr, 1, nullptr, 1, 0.0,
       nullptr, 1);
}
