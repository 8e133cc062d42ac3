// Dense linear algebra in long double for the reference computations of
// the tests. Plain loops, no BLAS or LAPACK: the oracle must not share a
// single line of arithmetic with the code it checks.
//
// Every matrix is column-major with an explicit leading dimension.
#pragma once

namespace oracle {

using real = long double;

// matmul: C := op(A) op(B).
//
//  transa, transb  in  'N' (as stored) or 'T' (transposed)
//  rows, cols      in  shape of C; inner is the shared dimension
//  a   in  op(A) is rows x inner; A itself rows x inner ('N') or
//          inner x rows ('T'), leading dimension lda
//  b   in  op(B) is inner x cols, leading dimension ldb
//  c   out rows x cols, leading dimension ldc; must not overlap a or b
void matmul(char transa, char transb, int rows, int cols, int inner,
            const real* a, int lda, const real* b, int ldb, real* c, int ldc);

// cholesky: A = L L' for a symmetric positive definite A.
//
//  n    in      order of A
//  a    in/out  n x n (leading dimension lda); only the lower triangle is
//               read, and it is overwritten by L; the strict upper
//               triangle is set to zero
// Throws std::runtime_error when a pivot is not positive.
void cholesky(int n, real* a, int lda);

// solvelower: B := L^-1 B.
//
//  n, nrhs  in      order of L, columns of B
//  l        in      n x n lower triangular (leading dimension ldl)
//  b        in/out  n x nrhs (leading dimension ldb)
void solvelower(int n, int nrhs, const real* l, int ldl, real* b, int ldb);

// solvelowertrans: B := L'^-1 B, same arguments as solvelower.
void solvelowertrans(int n, int nrhs, const real* l, int ldl, real* b,
                     int ldb);

// logdetcholesky: ln det A = 2 sum ln l_ii from the factor of cholesky.
//
//  n  in  order
//  l  in  n x n lower triangular factor (leading dimension ldl)
real logdetcholesky(int n, const real* l, int ldl);

}  // namespace oracle
