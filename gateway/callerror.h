// The record of a refused or failed host call: which kind of refusal, and
// its message. Plain data with no destructor, so that it can outlive every
// C++ object of the call and be raised after they are gone.
#pragma once

#include <cstddef>

// Kinds of refusal, one host identifier each (see refusalidentifier).
enum class refusal {
  none,          // the call was served
  inputcount,    // not exactly ten inputs
  outputcount,   // more than two outputs requested
  inputclass,    // an array input that is not a full real double array
  modeclass,     // a mode that is not a real numeric scalar
  dimension,     // nobs, nstate or nperiod outside 1 ... 2147483647
  elementcount,  // an array input whose element count differs from its shape
  outofmemory,   // storage for the results or the working arrays not obtained
  internal       // any other failure inside the smoother
};

constexpr std::size_t callerrorlength = 640;

struct callerror {
  refusal kind;
  char message[callerrorlength];  // NUL-terminated, no trailing newline
};

// refusalidentifier: the host identifier "quorvel:<mnemonic>" of a kind.
//  kind  in  any kind but refusal::none (which gives "")
const char* refusalidentifier(refusal kind);

// setcallerror: records kind and the printf-style message in *error,
// truncating the message to the record's length.
//  error   out  the record
//  kind    in   the kind of refusal, not refusal::none
//  format  in   printf format, followed by its arguments
void setcallerror(callerror* error, refusal kind, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
