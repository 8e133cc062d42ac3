// The BLAS and LAPACK prototypes the core uses: CBLAS for dgemm and dgemv
// (column-major), and LAPACK's own header for dgetrf and dgetrs, whose
// macros pass the hidden lengths of the character arguments.
#pragma once

#include <complex>

#ifndef lapack_complex_float
#define lapack_complex_float std::complex<float>
#endif
#ifndef lapack_complex_double
#define lapack_complex_double std::complex<double>
#endif

#include <cblas.h>
#include <lapack.h>
