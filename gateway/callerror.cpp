/*
 * Maps a refusal kind to its host identifier and fills the caller's record with a kind and a
 * formatted message.
 */
#include "callerror.h"

#include <cstdarg>
#include <cstdio>

const char* refusalidentifier(refusal kind) {
  switch (kind) {
    case refusal::none:         return "";
    case refusal::inputcount:   return "quorvel:inputcount";
    case refusal::outputcount:  return "quorvel:outputcount";
    case refusal::inputclass:   return "quorvel:inputclass";
    case refusal::modeclass:    return "quorvel:modeclass";
    case refusal::dimension:    return "quorvel:dimension";
    case refusal::elementcount: return "quorvel:elementcount";
    case refusal::outofmemory:  return "quorvel:outofmemory";
    case refusal::internal:     return "quorvel:internal";
  }
  // Reached only by a value that is none of the enumerators.
  return "quorvel:internal";
}

void setcallerror(callerror* error, refusal kind, const char* format, ...) {
  error->kind = kind;
  va_list arguments;
  va_start(arguments, format);
  // Writes at most 639 characters and the NUL, so a longer message is cut.
  std::vsnprintf(error->message, callerrorlength, format, arguments);
  va_end(arguments);
}
