#include "callcheck.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "argumentrules.h"

namespace {

const char* const inputnames[inputslotcount] = {
    "yobs",       "obsconst",   "obsload",  "obsshock",  "stateconst",
    "transition", "stateshock", "initmean", "initshock", "mode"};

// Element counts of the array inputs after yobs, as products of the
// dimensions: 'p' nobs, 'm' nstate, 'N' nperiod. Only counts matter, so a
// p x (m*N) obsload serves as well as a p x m x N one.
struct countrule {
  inputslot slot;
  const char* factors;
};
const countrule countrules[] = {
    {in_obsconst, "pN"},   {in_obsload, "pmN"},    {in_obsshock, "ppN"},
    {in_stateconst, "mN"}, {in_transition, "mm"},  {in_stateshock, "mm"},
    {in_initmean, "m"},    {in_initshock, "mm"}};

// describearray: "a sparse double array (3 x 4)" and the like, for messages.
//  array  in   any host array
//  text   out  NUL-terminated description, at most length bytes
void describearray(const mxArray* array, char* text, std::size_t length) {
  const char* hostclassname = mxGetClassName(array);
  const char* classname = (hostclassname != nullptr && hostclassname[0] != '\0')
                              ? hostclassname : "unknown";
  const bool sparse = mxIsSparse(array);
  const bool complex = mxIsComplex(array);
  const char* firstword = sparse ? "sparse" : complex ? "complex" : classname;
  const bool vowel = std::strchr("aeioAEIO", firstword[0]) != nullptr;
  int used = std::snprintf(text, length, "%s %s%s%s array (", vowel ? "an" : "a",
                           sparse ? "sparse " : "", complex ? "complex " : "",
                           classname);
  const std::size_t ndims = static_cast<std::size_t>(mxGetNumberOfDimensions(array));
  const mwSize* sizes = mxGetDimensions(array);
  for (std::size_t k = 0; k < ndims && used > 0 && static_cast<std::size_t>(used) < length; ++k) {
    used += std::snprintf(text + used, length - used, "%s%llu", k == 0 ? "" : " x ",
                          static_cast<unsigned long long>(sizes[k]));
  }
  if (used > 0 && static_cast<std::size_t>(used) < length) {
    std::snprintf(text + used, length - used, ")");
  }
}

// isfullrealdouble: whether an array input can be read in place as real
// doubles in column-major order (not sparse, complex or another class).
bool isfullrealdouble(const mxArray* array) {
  return mxIsDouble(array) && !mxIsComplex(array) && !mxIsSparse(array);
}

// isrealnumericscalar: whether the mode input is one real number of any
// numeric class. A sparse 1 x 1 is accepted too: the host's scalar read
// serves it alike.
bool isrealnumericscalar(const mxArray* array) {
  return mxIsNumeric(array) && !mxIsComplex(array) &&
         mxGetNumberOfElements(array) == 1;
}

// checkelementcount: refuses an input whose element count differs from the
// product of dimensions its rule gives.
//  rule       in   the input slot and its factors
//  array      in   that input
//  dimension  in   p, m, N (each 1 ... 2147483647)
//  error      out  the refusal, when the count differs
// Returns true when the count agrees.
bool checkelementcount(const countrule& rule, const mxArray* array,
                       const uint64_t dimension[3], callerror* error) {
  const char* const dimensionnames[3] = {"nobs", "nstate", "nperiod"};
  const int nfactors = static_cast<int>(std::strlen(rule.factors));
  uint64_t factors[3];
  int which[3];
  for (int k = 0; k < nfactors; ++k) {
    which[k] = rule.factors[k] == 'p' ? 0 : rule.factors[k] == 'm' ? 1 : 2;
    factors[k] = dimension[which[k]];
  }
  uint64_t expected = 0;
  const bool fits = countproduct(factors, nfactors, &expected);
  const uint64_t actual = mxGetNumberOfElements(array);
  if (fits && expected == actual) return true;

  char names[64] = "";
  char shape[96] = "";
  for (int k = 0; k < nfactors; ++k) {
    const std::size_t namesused = std::strlen(names);
    std::snprintf(names + namesused, sizeof names - namesused, "%s%s",
                  k == 0 ? "" : "*", dimensionnames[which[k]]);
    const std::size_t shapeused = std::strlen(shape);
    std::snprintf(shape + shapeused, sizeof shape - shapeused, "%s%llu",
                  k == 0 ? "" : " x ", static_cast<unsigned long long>(factors[k]));
  }
  const char* name = inputname(rule.slot);
  const unsigned long long given = actual;
  if (!fits) {
    setcallerror(error, refusal::elementcount,
                 "%s must have %s elements (%s, more than 2^64 - 1), but has %llu.",
                 name, names, shape, given);
  } else if (nfactors == 1) {
    setcallerror(error, refusal::elementcount,
                 "%s must have %s = %llu elements, but has %llu.", name, names,
                 static_cast<unsigned long long>(expected), given);
  } else {
    setcallerror(error, refusal::elementcount,
                 "%s must have %s = %llu elements (%s), but has %llu.", name,
                 names, static_cast<unsigned long long>(expected), shape, given);
  }
  return false;
}

}  // namespace

const char* inputname(inputslot slot) {
  return (slot >= 0 && slot < inputslotcount) ? inputnames[slot] : "?";
}

bool checkcall(int nlhs, int nrhs, const mxArray* const* prhs, calldims* dims,
               callerror* error) {
  if (nrhs != inputslotcount) {
    setcallerror(error, refusal::inputcount,
                 "takes 10 inputs (yobs, obsconst, obsload, obsshock, stateconst, "
                 "transition, stateshock, initmean, initshock, mode), but was given %d.",
                 nrhs);
    return false;
  }
  if (nlhs > outputslotcount) {
    setcallerror(error, refusal::outputcount,
                 "returns at most 2 outputs (statepath, loglik), but %d were requested.",
                 nlhs);
    return false;
  }

  char description[192];
  for (int slot = in_yobs; slot < in_mode; ++slot) {
    if (!isfullrealdouble(prhs[slot])) {
      describearray(prhs[slot], description, sizeof description);
      setcallerror(error, refusal::inputclass,
                   "%s (input %d) must be a full real double array, but is %s.",
                   inputname(static_cast<inputslot>(slot)), slot + 1, description);
      return false;
    }
  }
  if (!isrealnumericscalar(prhs[in_mode])) {
    describearray(prhs[in_mode], description, sizeof description);
    setcallerror(error, refusal::modeclass,
                 "mode (input 10) must be a real numeric scalar, but is %s.",
                 description);
    return false;
  }

  const uint64_t rows = mxGetM(prhs[in_yobs]);
  const uint64_t columns = mxGetN(prhs[in_yobs]);
  if (!dimensionfits(rows) || !dimensionfits(columns)) {
    setcallerror(error, refusal::dimension,
                 "yobs must be nobs x nperiod with nobs and nperiod from 1 to "
                 "2147483647, but has %llu rows and %llu columns.",
                 static_cast<unsigned long long>(rows),
                 static_cast<unsigned long long>(columns));
    return false;
  }
  const uint64_t states = mxGetM(prhs[in_transition]);
  if (!dimensionfits(states)) {
    setcallerror(error, refusal::dimension,
                 "transition must have nstate rows, from 1 to 2147483647, but has %llu.",
                 static_cast<unsigned long long>(states));
    return false;
  }

  const uint64_t dimension[3] = {rows, states, columns};
  for (const countrule& rule : countrules) {
    if (!checkelementcount(rule, prhs[rule.slot], dimension, error)) return false;
  }

  dims->nobs = static_cast<int32_t>(rows);
  dims->nstate = static_cast<int32_t>(states);
  dims->nperiod = static_cast<int32_t>(columns);
  return true;
}
