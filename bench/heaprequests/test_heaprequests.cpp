// The heap requests of one smoother call, counted: a call obtains its
// eighteen working arrays and the draw buffer, plus in mode 1 one p-element
// scratch vector per period for the log density, and nothing else; every
// block is released by the time it returns; and the call's peak holding is
// the working-storage total. Requests made by the BLAS library itself are
// reported, not counted against the call.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <numeric>
#include <string>
#include <vector>

#include "heapcounter.h"
#include "oracle/randommodel.h"
#include "quorvel.h"

namespace {

struct HeapCase {
  int p, m, N, mode;
};

std::ostream& operator<<(std::ostream& out, const HeapCase& c) {
  return out << "p=" << c.p << " m=" << c.m << " N=" << c.N
             << " mode=" << c.mode;
}

// workingarraybytes: the byte sizes of the eighteen working arrays and the
// draw buffer of a (p, m, N) call.
std::vector<size_t> workingarraybytes(size_t p, size_t m, size_t N) {
  const size_t d = sizeof(double);
  return {
      d * p * p,         // obscov     H_t
      d * p * p,         // innovcov   F_t
      d * p,             // solvebuf   F_t^-1 v_t
      d * m * p,         // pzt        P_t Z_t'
      d * m * m,         // tp         T P_t
      d * m * m,         // rqr        R R'
      d * m * m,         // predcov    P_t
      d * p * N,         // innov      v_t
      d * p * N,         // ywork      observations
      d * m,             // nextmean   a_{t+1}
      d * m,             // predmean   a_t
      d * m,             // r0         r_0
      d * m * N,         // simpath    alpha+_t
      d * m * N,         // smoothcum  r_t
      d * p * p * N,     // innovlu    LU factors of F_t
      d * m * m * N,     // lstore     L_t
      d * p * m,         // gaintr     K_t'
      4 * p * N,         // pivots     32-bit pivot indices
      d * std::max(p, m) // draws      one batch of normals
  };
}

// expectedrequests: the sizes, sorted, of every request one call makes.
std::vector<size_t> expectedrequests(const HeapCase& c) {
  std::vector<size_t> sizes = workingarraybytes(c.p, c.m, c.N);
  if (c.mode == 1) sizes.insert(sizes.end(), c.N, sizeof(double) * c.p);
  std::sort(sizes.begin(), sizes.end());
  return sizes;
}

// storageformula: the working storage of a call as its layout gives it,
// 8 N (p^2 + m^2 + 2p + 2m) + 4 p N for the arrays that grow with N, plus
// 8 (2 p^2 + p + m p + 3 m^2 + 3 m + p m + max(p, m)) for the others.
double storageformula(double p, double m, double N) {
  return 8.0 * N * (p * p + m * m + 2.0 * p + 2.0 * m) + 4.0 * p * N +
         8.0 * (2.0 * p * p + p + m * p + 3.0 * m * m + 3.0 * m + p * m +
                std::max(p, m));
}

// Counted: what one counted call requested.
struct Counted {
  std::vector<size_t> ownsizes;      // this program's requests, sorted
  std::vector<size_t> foreignsizes;  // the libraries' requests, in order
  size_t peak;                       // peak bytes held by own requests
  size_t held;                       // own bytes not released on return
  bool overflowed;
};

// countedcall: one call of the smoother on `model` in `mode` with heap
// counting on around it (and only it). The results and their storage are
// made beforehand, so that nothing but the call itself is counted.
Counted countedcall(const oracle::Model& model, int32_t mode) {
  const int32_t p = model.p, m = model.m, N = model.N;
  std::vector<double> statepath(static_cast<size_t>(m) * N);
  std::vector<double> loglik(static_cast<size_t>(N));
  heapcount::start();
  quorvelseeded(model.yobs.data(), model.obsconst.data(),
                model.obsload.data(), model.obsshock.data(),
                model.stateconst.data(), model.transition.data(),
                model.stateshock.data(), model.initmean.data(),
                model.initshock.data(), &p, &m, &N, &mode, statepath.data(),
                loglik.data(), 20240501u);
  heapcount::stop();

  Counted counted{{}, {}, heapcount::ownpeakbytes(), heapcount::ownheldbytes(),
                  heapcount::overflowed()};
  for (int i = 0; i < heapcount::requestcount(); ++i) {
    const heapcount::Request& request = heapcount::request(i);
    (request.foreign ? counted.foreignsizes : counted.ownsizes)
        .push_back(request.bytes);
  }
  std::sort(counted.ownsizes.begin(), counted.ownsizes.end());
  return counted;
}

class HeapRequests : public ::testing::TestWithParam<HeapCase> {};

TEST_P(HeapRequests, CallObtainsItsWorkingArraysAndNothingElse) {
  const HeapCase c = GetParam();
  const oracle::Model model = oracle::randommodel(c.p, c.m, c.N, 77);
  // The first calls in a process may let the BLAS set itself up; only
  // the steady state is what a sampler's thousands of calls see.
  countedcall(model, c.mode);
  const Counted counted = countedcall(model, c.mode);

  ASSERT_FALSE(counted.overflowed);
  EXPECT_EQ(counted.ownsizes, expectedrequests(c));
  EXPECT_EQ(counted.held, 0u) << "blocks left unreleased by the call";
  if (!counted.foreignsizes.empty()) {
    std::cout << "[ note     ] the BLAS/LAPACK library made "
              << counted.foreignsizes.size()
              << " heap requests of its own in this call (not counted)\n";
  }
}

TEST_P(HeapRequests, PeakHoldingIsTheWorkingStorage) {
  const HeapCase c = GetParam();
  const oracle::Model model = oracle::randommodel(c.p, c.m, c.N, 78);
  countedcall(model, c.mode);
  const Counted counted = countedcall(model, c.mode);

  const std::vector<size_t> arrays = workingarraybytes(c.p, c.m, c.N);
  const size_t arraytotal = std::accumulate(arrays.begin(), arrays.end(),
                                            size_t{0});
  // In mode 1 one log-density scratch vector is held at a time on top.
  const size_t scratch = c.mode == 1 ? sizeof(double) * c.p : 0;
  EXPECT_EQ(counted.peak, arraytotal + scratch);

  const double formula = storageformula(c.p, c.m, c.N);
  EXPECT_EQ(static_cast<double>(arraytotal), formula);
  EXPECT_LE(std::abs(static_cast<double>(counted.peak) - formula),
            0.10 * formula)
      << "peak " << counted.peak << " bytes, formula " << formula;
}

// Sizes with p < m, p > m, p = m, one period, and one of the benchmark's
// larger sizes; modes 0, 1, 2 and an "other" mode.
INSTANTIATE_TEST_SUITE_P(
    Sizes, HeapRequests,
    ::testing::Values(HeapCase{1, 1, 1, 0}, HeapCase{1, 1, 1, 1},
                      HeapCase{1, 1, 1, 2}, HeapCase{3, 5, 200, 0},
                      HeapCase{3, 5, 200, 1}, HeapCase{3, 5, 200, 2},
                      HeapCase{7, 3, 20, 1}, HeapCase{7, 3, 20, 2},
                      HeapCase{4, 4, 1, 1}, HeapCase{2, 6, 9, 3},
                      HeapCase{20, 100, 200, 1}, HeapCase{20, 100, 200, 2}));

// The counter itself: it records this program's malloc and new requests
// with their sizes and their release, and tells a library's request from
// the program's.
// Where the test's own blocks are put, so that the compiler cannot drop a
// request and its release as unused.
void* volatile keptblock = nullptr;

TEST(HeapCounter, RecordsOwnAndLibraryRequests) {
  heapcount::start();
  void* block = std::malloc(40);
  keptblock = block;
  double* array = new double[6];
  keptblock = array;
  const size_t heldwithboth = heapcount::ownheldbytes();
  char* copy = strdup("seventeen letters");  // requested inside the C library
  std::free(block);
  delete[] array;
  heapcount::stop();
  const size_t heldafter = heapcount::ownheldbytes();
  const size_t peak = heapcount::ownpeakbytes();
  std::free(copy);

  ASSERT_EQ(heapcount::requestcount(), 3);
  EXPECT_EQ(heapcount::request(0).bytes, 40u);
  EXPECT_FALSE(heapcount::request(0).foreign);
  EXPECT_EQ(heapcount::request(1).bytes, 6 * sizeof(double));
  EXPECT_FALSE(heapcount::request(1).foreign);
  EXPECT_EQ(heapcount::request(2).bytes, 18u);
  EXPECT_TRUE(heapcount::request(2).foreign);
  EXPECT_EQ(heldwithboth, 40 + 6 * sizeof(double));
  EXPECT_EQ(heldafter, 0u);
  EXPECT_EQ(peak, 40 + 6 * sizeof(double));
}

}  // namespace
