#include "quorvel.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

#include "phases.h"
#include "randomstream.h"
#include "workspace.h"

namespace {

// The random stream of the current call: created and deleted within every
// call, whatever the mode. This one handle is why calls must not overlap.
quorvelrng::VSLStreamStatePtr stream = nullptr;

// StreamLife: deletes the call's stream when the call leaves before its
// regular deletion (an exception), so that no stream outlives a call.
class StreamLife {
 public:
  explicit StreamLife(uint32_t seed)
      : status_(quorvelrng::vslNewStream(&stream, quorvelrng::VSL_BRNG_MT19937,
                                         seed)) {}
  ~StreamLife() { end(); }
  StreamLife(const StreamLife&) = delete;
  StreamLife& operator=(const StreamLife&) = delete;
  bool live() const { return status_ == quorvelrng::VSL_STATUS_OK; }
  void end() {
    if (stream != nullptr) quorvelrng::vslDeleteStream(&stream);
  }

 private:
  int status_;
};

// smooth: one call, in its fixed run order. Arguments as quorvel's, with
// the model arrays gathered in `model`; `seed` is the stream's seed, or null
// for a reading of the clock once the working storage is held.
void smooth(const double* yobs, const ModelArrays& model, const Dims& dims,
            const int32_t* mode, double* statepath, double* loglik,
            const uint32_t* seed) {
  if (dims.p < 1 || dims.m < 1 || dims.N < 1) {
    throw std::invalid_argument("quorvel: nobs, nstate and nperiod must be >= 1");
  }
  Workspace ws;  // released on every path, pivots ... obscov, then draws
  ws.obtainarrays(dims);

  StreamLife streamlife(seed != nullptr ? *seed : clockseed());
  ws.draws.obtain(std::max(dims.p, dims.m));

  std::copy(yobs, yobs + int64_t{dims.p} * dims.N, ws.ywork.data());
  const int32_t callmode = *mode;

  if (callmode == 2) {
    // Without a stream the batches would stay unfilled: refuse rather
    // than return a draw made of whatever the buffer held.
    if (!streamlife.live()) {
      throw std::runtime_error("quorvel: the random stream could not be created");
    }
    simulatestatepath(dims, model, stream, ws);
  }
  streamlife.end();

  forwardfilter(dims, callmode, model, ws, loglik);
  backwardrecursion(dims, model, ws);
  staterebuild(dims, model, ws, statepath);
  if (callmode == 2) addsimulatedpath(dims, ws, statepath);
}

}  // namespace

void quorvelseeded(const double* yobs, const double* obsconst,
                   const double* obsload, const double* obsshock,
                   const double* stateconst, const double* transition,
                   const double* stateshock, const double* initmean,
                   const double* initshock, const int32_t* nobs,
                   const int32_t* nstate, const int32_t* nperiod,
                   const int32_t* mode, double* statepath, double* loglik,
                   uint32_t seed) {
  const ModelArrays model{obsconst,   obsload,    obsshock, stateconst,
                          transition, stateshock, initmean, initshock};
  smooth(yobs, model, Dims{*nobs, *nstate, *nperiod}, mode, statepath, loglik,
         &seed);
}

void quorvel(const double* yobs, const double* obsconst, const double* obsload,
             const double* obsshock, const double* stateconst,
             const double* transition, const double* stateshock,
             const double* initmean, const double* initshock,
             const int32_t* nobs, const int32_t* nstate,
             const int32_t* nperiod, const int32_t* mode, double* statepath,
             double* loglik) {
  const ModelArrays model{obsconst,   obsload,    obsshock, stateconst,
                          transition, stateshock, initmean, initshock};
  smooth(yobs, model, Dims{*nobs, *nstate, *nperiod}, mode, statepath, loglik,
         nullptr);
}
