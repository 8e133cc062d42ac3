// Working storage of one smoother call: the eighteen arrays the phases
// share, and the batch buffer of random draws.
#pragma once

#include <cstddef>
#include <cstdint>

// Dims: the problem dimensions, each >= 1.
struct Dims {
  int32_t p;  // nobs, observed series
  int32_t m;  // nstate, states
  int32_t N;  // nperiod, periods
};

// ModelArrays: the caller's read-only model arrays (shapes as in quorvel.h).
struct ModelArrays {
  const double* obsconst;    // p x N      d_t
  const double* obsload;     // p x m x N  Z_t
  const double* obsshock;    // p x p x N  S_t
  const double* stateconst;  // m x N      c_t, column t for the step t -> t+1
  const double* transition;  // m x m      T
  const double* stateshock;  // m x m      R
  const double* initmean;    // m          a_1
  const double* initshock;   // m x m      P_f
};

// elementcount: rows * cols * pages in 64-bit arithmetic; throws
// std::bad_alloc when the product, or its size in bytes for elements of
// `elementsize` bytes, does not fit a signed 64-bit byte count.
int64_t elementcount(int64_t rows, int64_t cols, int64_t pages,
                     size_t elementsize);

// HeapArray: one array obtained from the heap with one request and released
// with one release. Its contents are not initialised. A null pointer is the
// "not held" mark.
template <class T>
class HeapArray {
 public:
  HeapArray() = default;
  ~HeapArray() { release(); }
  HeapArray(const HeapArray&) = delete;
  HeapArray& operator=(const HeapArray&) = delete;

  // obtain: rows x cols x pages elements; throws std::bad_alloc when the
  // size does not fit or the heap refuses.
  void obtain(int64_t rows, int64_t cols = 1, int64_t pages = 1);
  void release();
  T* data() const { return data_; }

 private:
  T* data_ = nullptr;
};

// Workspace: obscov ... pivots are declared in the order they are obtained.
// draws, obtained last of all, is declared first so that destruction
// releases pivots ... obscov and only then draws.
struct Workspace {
  HeapArray<double> draws;      // max(p, m)  one batch of normal draws

  HeapArray<double> obscov;     // p x p      H_t
  HeapArray<double> innovcov;   // p x p      F_t, then its LU factors
  HeapArray<double> solvebuf;   // p          F_t^-1 v_t
  HeapArray<double> pzt;        // m x p      P_t Z_t'
  HeapArray<double> tp;         // m x m      T P_t
  HeapArray<double> rqr;        // m x m      R R'
  HeapArray<double> predcov;    // m x m      P_t; P_1 again in the rebuild
  HeapArray<double> innov;      // p x N      v_t
  HeapArray<double> ywork;      // p x N      observations (minus y+ in mode 2)
  HeapArray<double> nextmean;   // m          a_{t+1} being formed
  HeapArray<double> predmean;   // m          a_t
  HeapArray<double> r0;         // m          r_0
  HeapArray<double> simpath;    // m x N      simulated states alpha+_t
  HeapArray<double> smoothcum;  // m x N      r_t; column N zero
  HeapArray<double> innovlu;    // p x p x N  LU factors of F_t
  HeapArray<double> lstore;     // m x m x N  L_t = T - K_t Z_t
  HeapArray<double> gaintr;     // p x m      K_t'
  HeapArray<int32_t> pivots;    // p x N      dgetrf pivots of F_t

  // obtainarrays: the eighteen arrays above (not draws), in that order.
  void obtainarrays(const Dims& dims);
};
