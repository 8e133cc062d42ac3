// MT19937 (Matsumoto and Nishimura, 1998) with initialisation by array, and
// Box-Muller normals from its words. One stream at a time lives in static
// storage: creating, drawing and deleting obtain no heap storage.
#include "randomstream.h"

#include <cmath>

namespace quorvelrng {

namespace {

constexpr int kStateWords = 624;              // n, the degree of recurrence
constexpr int kShift = 397;                   // m, the middle offset
constexpr uint32_t kMatrixA = 0x9908b0dfu;    // twist matrix row
constexpr uint32_t kUpperMask = 0x80000000u;  // the top bit (w - r = 1)
constexpr uint32_t kLowerMask = 0x7fffffffu;  // the other 31 bits
constexpr double kTwoPi = 6.283185307179586;  // 2 pi in double
constexpr double kTwoToMinus32 = 1.0 / 4294967296.0;

}  // namespace

// StreamState: the generator's 624-word state, the position of the next
// word to hand out, and the count of words handed out since creation.
struct StreamState {
  uint32_t state[kStateWords];
  int next;        // index of the next word in state; kStateWords: refill
  uint64_t words;  // words handed out since creation
  bool live;
};

namespace {

StreamState thestream{};    // the one stream of the layer
uint64_t deletedwords = 0;  // words of the stream deleted last

// seedstate: the generator's single-integer initialisation,
//   x_0 = s,  x_i = 1812433253 (x_{i-1} ^ (x_{i-1} >> 30)) + i.
//  state  out  624 words
//  s      in   the seed
void seedstate(uint32_t* state, uint32_t s) {
  state[0] = s;
  for (int i = 1; i < kStateWords; ++i) {
    const uint32_t prev = state[i - 1];
    state[i] = 1812433253u * (prev ^ (prev >> 30)) + static_cast<uint32_t>(i);
  }
}

// seedstatebyarray: the generator's initialisation by array: the state of
// seedstate(19650218) mixed with the key words, then mixed once more, and
// the first word set to 0x80000000 so that the state is never zero.
//  state      out  624 words
//  key        in   keylength words, keylength >= 1
void seedstatebyarray(uint32_t* state, const uint32_t* key, int keylength) {
  seedstate(state, 19650218u);
  int i = 1;
  int j = 0;
  for (int k = (kStateWords > keylength ? kStateWords : keylength); k > 0;
       --k) {
    const uint32_t prev = state[i - 1];
    state[i] = (state[i] ^ ((prev ^ (prev >> 30)) * 1664525u)) + key[j] +
               static_cast<uint32_t>(j);
    ++i;
    ++j;
    if (i >= kStateWords) {
      state[0] = state[kStateWords - 1];
      i = 1;
    }
    if (j >= keylength) j = 0;
  }
  for (int k = kStateWords - 1; k > 0; --k) {
    const uint32_t prev = state[i - 1];
    state[i] = (state[i] ^ ((prev ^ (prev >> 30)) * 1566083941u)) -
               static_cast<uint32_t>(i);
    ++i;
    if (i >= kStateWords) {
      state[0] = state[kStateWords - 1];
      i = 1;
    }
  }
  state[0] = 0x80000000u;
}

// twistword: one step of the recurrence,
//   x_new = x_far ^ A ((x_k & upper) | (x_{k+1} & lower)).
//  current  in  x_k;  following  in  x_{k+1};  far  in  x_{k+397}
inline uint32_t twistword(uint32_t current, uint32_t following, uint32_t far) {
  const uint32_t y = (current & kUpperMask) | (following & kLowerMask);
  // multiplication by A: shift, and add the row when the low bit is set
  return far ^ (y >> 1) ^ ((0u - (y & 1u)) & kMatrixA);
}

// twist: the next 624 untempered words, in place, in one pass over the
// block (indices past the end wrap to the words already renewed).
//  state  in/out  624 words
void twist(uint32_t* state) {
  int k = 0;
  for (; k < kStateWords - kShift; ++k)
    state[k] = twistword(state[k], state[k + 1], state[k + kShift]);
  for (; k < kStateWords - 1; ++k)
    state[k] =
        twistword(state[k], state[k + 1], state[k + kShift - kStateWords]);
  state[kStateWords - 1] =
      twistword(state[kStateWords - 1], state[0], state[kShift - 1]);
}

// uniform: (word + 0.5) 2^-32. word + 0.5 has at most 33 significant bits,
// so both steps are exact and the result lies in [2^-33, 1 - 2^-33].
inline double uniform(uint32_t word) {
  return (static_cast<double>(word) + 0.5) * kTwoToMinus32;
}

// standardnormal: sqrt(-2 ln u1) sin(2 pi u2), the Box-Muller normal of
// two uniforms in (0, 1).
inline double standardnormal(double u1, double u2) {
  return std::sqrt(-2.0 * std::log(u1)) * std::sin(kTwoPi * u2);
}

// drawword: the stream's next tempered 32-bit word.
//  s  in/out  a live stream
inline uint32_t drawword(StreamState& s) {
  if (s.next >= kStateWords) {
    twist(s.state);
    s.next = 0;
  }
  uint32_t y = s.state[s.next++];
  y ^= y >> 11;
  y ^= (y << 7) & 0x9d2c5680u;
  y ^= (y << 15) & 0xefc60000u;
  y ^= y >> 18;
  ++s.words;
  return y;
}

// startstream: makes thestream live from the given key and hands it out.
//  stream  out  the handle, or nullptr on failure
//  key     in   keylength words
int startstream(VSLStreamStatePtr* stream, const uint32_t* key, int keylength) {
  if (thestream.live) {
    *stream = nullptr;
    return VSL_ERROR_MEM_FAILURE;
  }
  seedstatebyarray(thestream.state, key, keylength);
  thestream.next = kStateWords;  // the first draw refills the block
  thestream.words = 0;
  thestream.live = true;
  *stream = &thestream;
  return VSL_STATUS_OK;
}

// islive: whether `stream` is the handle of the layer's stream while live.
bool islive(VSLStreamStatePtr stream) {
  return stream == &thestream && thestream.live;
}

}  // namespace

int vslNewStream(VSLStreamStatePtr* stream, int brng, uint32_t seed) {
  if (stream == nullptr) return VSL_ERROR_NULL_PTR;
  if (brng != VSL_BRNG_MT19937) {
    *stream = nullptr;
    return VSL_ERROR_BADARGS;
  }
  const uint32_t key[1] = {seed};
  return startstream(stream, key, 1);
}

int newstreamfromkey(VSLStreamStatePtr* stream, const uint32_t* key,
                     int keylength) {
  if (stream == nullptr) return VSL_ERROR_NULL_PTR;
  if (key == nullptr || keylength < 1) {
    *stream = nullptr;
    return VSL_ERROR_BADARGS;
  }
  return startstream(stream, key, keylength);
}

int vdRngGaussian(int method, VSLStreamStatePtr stream, int n, double* r,
                  double mean, double sd) {
  if (method != VSL_RNG_METHOD_GAUSSIAN_BOXMULLER || n < 0)
    return VSL_ERROR_BADARGS;
  if (!islive(stream) || r == nullptr) return VSL_ERROR_NULL_PTR;
  StreamState& s = *stream;
  for (int i = 0; i < n; ++i) {
    const double u1 = uniform(drawword(s));
    const double u2 = uniform(drawword(s));
    r[i] = mean + sd * standardnormal(u1, u2);
  }
  return VSL_STATUS_OK;
}

int vslDeleteStream(VSLStreamStatePtr* stream) {
  if (stream == nullptr || !islive(*stream)) return VSL_ERROR_NULL_PTR;
  deletedwords = thestream.words;
  thestream.live = false;
  *stream = nullptr;
  return VSL_STATUS_OK;
}

uint32_t nextword(VSLStreamStatePtr stream) {
  return islive(stream) ? drawword(*stream) : 0u;
}

double wordtouniform(uint32_t word) { return uniform(word); }

double boxmuller(uint32_t word1, uint32_t word2) {
  return standardnormal(uniform(word1), uniform(word2));
}

uint64_t wordsused(VSLStreamStatePtr stream) {
  return islive(stream) ? stream->words : 0u;
}

uint64_t lastdeletedwords() { return deletedwords; }

}  // namespace quorvelrng
