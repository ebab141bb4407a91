// Small helpers for reading the engine's output in tests.
#pragma once

#include <string>

namespace testsupport {

// The output without its empty lines: a positional recount prints one at
// every set-up, and most tests look only at the messages around it.
inline std::string WithoutEmptyLines(const std::string& out) {
  std::string kept;
  size_t start = 0;
  while (start < out.size()) {
    size_t end = out.find('\n', start);
    if (end == std::string::npos) end = out.size();
    if (end > start) kept += out.substr(start, end - start) + "\n";
    start = end + 1;
  }
  return kept;
}

}  // namespace testsupport
