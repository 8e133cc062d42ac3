// Calls of the smoother on a model held in an oracle::Model.
#pragma once

#include <cstdint>
#include <vector>

#include "oracle/randommodel.h"
#include "quorvel.h"

struct SmootherResult {
  std::vector<double> statepath;  // m x N
  std::vector<double> loglik;     // N
};

// runsmoother: quorvel on `model` in `mode`, with the random stream seeded
// from *seed, or from the clock when seed is null; the results start out
// filled with `entryfill` so that tests can show they do not depend on it.
inline SmootherResult runsmoother(const oracle::Model& model, int32_t mode,
                                  const uint32_t* seed, double entryfill) {
  const int32_t p = model.p, m = model.m, N = model.N;
  SmootherResult result{std::vector<double>(size_t(m) * N, entryfill),
                        std::vector<double>(size_t(N), entryfill)};
  const double* arrays[] = {
      model.yobs.data(),       model.obsconst.data(),   model.obsload.data(),
      model.obsshock.data(),   model.stateconst.data(), model.transition.data(),
      model.stateshock.data(), model.initmean.data(),   model.initshock.data()};
  if (seed == nullptr) {
    quorvel(arrays[0], arrays[1], arrays[2], arrays[3], arrays[4], arrays[5],
            arrays[6], arrays[7], arrays[8], &p, &m, &N, &mode,
            result.statepath.data(), result.loglik.data());
  } else {
    quorvelseeded(arrays[0], arrays[1], arrays[2], arrays[3], arrays[4],
                  arrays[5], arrays[6], arrays[7], arrays[8], &p, &m, &N, &mode,
                  result.statepath.data(), result.loglik.data(), *seed);
  }
  return result;
}

// runquorvel: quorvel as the host calls it (seeded from the clock).
inline SmootherResult runquorvel(const oracle::Model& model, int32_t mode,
                                 double entryfill = 0.0) {
  return runsmoother(model, mode, nullptr, entryfill);
}

// runquorvelseeded: the same with the random stream seeded from `seed`.
inline SmootherResult runquorvelseeded(const oracle::Model& model, int32_t mode,
                                       uint32_t seed, double entryfill = 0.0) {
  return runsmoother(model, mode, &seed, entryfill);
}
