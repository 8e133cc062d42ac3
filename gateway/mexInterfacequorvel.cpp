// Host entry of the module: the MEX gateway function of
//
//   [statepath, loglik] = quorvel(yobs, obsconst, obsload, obsshock,
//                                 stateconst, transition, stateshock,
//                                 initmean, initshock, mode)
//
//   yobs        p x N          observations y_t (gives nobs p, nperiod N)
//   obsconst    p x N          observation intercepts d_t
//   obsload     p x m x N      loadings Z_t
//   obsshock    p x p x N      measurement-shock factors S_t
//   stateconst  m x N          state intercepts, column t for step t -> t+1
//   transition  m x m          T (its row count gives nstate m)
//   stateshock  m x m          R
//   initmean    m              a_1
//   initshock   m x m          P_f
//   mode        numeric scalar, truncated toward zero to 32 bits
//   statepath   m x N          result: smoothed means, or a draw in mode 2
//   loglik      1 x N          result: log densities in mode 1, else zeros
//
// Inputs 1-9 must be full real double arrays with the element counts of
// their shapes; a call that is not is refused with a "quorvel:<mnemonic>"
// error before anything is allocated. The host arrays are read in place.
#include <cstdint>
#include <exception>
#include <new>
#include <stdexcept>

#include "argumentrules.h"
#include "callcheck.h"
#include "callerror.h"
#include "mex.h"
#include "quorvel.h"

namespace {

// resultsoutofmemory: the refusal for results the host could not create.
void resultsoutofmemory(const calldims& dims, callerror* error) {
  setcallerror(error, refusal::outofmemory,
               "out of memory: the %d x %d statepath and 1 x %d loglik results "
               "could not be created.",
               dims.nstate, dims.nperiod, dims.nperiod);
}

// serveresults: creates the two results, calls the smoother once and leaves
// the results in the host's output slots (the second only when requested).
//
//  nlhs   in   outputs requested, 0 ... 2 (the host gives max(nlhs, 1) slots)
//  plhs   out  output slots; on failure no result is left in them
//  prhs   in   the ten inputs, already checked
//  dims   in   p, m, N from the checks
//  error  out  set when storage cannot be obtained or the smoother fails
//
// Every C++ object it uses is gone when it returns; it lets no exception out.
void serveresults(int nlhs, mxArray* plhs[], const mxArray* const* prhs,
                  const calldims& dims, callerror* error) noexcept {
  const double* yobs = mxGetPr(prhs[in_yobs]);
  const double* obsconst = mxGetPr(prhs[in_obsconst]);
  const double* obsload = mxGetPr(prhs[in_obsload]);
  const double* obsshock = mxGetPr(prhs[in_obsshock]);
  const double* stateconst = mxGetPr(prhs[in_stateconst]);
  const double* transition = mxGetPr(prhs[in_transition]);
  const double* stateshock = mxGetPr(prhs[in_stateshock]);
  const double* initmean = mxGetPr(prhs[in_initmean]);
  const double* initshock = mxGetPr(prhs[in_initshock]);
  const int32_t mode = modefromscalar(mxGetScalar(prhs[in_mode]));

  const mwSize staterows = static_cast<mwSize>(dims.nstate);
  const mwSize periods = static_cast<mwSize>(dims.nperiod);
  mxArray* statepatharray = nullptr;
  mxArray* loglikarray = nullptr;
  bool resultscreated = false;  // tells a host failure from a smoother failure
  try {
    statepatharray = mxCreateDoubleMatrix(staterows, periods, mxREAL);
    if (statepatharray != nullptr) {
      plhs[out_statepath] = statepatharray;
      loglikarray = mxCreateDoubleMatrix(1, periods, mxREAL);
    }
    resultscreated = statepatharray != nullptr && loglikarray != nullptr;
    if (!resultscreated) {
      resultsoutofmemory(dims, error);
    } else {
      // With fewer than two outputs the host may give a single slot: the
      // log-likelihood row then stays ours and is destroyed below.
      if (nlhs > out_loglik) plhs[out_loglik] = loglikarray;
      double* statepath = mxGetPr(statepatharray);
      double* loglik = mxGetPr(loglikarray);
      quorvel(yobs, obsconst, obsload, obsshock, stateconst, transition,
              stateshock, initmean, initshock, &dims.nobs, &dims.nstate,
              &dims.nperiod, &mode, statepath, loglik);
    }
  } catch (const std::bad_alloc&) {
    if (!resultscreated) {
      resultsoutofmemory(dims, error);
    } else {
      setcallerror(error, refusal::outofmemory,
                   "out of memory: the working storage for nobs = %d, nstate = %d, "
                   "nperiod = %d (about %.3g GB) could not be obtained.",
                   dims.nobs, dims.nstate, dims.nperiod,
                   workingbytes(dims.nobs, dims.nstate, dims.nperiod) / 1e9);
    }
  } catch (const std::exception& failure) {
    if (!resultscreated) {
      setcallerror(error, refusal::outofmemory,
                   "the %d x %d statepath and 1 x %d loglik results could not be "
                   "created: %s",
                   dims.nstate, dims.nperiod, dims.nperiod, failure.what());
    } else {
      setcallerror(error, refusal::internal, "the smoother failed: %s", failure.what());
    }
  } catch (...) {
    setcallerror(error, refusal::internal, "the call failed for an unknown reason.");
  }

  const bool failed = error->kind != refusal::none;
  if (failed && statepatharray != nullptr) {
    mxDestroyArray(statepatharray);
    plhs[out_statepath] = nullptr;
  }
  if (loglikarray != nullptr && (failed || nlhs <= out_loglik)) {
    mxDestroyArray(loglikarray);
    if (nlhs > out_loglik) plhs[out_loglik] = nullptr;
  }
}

// raisecallerror: hands a refusal to the host, which does not return here.
// Called only when no C++ object of the call is alive any more.
void raisecallerror(const callerror& error) {
  mexErrMsgIdAndTxt(refusalidentifier(error.kind), "%s", error.message);
}

}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  callerror error;
  error.kind = refusal::none;
  error.message[0] = '\0';

  calldims dims{0, 0, 0};
  if (checkcall(nlhs, nrhs, prhs, &dims, &error)) {
    serveresults(nlhs, plhs, prhs, dims, &error);
  }
  if (error.kind != refusal::none) raisecallerror(error);
}
