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

// runquorvel: quorvel on `model` in `mode`; the results start out filled
// with `entryfill` so that tests can show they do not depend on it.
inline SmootherResult runquorvel(const oracle::Model& model, int32_t mode,
                                 double entryfill = 0.0) {
  const int32_t p = model.p, m = model.m, N = model.N;
  SmootherResult result{std::vector<double>(size_t(m) * N, entryfill),
                        std::vector<double>(size_t(N), entryfill)};
  quorvel(model.yobs.data(), model.obsconst.data(), model.obsload.data(),
          model.obsshock.data(), model.stateconst.data(),
          model.transition.data(), model.stateshock.data(),
          model.initmean.data(), model.initshock.data(), &p, &m, &N, &mode,
          result.statepath.data(), result.loglik.data());
  return result;
}

// runquorvelseeded: the same with the random stream seeded from `seed`.
inline SmootherResult runquorvelseeded(const oracle::Model& model, int32_t mode,
                                       uint32_t seed, double entryfill = 0.0) {
  const int32_t p = model.p, m = model.m, N = model.N;
  SmootherResult result{std::vector<double>(size_t(m) * N, entryfill),
                        std::vector<double>(size_t(N), entryfill)};
  quorvelseeded(model.yobs.data(), model.obsconst.data(), model.obsload.data(),
                model.obsshock.data(), model.stateconst.data(),
                model.transition.data(), model.stateshock.data(),
                model.initmean.data(), model.initshock.data(), &p, &m, &N,
                &mode, result.statepath.data(), result.loglik.data(), seed);
  return result;
}
