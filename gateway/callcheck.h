// The checks that a host call must pass before the smoother is entered:
// input and output counts, classes, dimensions and element counts.
#pragma once

#include <cstdint>

#include "callerror.h"
#include "mex.h"

// The host's input slots, in the order of the call
//   [statepath, loglik] = quorvel(yobs, obsconst, obsload, obsshock,
//                                 stateconst, transition, stateshock,
//                                 initmean, initshock, mode)
enum inputslot : int {
  in_yobs = 0,
  in_obsconst,
  in_obsload,
  in_obsshock,
  in_stateconst,
  in_transition,
  in_stateshock,
  in_initmean,
  in_initshock,
  in_mode,
  inputslotcount  // number of inputs the call takes
};

// The host's output slots.
enum outputslot : int { out_statepath = 0, out_loglik, outputslotcount };

// The dimensions of a call that passed the checks: p, m, N.
struct calldims {
  int32_t nobs;
  int32_t nstate;
  int32_t nperiod;
};

// inputname: the argument name of an input slot ("yobs" ... "mode").
const char* inputname(inputslot slot);

// checkcall: tests a host call against everything the smoother relies on,
// without obtaining any storage.
//
//  nlhs   in   number of outputs requested
//  nrhs   in   number of inputs given
//  prhs   in   the nrhs inputs
//  dims   out  p (rows of yobs), m (rows of transition), N (columns of
//              yobs), when the call passes
//  error  out  the first refusal, when the call does not pass
//
// Returns true when the call passes.
bool checkcall(int nlhs, int nrhs, const mxArray* const* prhs, calldims* dims,
               callerror* error);
