// How a line of the interface splits into words, for every reader of it:
// the command loop takes a line's first word as its command, and the search
// must recognise the same commands among the lines that wait for it.
#pragma once

#include <cstring>

namespace base {

inline bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Whether the first blank-delimited word of `line` (a C string: a NUL byte
// ends it) is `word`, whatever follows it.
inline bool FirstWordIs(const char* line, const char* word) {
  while (*line != '\0' && IsBlank(*line)) ++line;
  const size_t length = std::strlen(word);
  if (std::strncmp(line, word, length) != 0) return false;
  return line[length] == '\0' || IsBlank(line[length]);
}

}  // namespace base
