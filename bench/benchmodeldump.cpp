// benchmodeldump: writes the benchmark model of one size to a file, with the
// module's smoothed mean and log densities on it, so that the Octave and
// statsmodels comparisons run on the very model the benchmarks time and can
// check that they compute the same thing.
//
//   benchmodeldump p m N file
//
// File layout (native doubles and 32-bit integers, no padding):
//   int32   p, m, N
//   double  yobs (p x N), obsconst (p x N), obsload (p x m x N),
//           obsshock (p x p x N), stateconst (m x N), transition (m x m),
//           stateshock (m x m), initmean (m), initshock (m x m),
//           statepath of mode 1 (m x N), loglik of mode 1 (N)
// every array column-major, as quorvel takes it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "benchsizes.h"
#include "oracle/randommodel.h"
#include "quorvel.h"

namespace {

// writearray: appends `values` to `file`; false when the write fails.
bool writearray(std::FILE* file, const std::vector<double>& values) {
  return std::fwrite(values.data(), sizeof(double), values.size(), file) ==
         values.size();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: benchmodeldump p m N file\n");
    return 2;
  }
  const int32_t p = std::atoi(argv[1]);
  const int32_t m = std::atoi(argv[2]);
  const int32_t N = std::atoi(argv[3]);
  if (p < 1 || m < 1 || N < 1) {
    std::fprintf(stderr, "benchmodeldump: p, m and N must be >= 1\n");
    return 2;
  }
  const oracle::Model model = oracle::randommodel(p, m, N, modelseed(p, m, N));
  std::vector<double> statepath(static_cast<size_t>(m) * N);
  std::vector<double> loglik(static_cast<size_t>(N));
  const int32_t mode = 1;
  quorvel(model.yobs.data(), model.obsconst.data(), model.obsload.data(),
          model.obsshock.data(), model.stateconst.data(),
          model.transition.data(), model.stateshock.data(),
          model.initmean.data(), model.initshock.data(), &p, &m, &N, &mode,
          statepath.data(), loglik.data());

  std::FILE* file = std::fopen(argv[4], "wb");
  if (file == nullptr) {
    std::perror(argv[4]);
    return 1;
  }
  const int32_t dims[3] = {p, m, N};
  bool written = std::fwrite(dims, sizeof(int32_t), 3, file) == 3;
  const std::vector<double>* const arrays[] = {
      &model.yobs, &model.obsconst, &model.obsload, &model.obsshock,
        &model.stateconst, &model.transition, &model.stateshock,
        &model.initmean, &model.initshock, &statepath, &loglik};
  for (const std::vector<double>* array : arrays) {
    written = written && writearray(file, *array);
  }
  written = (std::fclose(file) == 0) && written;
  if (!written) {
    std::fprintf(stderr, "benchmodeldump: could not write %s\n", argv[4]);
    return 1;
  }
  return 0;
}
