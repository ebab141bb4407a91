// Small helpers the command readers share: what counts as a blank between
// words, and the 32-bit saturation of a number read wider.
#pragma once

#include <cstdint>

#include "base/words.h"

namespace shell {

using base::IsBlank;

// A wide value held to the 32-bit range instead of wrapped.
inline int32_t Clamp32(int64_t value) {
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

}  // namespace shell
