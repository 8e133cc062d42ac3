#include "boxmuller.h"

#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// With GCC on x86-64 the block of normals is compiled twice, for the base
// instruction set and for AVX2, and the loader picks the AVX2 version
// where the processor has it. Both run the same IEEE operations in the
// same order (AVX2 brings no fused multiply-add, and contraction is off),
// so both give the same bits.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && \
    defined(__ELF__)
#define QUORVEL_WIDE_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define QUORVEL_WIDE_CLONES
#endif

namespace quorvelrng {

namespace {

// scalebysquareroots: z[i] = sqrt(x[i]) * z[i] for i < count, the square
// root correctly rounded as std::sqrt's, two at a time where the
// instruction set has it (std::sqrt itself does not vectorise, as it may
// have to set errno).
//  x      in      count doubles, each >= 0
//  z      in/out  count doubles
//  count  in      count >= 0, even
inline void scalebysquareroots(const double* x, double* z, int count) {
#if defined(__SSE2__)
  for (int i = 0; i < count; i += 2)
    _mm_storeu_pd(z + i, _mm_mul_pd(_mm_sqrt_pd(_mm_loadu_pd(x + i)),
                                    _mm_loadu_pd(z + i)));
#else
  for (int i = 0; i < count; ++i) z[i] = std::sqrt(x[i]) * z[i];
#endif
}

}  // namespace

QUORVEL_WIDE_CLONES
void blockofnormals(const uint32_t* words, double* z) {
  // The pairs apart first, so that each loop after reads one array
  // straight through.
  double first[kBlock];
  double second[kBlock];
  for (int i = 0; i < kBlock; ++i) {
    first[i] = uniform(words[2 * i]);
    second[i] = uniform(words[2 * i + 1]);
  }
  double squaredradius[kBlock];
  for (int i = 0; i < kBlock; ++i)
    squaredradius[i] = -2.0 * lnuniform(first[i]);
  for (int i = 0; i < kBlock; ++i) z[i] = sintwopi(second[i]);
  scalebysquareroots(squaredradius, z, kBlock);
}

}  // namespace quorvelrng
