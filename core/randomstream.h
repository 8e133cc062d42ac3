// Random-stream layer: MT19937 streams and Box-Muller normals, under the
// names and argument lists of the vector-statistics interface that the
// smoother was written against. Kept in a namespace of our own so that it
// can never clash with a vendor library linked into the same process.
#pragma once

#include <cstdint>

namespace quorvelrng {

struct StreamState;                      // defined in randomstream.cpp
using VSLStreamStatePtr = StreamState*;

constexpr int VSL_BRNG_MT19937 = 0x800000;
constexpr int VSL_RNG_METHOD_GAUSSIAN_BOXMULLER = 0;

constexpr int VSL_STATUS_OK = 0;
constexpr int VSL_ERROR_BADARGS = -3;          // unknown generator or method, bad n
constexpr int VSL_ERROR_NULL_PTR = -2;         // no stream
constexpr int VSL_ERROR_MEM_FAILURE = -4;      // no room for another stream

// The layer holds one stream at a time, in static storage (the smoother
// creates and deletes one per call and is not reentrant), so creating a
// stream obtains no heap storage.

// vslNewStream: creates an MT19937 stream whose state is set by the
// generator's initialisation by array with the one-word key (seed), and
// writes its handle to *stream. brng must be VSL_BRNG_MT19937. On failure
// *stream is set to nullptr and a negative status is returned
// (VSL_ERROR_MEM_FAILURE while another stream is live). The state is set at
// the stream's first draw, so a stream deleted unused costs next to
// nothing.
int vslNewStream(VSLStreamStatePtr* stream, int brng, uint32_t seed);

// vdRngGaussian: writes n normals mean + sd * sqrt(-2 ln u1) sin(2 pi u2) to
// r[0..n-1], each from the stream's next two uniforms u1, u2 in (0, 1);
// nothing is carried between calls, so n normals use exactly 2n uniforms.
// (The layer computes normals ahead in blocks and keeps the words they
// came from until handed out, which no caller can observe: batches of any
// sizes, with or without nextword between them, give the same words and
// normals in the same order.)
// method must be VSL_RNG_METHOD_GAUSSIAN_BOXMULLER. n = 0 draws nothing.
// A bad method or n < 0 gives VSL_ERROR_BADARGS, a null or deleted stream
// or a null r VSL_ERROR_NULL_PTR; r is then left untouched.
int vdRngGaussian(int method, VSLStreamStatePtr stream, int n, double* r,
                  double mean, double sd);

// vslDeleteStream: releases *stream and sets it to nullptr. A null or
// already deleted handle gives VSL_ERROR_NULL_PTR.
int vslDeleteStream(VSLStreamStatePtr* stream);

// Aids for tests and benchmarks.
// newstreamfromkey: vslNewStream's MT19937 stream, initialised by array with
// key[0..keylength-1] (keylength >= 1, else VSL_ERROR_BADARGS).
int newstreamfromkey(VSLStreamStatePtr* stream, const uint32_t* key,
                     int keylength);
// nextword: the stream's next 32-bit generator word (0 for a stream that is
// not live).
uint32_t nextword(VSLStreamStatePtr stream);
// wordtouniform: the uniform in (0, 1) that a generator word becomes,
// (word + 0.5) * 2^-32.
double wordtouniform(uint32_t word);
// boxmuller: the standard normal that vdRngGaussian makes of two successive
// generator words, sqrt(-2 ln u1) sin(2 pi u2) with ui = wordtouniform(wordi),
// bit for bit.
double boxmuller(uint32_t word1, uint32_t word2);
// lnuniformofword, sintwopiofword: the layer's own ln u and sin(2 pi u) for
// u = wordtouniform(word), as boxmuller uses them: ln u within 1 ulp,
// sin(2 pi u) within 1.5 ulp of its value, also near its zeros.
double lnuniformofword(uint32_t word);
double sintwopiofword(uint32_t word);
// wordsused: generator words the stream has handed out since its creation,
// 2 per normal and 1 per nextword (0 for a stream that is not live).
uint64_t wordsused(VSLStreamStatePtr stream);
// lastdeletedwords: wordsused() of the stream most recently deleted.
uint64_t lastdeletedwords();

}  // namespace quorvelrng
