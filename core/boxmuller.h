// The arithmetic of a Box-Muller normal from two generator words: the
// uniform (word + 0.5) 2^-32, ln u, sin(2 pi u), and a block of normals
// computed at once. Each scalar routine is branch-free and inline, so that
// a loop over a block vectorises (no library calls, no branches on the
// data, no fused multiply-adds: a value computed in a vector lane has the
// same bits as the same value computed alone).
#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace quorvelrng {

// Normals per block. Small enough that a stream deleted part way through a
// block has wasted little, large enough that the vector loops run long.
constexpr int kBlock = 32;
static_assert(kBlock % 2 == 0, "the square roots go two at a time");

// The exact steps below (the uniform, the exponent split, the reduction of
// the sine's argument) need every operation rounded to double.
static_assert(FLT_EVAL_METHOD == 0, "double arithmetic must round to double");

// bitsof, doubleof: the IEEE bits of a double and back.
inline uint64_t bitsof(double x) {
  uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  return bits;
}

inline double doubleof(uint64_t bits) {
  double x;
  std::memcpy(&x, &bits, sizeof x);
  return x;
}

constexpr uint64_t kTwoTo52Bits = 0x4330000000000000u;  // bits of 2^52
constexpr double kTwoTo52 = 4503599627370496.0;         // 2^52
constexpr double kTwoToMinus32 = 1.0 / 4294967296.0;    // 2^-32

// uniform: (word + 0.5) 2^-32, in [2^-33, 1 - 2^-33].
//  word  in  a generator word
// Exact: the double with bits 2^52's | word is 2^52 + word, from which
// 2^52 - 0.5 (a double) leaves word + 0.5 (33 significant bits at most);
// the scaling by 2^-32 is exact. (A plain conversion of an unsigned word
// would not vectorise.)
inline double uniform(uint32_t word) {
  return (doubleof(kTwoTo52Bits | word) - (kTwoTo52 - 0.5)) * kTwoToMinus32;
}

// Coefficients of Q(z) ~ (2 atanh(sqrt z) / sqrt z - 2) / z, whose Taylor
// series is 2/3 + 2/5 z + 2/7 z^2 + ..., on 0 <= z <= 0.0294373 (the range
// of z = s^2 below): degree 6, by Chebyshev interpolation (near-minimax),
// computed with mpmath.chebyfit at 60 digits in a scratch script and
// rounded to double. The rounded polynomial's error, weighted by its
// share z/2 of ln(1 + f), is at most 4.7e-18.
constexpr double kLogQ0 = 0.666666666666667;
constexpr double kLogQ1 = 0.39999999999899505;
constexpr double kLogQ2 = 0.28571428625975764;
constexpr double kLogQ3 = 0.22222211134749734;
constexpr double kLogQ4 = 0.18182889128565508;
constexpr double kLogQ5 = 0.15331721490738642;
constexpr double kLogQ6 = 0.14616451042434167;
// ln 2 = kLn2Hi + kLn2Lo, kLn2Hi with 32 significant bits so that e kLn2Hi
// is exact for every exponent e here; the remainder of kLn2Lo is 1.3e-27.
constexpr double kLn2Hi = 0.6931471806019545;
constexpr double kLn2Lo = -4.2009150726810846e-11;
// Bits of the double nearest sqrt(1/2), and of 1.
constexpr uint64_t kSqrtHalfBits = 0x3fe6a09e667f3bcdu;
constexpr uint64_t kOneBits = 0x3ff0000000000000u;
constexpr uint64_t kMantissaMask = 0x000fffffffffffffu;

// lnuniform: ln u.
//  u  in  a normal double in (0, 1]; here u in [2^-33, 1 - 2^-33]
// Method: u = 2^e g with g = 1 + f in [sqrt(1/2), sqrt(2)), by integer
// operations on the bits of u; s = f / (2 + f), so that
//   ln g = 2 atanh(s) = f - f^2/2 + s (f^2/2 + R),   R = z Q(z), z = s^2,
// and ln u = e ln 2 + ln g, with the small terms summed first.
// Accuracy: within 1 ulp of ln u for every uniform of the stream (largest
// error over all 2^32 words, against a long double logarithm: 0.86 ulp).
// The polynomial's share of the error is below 0.05 ulp; the rest is the
// rounding of the few operations after it.
inline double lnuniform(double u) {
  // Adding 1's bits minus sqrt(1/2)'s carries into the exponent field
  // exactly when the mantissa of u is at least that of sqrt(1/2).
  const uint64_t shifted = bitsof(u) + (kOneBits - kSqrtHalfBits);
  // e as a double without an integer conversion: 2^52 + (e + 1023) is exact.
  const double e =
      doubleof(kTwoTo52Bits | (shifted >> 52)) - (kTwoTo52 + 1023.0);
  const double g = doubleof((shifted & kMantissaMask) + kSqrtHalfBits);
  const double f = g - 1.0;  // exact (Sterbenz)
  const double halfsquare = 0.5 * f * f;
  const double s = f / (2.0 + f);
  const double z = s * s;
  const double z2 = z * z;
  const double z4 = z2 * z2;
  const double q = ((kLogQ0 + z * kLogQ1) + z2 * (kLogQ2 + z * kLogQ3)) +
                   z4 * ((kLogQ4 + z * kLogQ5) + z2 * kLogQ6);
  const double r = z * q;
  return e * kLn2Hi - ((halfsquare - (s * (halfsquare + r) + e * kLn2Lo)) - f);
}

// Coefficients of S(z) ~ (sin(sqrt z) - sqrt z) / z^(3/2), Taylor series
// -1/3! + z/5! - z^2/7! + ..., and of C(z) ~ (cos(sqrt z) - 1 + z/2) / z^2,
// Taylor series 1/4! - z/6! + z^2/8! - ..., both on 0 <= z <= (pi/4)^2:
// degree 5 each (sine of degree 13, cosine of degree 14), by Chebyshev
// interpolation (near-minimax), computed with mpmath.chebyfit at 60 digits
// in a scratch script and rounded to double. Weighted by their shares
// z of sin y / y and z^2 / cos y of cos y, the rounded polynomials' errors
// are at most 1.9e-17 and 1.3e-18.
constexpr double kSinS0 = -0.16666666666666666;
constexpr double kSinS1 = 0.008333333333330948;
constexpr double kSinS2 = -0.00019841269836758574;
constexpr double kSinS3 = 2.755731610255244e-06;
constexpr double kSinS4 = -2.5051131845003624e-08;
constexpr double kSinS5 = 1.5918129294866608e-10;
constexpr double kCosC0 = 0.041666666666666664;
constexpr double kCosC1 = -0.0013888888888887398;
constexpr double kCosC2 = 2.480158729876569e-05;
constexpr double kCosC3 = -2.7557317271729793e-07;
constexpr double kCosC4 = 2.08761462684032e-09;
constexpr double kCosC5 = -1.1382632425521717e-11;
// 2 pi = kTwoPiHi + kTwoPiLo, kTwoPiHi with 22 significant bits so that
// r kTwoPiHi is exact for every r below (30 significant bits at most); the
// remainder of kTwoPiLo is 4.2e-23.
constexpr double kTwoPiHi = 6.283185958862305;
constexpr double kTwoPiLo = -6.516827182105748e-07;
// 1.5 * 2^52: adding it to a value in [0, 2^51) rounds that value to an
// integer k, and leaves k in the low bits of the sum.
constexpr double kRoundingShift = 6755399441055744.0;

// sintwopi: sin(2 pi u).
//  u  in  a uniform of the stream, (word + 0.5) 2^-32, in (0, 1)
// Method: k = the integer nearest 4u (never a tie), r = u - k/4 in
// [-1/8, 1/8], exact, a multiple of 2^-33 with at most 30 significant
// bits; y = 2 pi r in [-pi/4, pi/4] as yhi + ylo, yhi exact; then
// sin(2 pi u) = sin y, cos y, -sin y, -cos y for k mod 4 = 0, 1, 2, 3, with
//   sin y = y + y z S(z),   cos y = 1 - z/2 + z^2 C(z),   z = y^2,
// and the larger terms added last. Both are computed and one is picked by
// a bit mask, so that no branch depends on the data.
// Accuracy: within 1.5 ulp of sin(2 pi u), relative to its value, for
// every uniform of the stream, also near the zeros at u = 1/2 and u -> 0, 1,
// where the exact reduction keeps every digit (largest error over all 2^32
// words, against long double sin and cos of the same exact reduction:
// 1.11 ulp, in the cosine quadrants, from the rounding of y and z).
inline double sintwopi(double u) {
  const double shifted = 4.0 * u + kRoundingShift;
  const uint64_t quadrant = bitsof(shifted);  // k in the low bits
  const double k = shifted - kRoundingShift;
  const double r = u - 0.25 * k;  // exact (Sterbenz for k >= 1)
  const double yhi = r * kTwoPiHi;
  const double ylo = r * kTwoPiLo;
  const double y = yhi + ylo;
  const double z = y * y;
  const double z2 = z * z;
  const double z4 = z2 * z2;
  const double sinpoly = ((kSinS0 + z * kSinS1) + z2 * (kSinS2 + z * kSinS3)) +
                         z4 * (kSinS4 + z * kSinS5);
  const double sine = yhi + (ylo + y * z * sinpoly);
  const double cospoly = ((kCosC0 + z * kCosC1) + z2 * (kCosC2 + z * kCosC3)) +
                         z4 * (kCosC4 + z * kCosC5);
  const double halfz = 0.5 * z;
  const double w = 1.0 - halfz;
  // (1 - w) - halfz recovers the rounding error of w
  const double cosine = w + (((1.0 - w) - halfz) + z2 * cospoly);
  const uint64_t pickcosine = 0u - (quadrant & 1u);  // all ones for odd k
  const uint64_t negate = (quadrant & 2u) << 62;     // sign bit for k = 2, 3
  return doubleof(((bitsof(sine) & ~pickcosine) |
                   (bitsof(cosine) & pickcosine)) ^
                  negate);
}

// radiusof: sqrt(-2 ln u1), the Box-Muller radius of a generator word.
inline double radiusof(uint32_t word) {
  return std::sqrt(-2.0 * lnuniform(uniform(word)));
}

// sineof: sin(2 pi u2), the Box-Muller sine of a generator word.
inline double sineof(uint32_t word) { return sintwopi(uniform(word)); }

// blockofnormals: z[i] = sqrt(-2 ln u1_i) sin(2 pi u2_i) for i < kBlock,
// u1_i and u2_i the uniforms of words[2i] and words[2i + 1]; bit for bit
// radiusof(words[2i]) * sineof(words[2i + 1]).
//  words  in   2 kBlock generator words
//  z      out  kBlock standard normals
void blockofnormals(const uint32_t* words, double* z);

}  // namespace quorvelrng
