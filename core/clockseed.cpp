/*
 * Reduces the steady clock's current reading, in nanoseconds, to a 32-bit seed.
 */
#include <chrono>
#include <cstdint>

#include "phases.h"

uint32_t clockseed() {
  const auto ticks =
      std::chrono::duration_cast<std::chrono::nanoseconds>(
          std::chrono::steady_clock::now().time_since_epoch())
          .count();
  // The kept bits wrap about every 4.29 s (2^32 ns), so seeds can repeat.
  return static_cast<uint32_t>(static_cast<uint64_t>(ticks));  // low 32 bits
}
