// The random-stream layer: MT19937 words against independent reference
// outputs, streams that leave no trace once deleted, the word-to-uniform
// conversion at its extremes, the accuracy of the layer's own logarithm and
// sine against long double, Box-Muller on chosen words, words and normals
// interleaved as one sequence, the status codes, the word count per
// normal, and the moments of a long run of normals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "randomstream.h"

namespace {

using namespace quorvelrng;

// StreamTest: deletes any stream a test leaves live, so that one failing
// test cannot block the single stream slot for the others.
class StreamTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (stream != nullptr) vslDeleteStream(&stream);
  }
  VSLStreamStatePtr stream = nullptr;
};

// A handle value that is neither null nor the layer's stream.
VSLStreamStatePtr bogushandle() {
  static int somewhere;
  return reinterpret_cast<VSLStreamStatePtr>(&somewhere);
}

// firstwords: the first `count` words of the stream of a one-word key.
std::vector<uint32_t> firstwords(uint32_t seed, int count) {
  VSLStreamStatePtr s = nullptr;
  EXPECT_EQ(vslNewStream(&s, VSL_BRNG_MT19937, seed), VSL_STATUS_OK);
  std::vector<uint32_t> words(count);
  for (auto& w : words) w = nextword(s);
  EXPECT_EQ(vslDeleteStream(&s), VSL_STATUS_OK);
  return words;
}

TEST_F(StreamTest, FourWordKeyGivesTheAuthorsReferenceOutput) {
  // The authors' reference output for init_by_array({0x123, 0x234, 0x345,
  // 0x456}): outputs 1-5, 624-626 (across the first refill) and 1000.
  const uint32_t key[4] = {0x123, 0x234, 0x345, 0x456};
  ASSERT_EQ(newstreamfromkey(&stream, key, 4), VSL_STATUS_OK);
  std::vector<uint32_t> words(1000);
  for (auto& w : words) w = nextword(stream);
  const uint32_t first[5] = {1067595299u, 955945823u, 477289528u, 4107218783u,
                             4228976476u};
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(words[i], first[i]) << "output " << i + 1;
  EXPECT_EQ(words[623], 144400272u);
  EXPECT_EQ(words[624], 3768408841u);
  EXPECT_EQ(words[625], 782634401u);
  EXPECT_EQ(words[999], 3460025646u);
}

TEST_F(StreamTest, OneWordSeedIsInitialisationByArray) {
  // Seeding by array with key {s}, not the single-integer initialisation:
  // init_genrand(12345) would start with 3992670690.
  const std::vector<uint32_t> words = firstwords(12345u, 3);
  EXPECT_EQ(words[0], 1789368711u);
  EXPECT_EQ(words[1], 3146859322u);
  EXPECT_EQ(words[2], 43676229u);
  EXPECT_NE(words[0], 3992670690u);
}

TEST_F(StreamTest, DeletedStreamsLeaveNoTrace) {
  // Whatever the stream before it did (nothing, a few words, normals made
  // ahead past what was taken, a key of its own, the same seed), a new
  // stream of seed 12345 starts with the published words of key {12345}.
  struct Case {
    const char* what;
    uint32_t seed;
    int words;    // taken with nextword
    int normals;  // taken with vdRngGaussian
    bool fourwordkey;
  };
  const Case cases[] = {
      {"created and deleted unused", 777u, 0, 0, false},
      {"a few words", 777u, 5, 0, false},
      {"a few normals", 777u, 0, 3, false},
      {"normals past the first refill", 777u, 1, 700, false},
      {"a four-word key, unused", 0u, 0, 0, true},
      {"the same seed, used", 12345u, 2, 50, false},
  };
  const uint32_t key[4] = {0x123, 0x234, 0x345, 0x456};
  std::vector<double> r(700);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.fourwordkey)
      ASSERT_EQ(newstreamfromkey(&stream, key, 4), VSL_STATUS_OK);
    else
      ASSERT_EQ(vslNewStream(&stream, VSL_BRNG_MT19937, c.seed), VSL_STATUS_OK);
    for (int i = 0; i < c.words; ++i) nextword(stream);
    ASSERT_EQ(vdRngGaussian(VSL_RNG_METHOD_GAUSSIAN_BOXMULLER, stream,
                            c.normals, r.data(), 0.0, 1.0),
              VSL_STATUS_OK);
    ASSERT_EQ(vslDeleteStream(&stream), VSL_STATUS_OK);
    EXPECT_EQ(lastdeletedwords(), uint64_t(c.words) + 2u * c.normals);

    ASSERT_EQ(vslNewStream(&stream, VSL_BRNG_MT19937, 12345u), VSL_STATUS_OK);
    EXPECT_EQ(wordsused(stream), 0u);
    EXPECT_EQ(nextword(stream), 1789368711u);
    EXPECT_EQ(nextword(stream), 3146859322u);
    EXPECT_EQ(nextword(stream), 43676229u);
    ASSERT_EQ(vslDeleteStream(&stream), VSL_STATUS_OK);
  }
}

TEST_F(StreamTest, WordsAndNormalsInterleaveAsOneSequence) {
  // Words taken alone and batches of normals of many sizes, against the
  // plain word sequence of the same seed: a word step hands out the next
  // word, a batch of n the Box-Muller normals of the next 2n words, u1
  // first, whatever came before (odd word positions, batches that end
  // inside or cross the layer's blocks and the generator's 624-word
  // refills). Bit for bit: the layer's vector loops against boxmuller's
  // evaluation of one normal at a time.
  struct Step {
    int normals;  // a batch of this many normals, unless `word`
    bool word;    // one word alone
    double mean, sd;
  };
  const Step steps[] = {
      {3, false, 0.0, 1.0},  {0, true, 0.0, 1.0},   {5, false, 0.0, 1.0},
      {0, true, 0.0, 1.0},   {0, true, 0.0, 1.0},   {40, false, 0.0, 1.0},
      {0, true, 0.0, 1.0},   {1, false, -3.0, 0.5}, {300, false, 0.0, 1.0},
      {0, false, 0.0, 1.0},  {0, true, 0.0, 1.0},   {29, false, 10.0, 2.0},
      {64, false, 0.0, 1.0}, {0, true, 0.0, 1.0},   {500, false, 0.0, 1.0},
  };
  const uint32_t seed = 4242u;
  const std::vector<uint32_t> words = firstwords(seed, 4000);
  ASSERT_EQ(vslNewStream(&stream, VSL_BRNG_MT19937, seed), VSL_STATUS_OK);
  size_t position = 0;
  std::vector<double> r(500);
  int index = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(testing::Message() << "step " << index++);
    if (step.word) {
      EXPECT_EQ(nextword(stream), words[position]);
      position += 1;
    } else {
      ASSERT_EQ(vdRngGaussian(VSL_RNG_METHOD_GAUSSIAN_BOXMULLER, stream,
                              step.normals, r.data(), step.mean, step.sd),
                VSL_STATUS_OK);
      for (int i = 0; i < step.normals; ++i) {
        const double z =
            boxmuller(words[position + 2 * i], words[position + 2 * i + 1]);
        ASSERT_EQ(r[i], step.mean + step.sd * z) << "normal " << i;
      }
      position += 2 * size_t(step.normals);
    }
    ASSERT_EQ(wordsused(stream), position);
  }
  ASSERT_LE(position, words.size());
}

TEST(WordToUniform, StaysInsideTheOpenIntervalAtTheExtremeWords) {
  const double lowest = wordtouniform(0u);
  const double highest = wordtouniform(0xffffffffu);
  // (0 + 0.5) 2^-32 and (2^32 - 1 + 0.5) 2^-32 are both exact doubles.
  EXPECT_EQ(lowest, std::ldexp(1.0, -33));
  EXPECT_EQ(highest, 1.0 - std::ldexp(1.0, -33));
  EXPECT_GT(lowest, 0.0);
  EXPECT_LT(highest, 1.0);
  // Neighbouring words stay distinct at the top of the range.
  EXPECT_LT(wordtouniform(0xfffffffeu), highest);
  EXPECT_EQ(wordtouniform(0x80000000u), 0.5 + std::ldexp(1.0, -33));
  // Both extremes give finite normals: -2 ln u1 is 66 ln 2 at the bottom
  // and about 2^-32 at the top.
  for (uint32_t w1 : {0u, 0xffffffffu})
    for (uint32_t w2 : {0u, 0x40000000u, 0xffffffffu})
      EXPECT_TRUE(std::isfinite(boxmuller(w1, w2))) << w1 << " " << w2;
  EXPECT_NEAR(boxmuller(0u, 0x40000000u), std::sqrt(66.0 * std::log(2.0)),
              1e-8);
  EXPECT_GT(boxmuller(0xffffffffu, 0x40000000u), 0.0);
}

// ulpat: the spacing of doubles at v, 2^(e - 53) for |v| in [2^(e-1), 2^e).
long double ulpat(long double v) {
  int e = 0;
  std::frexp(v, &e);
  return std::ldexp(1.0L, e - 53);
}

// sintwopiexact: sin(2 pi u) for u = (word + 0.5) 2^-32 in long double,
// through the exact reduction u = k/4 + r (every step exact in long
// double's 64-bit mantissa), so that the value keeps its relative accuracy
// near the zeros too.
long double sintwopiexact(uint32_t word) {
  const long double u = (word + 0.5L) / 4294967296.0L;
  const long double k = std::nearbyint(4.0L * u);
  const long double y = 6.283185307179586476925286766559L * (u - k / 4.0L);
  switch (static_cast<int>(k) & 3) {
    case 0:
      return std::sin(y);
    case 1:
      return std::cos(y);
    case 2:
      return -std::sin(y);
    default:
      return -std::cos(y);
  }
}

// accuracywords: dense sweeps of 4096 words around the extreme words 0,
// 1, 2^31, 2^32 - 2, 2^32 - 1, the quadrant boundaries u = 1/4, 1/2, 3/4
// and the points u = 1/8, 3/8, 5/8, 7/8 where the sine's reduction changes
// quadrant; then 300000 words from an independent generator.
std::vector<uint32_t> accuracywords() {
  std::vector<uint32_t> words;
  const uint32_t centres[] = {1u << 29, 1u << 30, 3u << 29, 1u << 31,
                              5u << 29, 3u << 30, 7u << 29};
  for (uint32_t i = 0; i < 4096; ++i) {
    words.push_back(i);                // from 0 and 1 up
    words.push_back(0xffffffffu - i);  // from 2^32 - 1 and 2^32 - 2 down
    for (uint32_t c : centres) words.push_back(c - 2048u + i);
  }
  std::mt19937_64 other(20240611u);
  for (int i = 0; i < 300000; ++i) words.push_back(uint32_t(other() >> 32));
  return words;
}

TEST(UniformLogAndSine, WithinTheirStatedUlps) {
  // The layer states ln u within 1 ulp and sin(2 pi u) within 1.5 ulp of
  // the value (relative also near the zeros of the sine), for every
  // uniform of the stream; over all 2^32 words the largest errors are
  // 0.86 and 1.11 ulp. Here against long double log, and against long
  // double sin and cos after the exact reduction; and, without the
  // reduction, sin(2 pi u) in long double to within 2^-52 absolute.
  long double worstlog = 0, worstsine = 0, worstabsolute = 0;
  uint32_t worstlogword = 0, worstsineword = 0;
  for (uint32_t w : accuracywords()) {
    const long double u = (w + 0.5L) / 4294967296.0L;
    const long double ln = std::log(u);
    const long double logerror = std::fabs(lnuniformofword(w) - ln) / ulpat(ln);
    if (logerror > worstlog) {
      worstlog = logerror;
      worstlogword = w;
    }
    const long double sine = sintwopiexact(w);
    const long double sineerror =
        std::fabs(sintwopiofword(w) - sine) / ulpat(sine);
    if (sineerror > worstsine) {
      worstsine = sineerror;
      worstsineword = w;
    }
    const long double direct =
        std::sin(6.283185307179586476925286766559L * u);
    worstabsolute =
        std::max(worstabsolute, std::fabs(sintwopiofword(w) - direct));
  }
  EXPECT_LE(worstlog, 1.0L) << "at word " << worstlogword;
  EXPECT_LE(worstsine, 1.5L) << "at word " << worstsineword;
  EXPECT_LE(worstabsolute, std::ldexp(1.0L, -52));
  // The sweeps and the random words reach well into those bounds.
  EXPECT_GT(worstlog, 0.5L);
  EXPECT_GT(worstsine, 0.75L);
  RecordProperty("worst_log_ulp", std::to_string(double(worstlog)));
  RecordProperty("worst_sine_ulp", std::to_string(double(worstsine)));
}

// wordof: the word whose uniform is nearest to u.
uint32_t wordof(double u) {
  return static_cast<uint32_t>(std::llround(std::ldexp(u, 32) - 0.5));
}

TEST(BoxMuller, ChosenUniformsGiveTheValuesWorkedByHand) {
  // sqrt(-2 ln u1) is 1, 2, 3 for u1 = e^-0.5, e^-2, e^-4.5, and sin(2 pi u2)
  // is 1, -1, 0.5, 0 for u2 = 1/4, 3/4, 1/12, 1/2. The words hit each u to
  // within 2^-33, which moves the value by less than 1e-8.
  struct Case {
    double u1, u2, expected;
  };
  const Case cases[] = {
      {std::exp(-0.5), 0.25, 1.0},
      {std::exp(-2.0), 0.75, -2.0},
      {std::exp(-4.5), 1.0 / 12.0, 1.5},
      {std::exp(-2.0), 0.5, 0.0},
      {std::exp(-0.5), 5.0 / 12.0, 0.5},
      {std::exp(-4.5), 0.875, -1.5 * std::sqrt(2.0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "u1 " << c.u1 << " u2 " << c.u2);
    EXPECT_NEAR(boxmuller(wordof(c.u1), wordof(c.u2)), c.expected, 1e-8);
  }
}

TEST_F(StreamTest, NormalsUseTheNextTwoWordsInOrder) {
  // Replay the words of the same seed: normal i comes from words 2i, 2i+1,
  // u1 first; mean and sd scale it.
  const int n = 700;  // past the first 624-word refill
  const std::vector<uint32_t> words = firstwords(20240601u, 2 * n);
  ASSERT_EQ(vslNewStream(&stream, VSL_BRNG_MT19937, 20240601u), VSL_STATUS_OK);
  std::vector<double> r(n);
  ASSERT_EQ(vdRngGaussian(VSL_RNG_METHOD_GAUSSIAN_BOXMULLER, stream, n / 2,
                          r.data(), 0.0, 1.0),
            VSL_STATUS_OK);
  ASSERT_EQ(vdRngGaussian(VSL_RNG_METHOD_GAUSSIAN_BOXMULLER, stream, n / 2,
                          r.data() + n / 2, 10.0, 2.0),
            VSL_STATUS_OK);
  for (int i = 0; i < n; ++i) {
    const double z = boxmuller(words[2 * i], words[2 * i + 1]);
    if (i < n / 2)
      ASSERT_EQ(r[i], z) << i;
    else
      ASSERT_DOUBLE_EQ(r[i], 10.0 + 2.0 * z) << i;
  }
  // And the same normals from an independent long-double evaluation.
  for (int i : {0, 1, 311, 312, 349}) {
    const long double u1 = (words[2 * i] + 0.5L) / 4294967296.0L;
    const long double u2 = (words[2 * i + 1] + 0.5L) / 4294967296.0L;
    const long double twopi = 6.283185307179586476925286766559L;
    const double z = static_cast<double>(std::sqrt(-2.0L * std::log(u1)) *
                                         std::sin(twopi * u2));
    EXPECT_NEAR(r[i], z, 1e-13) << i;
  }
}

TEST_F(StreamTest, EachNormalUsesExactlyTwoWords) {
  ASSERT_EQ(vslNewStream(&stream, VSL_BRNG_MT19937, 7u), VSL_STATUS_OK);
  EXPECT_EQ(wordsused(stream), 0u);
  std::vector<double> r(1000);
  uint64_t expected = 0;
  for (int n : {1, 7, 0, 311, 312, 313, 2}) {  // odd counts: nothing carried
    ASSERT_EQ(vdRngGaussian(VSL_RNG_METHOD_GAUSSIAN_BOXMULLER, stream, n,
                            r.data(), 0.0, 1.0),
              VSL_STATUS_OK);
    expected += 2u * static_cast<uint64_t>(n);
    EXPECT_EQ(wordsused(stream), expected) << "after a batch of " << n;
  }
  ASSERT_EQ(vslDeleteStream(&stream), VSL_STATUS_OK);
  EXPECT_EQ(lastdeletedwords(), expected);
  EXPECT_EQ(wordsused(stream), 0u);
}

TEST_F(StreamTest, BatchesContinueOneSequence) {
  // 3 + 0 + 5 normals in batches equal 8 in one call, bit for bit; and a
  // second stream of the same seed repeats them.
  std::vector<double> batched(8), whole(8);
  for (int repeat = 0; repeat < 2; ++repeat) {
    ASSERT_EQ(vslNewStream(&stream, VSL_BRNG_MT19937, 99u), VSL_STATUS_OK);
    std::vector<double>& out = repeat == 0 ? batched : whole;
    if (repeat == 0) {
      vdRngGaussian(VSL_RNG_METHOD_GAUSSIAN_BOXMULLER, stream, 3, out.data(),
                    0.0, 1.0);
      vdRngGaussian(VSL_RNG_METHOD_GAUSSIAN_BOXMULLER, stream, 0,
                    out.data() + 3, 0.0, 1.0);
      vdRngGaussian(VSL_RNG_METHOD_GAUSSIAN_BOXMULLER, stream, 5,
                    out.data() + 3, 0.0, 1.0);
    } else {
      vdRngGaussian(VSL_RNG_METHOD_GAUSSIAN_BOXMULLER, stream, 8, out.data(),
                    0.0, 1.0);
    }
    ASSERT_EQ(vslDeleteStream(&stream), VSL_STATUS_OK);
  }
  for (int i = 0; i < 8; ++i) EXPECT_EQ(batched[i], whole[i]) << i;

  std::vector<double> other(8);
  ASSERT_EQ(vslNewStream(&stream, VSL_BRNG_MT19937, 100u), VSL_STATUS_OK);
  vdRngGaussian(VSL_RNG_METHOD_GAUSSIAN_BOXMULLER, stream, 8, other.data(), 0.0,
                1.0);
  int same = 0;
  for (int i = 0; i < 8; ++i) same += other[i] == whole[i];
  EXPECT_EQ(same, 0) << "seeds 99 and 100 gave shared normals";
}

TEST_F(StreamTest, NewStreamRefusals) {
  // Unknown generator: refused, the handle cleared, no stream left live.
  stream = bogushandle();
  EXPECT_EQ(vslNewStream(&stream, VSL_BRNG_MT19937 + 1, 1u), VSL_ERROR_BADARGS);
  EXPECT_EQ(stream, nullptr);
  EXPECT_EQ(vslNewStream(nullptr, VSL_BRNG_MT19937, 1u), VSL_ERROR_NULL_PTR);
  const uint32_t key[1] = {1u};
  VSLStreamStatePtr keyed = bogushandle();
  EXPECT_EQ(newstreamfromkey(&keyed, key, 0), VSL_ERROR_BADARGS);
  EXPECT_EQ(keyed, nullptr);
  EXPECT_EQ(newstreamfromkey(&keyed, nullptr, 1), VSL_ERROR_BADARGS);

  // A second stream while one is live: refused, its handle cleared, the
  // live one untouched.
  ASSERT_EQ(vslNewStream(&stream, VSL_BRNG_MT19937, 12345u), VSL_STATUS_OK);
  ASSERT_NE(stream, nullptr);
  VSLStreamStatePtr second = bogushandle();
  EXPECT_EQ(vslNewStream(&second, VSL_BRNG_MT19937, 1u), VSL_ERROR_MEM_FAILURE);
  EXPECT_EQ(second, nullptr);
  second = bogushandle();
  EXPECT_EQ(newstreamfromkey(&second, key, 1), VSL_ERROR_MEM_FAILURE);
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(nextword(stream), 1789368711u);
}

TEST_F(StreamTest, DeleteRefusals) {
  EXPECT_EQ(vslDeleteStream(nullptr), VSL_ERROR_NULL_PTR);
  VSLStreamStatePtr none = nullptr;
  EXPECT_EQ(vslDeleteStream(&none), VSL_ERROR_NULL_PTR);
  VSLStreamStatePtr bogus = bogushandle();
  EXPECT_EQ(vslDeleteStream(&bogus), VSL_ERROR_NULL_PTR);

  ASSERT_EQ(vslNewStream(&stream, VSL_BRNG_MT19937, 5u), VSL_STATUS_OK);
  VSLStreamStatePtr stale = stream;
  EXPECT_EQ(vslDeleteStream(&stream), VSL_STATUS_OK);
  EXPECT_EQ(stream, nullptr);
  EXPECT_EQ(vslDeleteStream(&stream), VSL_ERROR_NULL_PTR);  // twice
  EXPECT_EQ(vslDeleteStream(&stale), VSL_ERROR_NULL_PTR);   // a stale copy
  // The slot is free again.
  ASSERT_EQ(vslNewStream(&stream, VSL_BRNG_MT19937, 5u), VSL_STATUS_OK);
}

TEST_F(StreamTest, GaussianRefusalsLeaveOutputAndStreamAlone) {
  ASSERT_EQ(vslNewStream(&stream, VSL_BRNG_MT19937, 3u), VSL_STATUS_OK);
  const VSLStreamStatePtr stale = stream;  // kept past the deletion below
  const double sentinel = -123.25;
  struct Case {
    const char* what;
    int method;
    bool nullstream;
    int n;
    bool nullout;
    int status;
  };
  const Case cases[] = {
      {"bad method", VSL_RNG_METHOD_GAUSSIAN_BOXMULLER + 1, false, 4, false,
       VSL_ERROR_BADARGS},
      {"negative n", VSL_RNG_METHOD_GAUSSIAN_BOXMULLER, false, -1, false,
       VSL_ERROR_BADARGS},
      {"null stream", VSL_RNG_METHOD_GAUSSIAN_BOXMULLER, true, 4, false,
       VSL_ERROR_NULL_PTR},
      {"null output", VSL_RNG_METHOD_GAUSSIAN_BOXMULLER, false, 4, true,
       VSL_ERROR_NULL_PTR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<double> r(4, sentinel);
    const int status =
        vdRngGaussian(c.method, c.nullstream ? nullptr : stream, c.n,
                      c.nullout ? nullptr : r.data(), 0.0, 1.0);
    EXPECT_EQ(status, c.status);
    EXPECT_LT(status, 0);
    for (double x : r) EXPECT_EQ(x, sentinel);
    EXPECT_EQ(wordsused(stream), 0u);
  }
  std::vector<double> r(4, sentinel);
  EXPECT_EQ(vdRngGaussian(VSL_RNG_METHOD_GAUSSIAN_BOXMULLER, bogushandle(), 4,
                          r.data(), 0.0, 1.0),
            VSL_ERROR_NULL_PTR);
  EXPECT_EQ(vdRngGaussian(VSL_RNG_METHOD_GAUSSIAN_BOXMULLER, stream, 0,
                          r.data(), 0.0, 1.0),
            VSL_STATUS_OK);
  ASSERT_EQ(vslDeleteStream(&stream), VSL_STATUS_OK);
  EXPECT_EQ(vdRngGaussian(VSL_RNG_METHOD_GAUSSIAN_BOXMULLER, stale, 4, r.data(),
                          0.0, 1.0),
            VSL_ERROR_NULL_PTR);
  for (double x : r) EXPECT_EQ(x, sentinel);
  EXPECT_EQ(nextword(stale), 0u);
  EXPECT_EQ(wordsused(stale), 0u);
}

TEST_F(StreamTest, LongRunHasStandardNormalMoments) {
  // 200000 normals from a fixed seed: the raw moments E z, E z^2, E z^3,
  // E z^4 and the lag-1 product E z_i z_i-1 each within 5 standard errors
  // of the standard normal's 0, 1, 0, 3, 0. The standard errors are
  // sqrt(Var/n) with Var z^k = E z^2k - (E z^k)^2 = 1, 2, 15, 96, and 1.
  const int n = 200000;
  std::vector<double> z(n);
  ASSERT_EQ(vslNewStream(&stream, VSL_BRNG_MT19937, 424242u), VSL_STATUS_OK);
  ASSERT_EQ(vdRngGaussian(VSL_RNG_METHOD_GAUSSIAN_BOXMULLER, stream, n,
                          z.data(), 0.0, 1.0),
            VSL_STATUS_OK);
  long double s1 = 0, s2 = 0, s3 = 0, s4 = 0, lag = 0;
  for (int i = 0; i < n; ++i) {
    const long double x = z[i];
    s1 += x;
    s2 += x * x;
    s3 += x * x * x;
    s4 += x * x * x * x;
    if (i > 0) lag += x * z[i - 1];
    ASSERT_TRUE(std::isfinite(z[i]));
  }
  const double mean = static_cast<double>(s1 / n);
  const double m2 = static_cast<double>(s2 / n);
  const double m3 = static_cast<double>(s3 / n);
  const double m4 = static_cast<double>(s4 / n);
  const double root = std::sqrt(1.0 / n);
  EXPECT_NEAR(mean, 0.0, 5 * root);
  EXPECT_NEAR(m2, 1.0, 5 * std::sqrt(2.0) * root);
  EXPECT_NEAR(m3, 0.0, 5 * std::sqrt(15.0) * root);
  EXPECT_NEAR(m4, 3.0, 5 * std::sqrt(96.0) * root);
  EXPECT_NEAR(static_cast<double>(lag / (n - 1)), 0.0, 5 * root);
}

}  // namespace
