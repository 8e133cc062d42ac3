/*
 * Repeats one n x n matrix product until the requested wall time has passed, then turns the
 * products completed into GFLOP/s.
 */
#include "dgemmrate.h"

#include <cblas.h>

#include <chrono>
#include <cstddef>
#include <vector>

#include "callflops.h"

double dgemmrate(int n, double seconds) {
  const size_t count = static_cast<size_t>(n) * n;
  std::vector<double> a(count), b(count), c(count, 0.0);
  for (size_t i = 0; i < count; ++i) {
    a[i] = 1.0 / static_cast<double>(1 + i % 97);
    b[i] = 1.0 / static_cast<double>(1 + i % 89);
  }
  using clock = std::chrono::steady_clock;
  const clock::time_point start = clock::now();
  double elapsed = 0.0;
  long products = 0;
  // Testing after the body means at least one product is timed, even when `seconds` is 0.
  do {
    // C = A B   (n x n) = (n x n)(n x n)
    cblas_dgemm(CblasColMajor, CblasNoTrans, CblasNoTrans, n, n, n, 1.0,
                a.data(), n, b.data(), n, 0.0, c.data(), n);
    ++products;
    elapsed = std::chrono::duration<double>(clock::now() - start).count();
  } while (elapsed < seconds);
  // Ten products of order 256 in 0.01 s give 10 * 33554432 / 0.01 / 1e9, about 33.6.
  return static_cast<double>(products) * gemmflops(n) / elapsed / 1e9;
}
