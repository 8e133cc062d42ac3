// Do-nothing stand-ins for the four BLAS and LAPACK routines the smoother
// calls. Linked into a program, they take the place of the library's, so
// that a call's time is the time of the smoother's own code (storage
// requests, copies, fills, the random stream) plus one empty call per
// routine call.
#pragma once

#include <cstdint>

// nullblascalls: how many stand-in calls have been made in this process.
uint64_t nullblascalls();

// nullblasflops: the operations those calls would have done, counted as
// callflops.cpp counts them (2 a b k per product, (2/3) n^3 per LU
// factorisation, 2 n^2 per right-hand side of a solve).
double nullblasflops();

// nullblascall: one empty call through the dgemv stand-in, made so that
// the compiler cannot see it is empty; for timing the cost of a stand-in.
void nullblascall();
