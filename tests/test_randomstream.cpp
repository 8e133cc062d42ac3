// The random-stream layer: MT19937 words against independent reference
// outputs, the word-to-uniform conversion at its extremes, Box-Muller on
// chosen words, the status codes, the word count per normal, and the
// moments of a long run of normals.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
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
