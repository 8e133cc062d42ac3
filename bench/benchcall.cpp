// quorvelbenchcall: the core's seeded call with C linkage, in a loadable
// library of its own, so that a comparison run from another language (the
// statsmodels one, through ctypes) can time the core in the same process
// and the same moments as its rival.
#include <cstdint>
#include <exception>

#include "quorvel.h"

// Arguments as quorvelseeded takes them (quorvel.h); returns 0, or 1 when
// the call threw (its results are then unspecified).
extern "C" int quorvelbenchcall(
    const double* yobs, const double* obsconst, const double* obsload,
    const double* obsshock, const double* stateconst, const double* transition,
    const double* stateshock, const double* initmean, const double* initshock,
    const int32_t* nobs, const int32_t* nstate, const int32_t* nperiod,
    const int32_t* mode, double* statepath, double* loglik, uint32_t seed) {
  try {
    quorvelseeded(yobs, obsconst, obsload, obsshock, stateconst, transition,
                  stateshock, initmean, initshock, nobs, nstate, nperiod, mode,
                  statepath, loglik, seed);
  } catch (const std::exception&) {
    return 1;
  }
  return 0;
}
