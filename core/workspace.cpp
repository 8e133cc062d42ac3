/*
 * Sizes, obtains and frees the heap arrays of one smoother call. Each request drops the block
 * already held, checks the size in 64 bits, then calls malloc; if one throws, the arrays obtained
 * earlier stay held until their destructors run.
 */
#include "workspace.h"

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <new>

int64_t elementcount(int64_t rows, int64_t cols, int64_t pages,
                     size_t elementsize) {
  int64_t count = 0;
  int64_t bytes = 0;
  // The tests run left to right, so rows * cols overflowing throws even when pages is 0.
  if (rows < 0 || cols < 0 || pages < 0 ||
      __builtin_mul_overflow(rows, cols, &count) ||
      __builtin_mul_overflow(count, pages, &count) ||
      __builtin_mul_overflow(count, static_cast<int64_t>(elementsize), &bytes)) {
    throw std::bad_alloc();
  }
  return count;
}

template <class T>
void HeapArray<T>::obtain(int64_t rows, int64_t cols, int64_t pages) {
  // Released first, so a throw below leaves the array null, its old contents gone.
  release();
  const int64_t count = elementcount(rows, cols, pages, sizeof(T));
  const size_t bytes = static_cast<size_t>(count) * sizeof(T);
  if (bytes > static_cast<size_t>(std::numeric_limits<ptrdiff_t>::max())) {
    throw std::bad_alloc();
  }
  // malloc rather than new: no initialisation, and a refusal comes back as
  // a null pointer that we turn into bad_alloc ourselves.
  void* block = std::malloc(bytes == 0 ? 1 : bytes);
  if (block == nullptr) throw std::bad_alloc();
  data_ = static_cast<T*>(block);
}

template <class T>
void HeapArray<T>::release() {
  if (data_ != nullptr) {
    std::free(data_);
    data_ = nullptr;
  }
}

// The member bodies are visible only here, so another element type needs its own line to link.
template class HeapArray<double>;
template class HeapArray<int32_t>;

void Workspace::obtainarrays(const Dims& dims) {
  const int64_t p = dims.p;
  const int64_t m = dims.m;
  const int64_t N = dims.N;
  obscov.obtain(p, p);
  innovcov.obtain(p, p);
  solvebuf.obtain(p);
  pzt.obtain(m, p);
  tp.obtain(m, m);
  rqr.obtain(m, m);
  predcov.obtain(m, m);
  innov.obtain(p, N);
  ywork.obtain(p, N);
  nextmean.obtain(m);
  predmean.obtain(m);
  r0.obtain(m);
  simpath.obtain(m, N);
  smoothcum.obtain(m, N);
  innovlu.obtain(p, p, N);
  // Grows with m squared: m = 100, N = 1000 takes 10,000,000 doubles, 80,000,000 bytes.
  lstore.obtain(m, m, N);
  gaintr.obtain(p, m);
  pivots.obtain(p, N);
}
