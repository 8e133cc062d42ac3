// Arithmetic rules of the host call that need no host: the mode conversion,
// the dimension range and the element counts in 64-bit arithmetic. Kept
// apart from the host entry so that they can be tested on their own.
#pragma once

#include <cstdint>

// modefromscalar: the 32-bit mode for the scalar value of the mode input.
//
//  value  in  the scalar as a double (any value, NaN and +-inf included)
//
// Returns value truncated toward zero when the truncation lies in
// -2147483648 ... 2147483647, and -2147483648 for NaN and for every value
// whose truncation lies outside that range. Never performs an out-of-range
// floating-point to integer conversion.
int32_t modefromscalar(double value);

// dimensionfits: whether a host row or column count can serve as one of
// the dimensions nobs, nstate, nperiod (1 ... 2147483647).
//
//  count  in  the host's count, widened to 64 bits
bool dimensionfits(uint64_t count);

// countproduct: the product of nfactors counts, or whether it overflows.
//
//  factors   in   nfactors counts, each any 64-bit value
//  nfactors  in   number of factors, >= 1
//  product   out  the product when it fits in 64 bits, else unspecified
//
// Returns false when the product exceeds 2^64 - 1. A product that does not
// fit exceeds the element count of every array the host can hold.
bool countproduct(const uint64_t* factors, int nfactors, uint64_t* product);

// workingbytes: the approximate byte size of the smoother's working storage
// for one call, as a double so that it cannot overflow (for messages only).
//
//  nobs, nstate, nperiod  in  p, m, N, each >= 1
double workingbytes(int32_t nobs, int32_t nstate, int32_t nperiod);
