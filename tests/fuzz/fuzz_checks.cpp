#include "tests/fuzz/fuzz_checks.h"

#include <cstdio>
#include <cstring>

#include "base/io.h"
#include "board/movegen.h"
#include "board/position.h"
#include "tools/fen.h"

namespace {

[[noreturn]] void Fail(const char* why, const char* text, size_t length) {
  io::SetWriteHook(nullptr);
  io::StopCapture();
  io::HoldBackText(false);  // UCI holds the engine's text back; this must show
  io::Printf("fuzz check failed: %s: %.*s\n", why, static_cast<int>(length), text);
  io::Flush();
  __builtin_trap();
}

// Whether the coordinate text (up to the line end) is one of the legal moves
// of the position on the board.
bool IsLegalHere(const char* text, size_t length) {
  std::string wanted(text, length);
  while (!wanted.empty() && (wanted.back() == '\n' || wanted.back() == '\r')) wanted.pop_back();
  board::Move* list = nullptr;
  uint8_t count = 0;
  board::GenerateMoves(list, count);
  bool found = false;
  for (int i = 0; i < count && !found; ++i) found = devtools::CoordinateText(list[i]) == wanted;
  if (count > 0) board::ReleaseMoveList(list);
  return found;
}

bool HasLegalMove() {
  board::Move* list = nullptr;
  uint8_t count = 0;
  board::GenerateMoves(list, count);
  if (count > 0) board::ReleaseMoveList(list);
  return count > 0;
}

bool StartsWith(const char* text, size_t length, const char* prefix) {
  const size_t n = std::strlen(prefix);
  return length >= n && std::memcmp(text, prefix, n) == 0;
}

// Every Print or Printf is one piece of output, and the engine writes each
// of these lines with a single call that begins with the line, so a line is
// told by how the piece starts. Echoes of the user's text (told, name, the
// error replies) start with words of their own and are never mistaken for
// one.
void CheckOutput(const char* text, size_t length) {
  if (StartsWith(text, length, "ERROR: wrong piece ") && length > 19 && text[19] >= '0' && text[19] <= '9') {
    // "ERROR: wrong piece 0 in GetEvalTable"; the placement error names the
    // text it refused instead ("wrong piece in piece '...'").
    Fail("internal error line", text, length);
  }
  if (StartsWith(text, length, "Illegal move:")) Fail("internal error line", text, length);
  if (StartsWith(text, length, "ERROR: position inconsistent")) Fail("internal error line", text, length);
  if (StartsWith(text, length, "move ") && !IsLegalHere(text + 5, length - 5)) {
    Fail("the engine's move is not legal in the position", text, length);
  }
  // UCI's move, written while the board is at the search's root: a legal
  // move, or 0000 only where there is none (or no room on the path).
  if (StartsWith(text, length, "bestmove 0000")) {
    if (!board::PathFull() && HasLegalMove()) Fail("bestmove 0000 in a position with a legal move", text, length);
  } else if (StartsWith(text, length, "bestmove ") && !IsLegalHere(text + 9, length - 9)) {
    Fail("the engine's bestmove is not legal in the position", text, length);
  }
}

}  // namespace

void StartOutputChecks() { io::SetWriteHook(CheckOutput); }

void StopOutputChecks() { io::SetWriteHook(nullptr); }

bool SplitSettings(const std::string& input, std::string& settingsText, std::string& commands) {
  static const std::string marker = "%%\n";
  size_t at = std::string::npos;
  if (input.compare(0, marker.size(), marker) == 0) {
    at = 0;
  } else {
    const size_t found = input.find("\n" + marker);
    if (found != std::string::npos) at = found + 1;
  }
  if (at == std::string::npos) {
    settingsText.clear();
    commands = input;
    return false;
  }
  settingsText = input.substr(0, at);
  commands = input.substr(at + marker.size());
  return true;
}
