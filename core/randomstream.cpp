// MT19937 (Matsumoto and Nishimura, 1998) with initialisation by array, and
// Box-Muller normals from its words. One stream at a time lives in static
// storage: creating, drawing and deleting obtain no heap storage.
//
// Cost. Creating a stream only records its seed; the generator state is
// set at the first draw, so a call that never draws pays next to nothing.
// Normals are made a block at a time: the block's words first, then
// branch-free loops for the logarithm and the sine over the whole block,
// which the compiler vectorises (no library calls, no branches on the data,
// no fused multiply-adds, so a value computed in a vector lane has the same
// bits as the same value computed alone). A batch takes its normals from
// the block in order and the block is renewed when used up; the block's
// words that have not been handed out stay in the stream, ahead of the
// generator, so the stream hands out exactly the same sequence of words
// and normals as one that made each normal when asked: normal k is always
// the Box-Muller normal of words 2k and 2k + 1 after the last word taken
// alone, whatever the batch sizes.
#include "randomstream.h"

#include "boxmuller.h"

#include <cfloat>
#include <cmath>
#include <cstring>

namespace quorvelrng {

namespace {

constexpr int kStateWords = 624;              // n, the degree of recurrence
constexpr int kShift = 397;                   // m, the middle offset
constexpr uint32_t kMatrixA = 0x9908b0dfu;    // twist matrix row
constexpr uint32_t kUpperMask = 0x80000000u;  // the top bit (w - r = 1)
constexpr uint32_t kLowerMask = 0x7fffffffu;  // the other 31 bits


// GeneratorState: 624 words of MT19937 state.
struct GeneratorState {
  uint32_t word[kStateWords];
};

// singleintegerstate: the generator's single-integer initialisation,
//   x_0 = s,  x_i = 1812433253 (x_{i-1} ^ (x_{i-1} >> 30)) + i.
//  s  in  the seed
// Returns the 624 words.
constexpr GeneratorState singleintegerstate(uint32_t s) {
  GeneratorState state{};
  state.word[0] = s;
  for (int i = 1; i < kStateWords; ++i) {
    const uint32_t prev = state.word[i - 1];
    state.word[i] =
        1812433253u * (prev ^ (prev >> 30)) + static_cast<uint32_t>(i);
  }
  return state;
}

// The state that initialisation by array starts from, the single-integer
// initialisation of 19650218: a constant, computed at compile time.
constexpr GeneratorState kByArrayStart = singleintegerstate(19650218u);

}  // namespace

// StreamState: the generator (624 words of state, the index of its next
// word, and the seed that sets the state at the first draw while `seeded`
// is false), and the current block: 2 kBlock words taken from the
// generator, of which [blocknext, blockend) are not handed out yet, and
// the normals of its word pairs, normals[i] from words[2i] and
// words[2i + 1]. The block's words come before the generator's next word.
struct StreamState {
  uint32_t state[kStateWords];
  int next;       // index of the next word in state; kStateWords: refill
  uint32_t seed;  // the one-word key of a stream not yet seeded
  bool seeded;    // whether state holds the generator's state
  bool live;
  uint64_t handedout;  // words handed out since creation
  uint32_t blockwords[2 * kBlock];
  double blocknormals[kBlock];
  int blocknext;  // index of the block's next word to hand out
  int blockend;   // words held in the block, 0 or 2 kBlock
};

namespace {

StreamState thestream{};    // the one stream of the layer
uint64_t deletedwords = 0;  // words of the stream deleted last

// seedstatebyarray: the generator's initialisation by array: the state of
// singleintegerstate(19650218) mixed with the key words, then mixed once
// more, and the first word set to 0x80000000 so that the state is never
// zero.
//  state      out  624 words
//  key        in   keylength words, keylength >= 1
void seedstatebyarray(uint32_t* state, const uint32_t* key, int keylength) {
  std::memcpy(state, kByArrayStart.word, sizeof kByArrayStart.word);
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

// refill: renews the generator's 624 words; a stream that has not drawn
// yet is first seeded by array with its one-word key.
//  s  in/out  a live stream whose generator words are used up
void refill(StreamState& s) {
  if (!s.seeded) {
    seedstatebyarray(s.state, &s.seed, 1);
    s.seeded = true;
  }
  twist(s.state);
  s.next = 0;
}

// temper: the generator's output transformation of one state word.
inline uint32_t temper(uint32_t y) {
  y ^= y >> 11;
  y ^= (y << 7) & 0x9d2c5680u;
  y ^= (y << 15) & 0xefc60000u;
  y ^= y >> 18;
  return y;
}

// generatorwords: the generator's next `count` tempered words, in order.
//  s      in/out  a live stream
//  count  in      count >= 0
//  out    out     count words
void generatorwords(StreamState& s, int count, uint32_t* out) {
  while (count > 0) {
    if (s.next >= kStateWords) refill(s);
    const int available = kStateWords - s.next;
    const int chunk = count < available ? count : available;
    const uint32_t* from = s.state + s.next;
    for (int i = 0; i < chunk; ++i) out[i] = temper(from[i]);
    s.next += chunk;
    out += chunk;
    count -= chunk;
  }
}

// renewblock: a new block that starts with the old block's words not yet
// handed out and continues with the generator's next words, and its
// normals.
//  s  in/out  a live stream
void renewblock(StreamState& s) {
  const int kept = s.blockend - s.blocknext;
  std::memmove(s.blockwords, s.blockwords + s.blocknext,
               sizeof(uint32_t) * static_cast<size_t>(kept));
  generatorwords(s, 2 * kBlock - kept, s.blockwords + kept);
  blockofnormals(s.blockwords, s.blocknormals);
  s.blocknext = 0;
  s.blockend = 2 * kBlock;
}

// startstream: makes thestream live, either waiting for its one-word key
// `seed` (key == nullptr) or seeded now by array with key[0..keylength-1],
// and hands it out.
//  stream  out  the handle, or nullptr on failure
int startstream(VSLStreamStatePtr* stream, uint32_t seed, const uint32_t* key,
                int keylength) {
  if (thestream.live) {
    *stream = nullptr;
    return VSL_ERROR_MEM_FAILURE;
  }
  if (key != nullptr) seedstatebyarray(thestream.state, key, keylength);
  thestream.seed = seed;
  thestream.seeded = key != nullptr;
  thestream.next = kStateWords;  // the first draw seeds (if need be), twists
  thestream.handedout = 0;
  thestream.blocknext = 0;
  thestream.blockend = 0;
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
  return startstream(stream, seed, nullptr, 1);
}

int newstreamfromkey(VSLStreamStatePtr* stream, const uint32_t* key,
                     int keylength) {
  if (stream == nullptr) return VSL_ERROR_NULL_PTR;
  if (key == nullptr || keylength < 1) {
    *stream = nullptr;
    return VSL_ERROR_BADARGS;
  }
  return startstream(stream, 0u, key, keylength);
}

int vdRngGaussian(int method, VSLStreamStatePtr stream, int n, double* r,
                  double mean, double sd) {
  if (method != VSL_RNG_METHOD_GAUSSIAN_BOXMULLER || n < 0)
    return VSL_ERROR_BADARGS;
  if (!islive(stream) || r == nullptr) return VSL_ERROR_NULL_PTR;
  StreamState& s = *stream;
  int done = 0;
  while (done < n) {
    // A word taken alone (nextword) leaves the block's pairs out of step:
    // renew it so that its first pair is the stream's next two words.
    if (s.blocknext == s.blockend || (s.blocknext & 1) != 0) renewblock(s);
    const double* z = s.blocknormals + s.blocknext / 2;
    const int available = (s.blockend - s.blocknext) / 2;
    const int take = n - done < available ? n - done : available;
    for (int i = 0; i < take; ++i) r[done + i] = mean + sd * z[i];
    s.blocknext += 2 * take;
    s.handedout += 2 * static_cast<uint64_t>(take);
    done += take;
  }
  return VSL_STATUS_OK;
}

int vslDeleteStream(VSLStreamStatePtr* stream) {
  if (stream == nullptr || !islive(*stream)) return VSL_ERROR_NULL_PTR;
  deletedwords = thestream.handedout;
  thestream.live = false;
  *stream = nullptr;
  return VSL_STATUS_OK;
}

uint32_t nextword(VSLStreamStatePtr stream) {
  if (!islive(stream)) return 0u;
  StreamState& s = *stream;
  uint32_t word;
  if (s.blocknext < s.blockend)
    word = s.blockwords[s.blocknext++];
  else
    generatorwords(s, 1, &word);
  ++s.handedout;
  return word;
}

double wordtouniform(uint32_t word) { return uniform(word); }

double boxmuller(uint32_t word1, uint32_t word2) {
  return radiusof(word1) * sineof(word2);
}

double lnuniformofword(uint32_t word) { return lnuniform(uniform(word)); }

double sintwopiofword(uint32_t word) { return sintwopi(uniform(word)); }

uint64_t wordsused(VSLStreamStatePtr stream) {
  return islive(stream) ? stream->handedout : 0u;
}

uint64_t lastdeletedwords() { return deletedwords; }

}  // namespace quorvelrng
