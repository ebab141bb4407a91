#include "tests/fuzz/fuzz_checks.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/engine_flags.h"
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
// --- the interface's side ---------------------------------------------------

// The lines fed to the engine, each whole with its line end (the last may
// have none) as far as the reader keeps a line.
std::vector<std::string> fedLines;
size_t linesRead = 0;
bool endsAfterLastLine = true;
bool watching = false;
// The longest line the reader keeps, before its line end.
constexpr size_t KeptLineLength = io::LongLineLength - 1;
bool gameOver = false;  // a result was read, and no go or new since
bool inEdit = false;    // the lines read belong to an edit, up to a "."

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The first word of a line as the command loop takes it (up to a NUL byte).
std::string FirstWord(const std::string& line) {
  const std::string text(line.c_str());
  size_t begin = 0;
  while (begin < text.size() && IsBlank(text[begin])) ++begin;
  size_t end = begin;
  while (end < text.size() && !IsBlank(text[end])) ++end;
  return text.substr(begin, end - begin);
}

bool EndsTheGame(const std::string& line) {
  const std::string word = FirstWord(line);
  return word == "quit" || word == "result";
}

bool InputClosed() { return endsAfterLastLine && linesRead >= fedLines.size(); }

// Whether a waiting line, or the end of input, tells a search in play to end
// without its move.
bool GameEndWaits() {
  if (InputClosed()) return true;
  for (size_t i = linesRead; i < fedLines.size(); ++i) {
    if (EndsTheGame(fedLines[i])) return true;
  }
  return false;
}

// Whether the waiting input must end the search that runs now.
bool SearchMustEnd() {
  if (GameEndWaits()) return true;
  if (linesRead >= fedLines.size()) return false;
  if (base::analyzeMode) {
    for (size_t i = linesRead; i < fedLines.size(); ++i) {
      if (FirstWord(fedLines[i]) != ".") return true;
    }
    return false;
  }
  return FirstWord(fedLines[linesRead]) == "?";
}

// A fed line as the reader must give it to a caller with a buffer of `size`
// bytes: what fits before the terminator, with the line end kept in the
// last place when the line was cut (an xboard caller's 256 bytes hold 254
// characters and the line end; the last line without one, 255).
std::string AsRead(const std::string& whole, int size) {
  const size_t limit = static_cast<size_t>(size - 1);
  if (whole.size() <= limit) return whole;
  if (whole.back() != '\n') return whole.substr(0, limit);
  return whole.substr(0, limit - 1) + "\n";
}

void CheckRead(const char* text, size_t length, int size) {
  if (!watching) return;
  const std::string got(text, length);
  if (linesRead >= fedLines.size() || got != AsRead(fedLines[linesRead], size)) {
    Fail("a line was not read as one line", text, length);
  }
  ++linesRead;
  if (inEdit) {
    if (!got.empty() && got[0] == '.') inEdit = false;
    return;
  }
  const std::string word = FirstWord(got);
  if (word == "edit") inEdit = true;
  if (word == "result") gameOver = true;
  if (word == "go" || word == "new") gameOver = false;
}

// The engine writes the depth of a thinking line as the first piece of the
// line, "%2d " ("12 ", " 2 ").
bool lineStart = true;

bool IsDepthPiece(const char* text, size_t length, int* depth) {
  if (length != 3 || text[2] != ' ' || text[1] < '0' || text[1] > '9') return false;
  if (text[0] != ' ' && (text[0] < '0' || text[0] > '9')) return false;
  *depth = (text[0] == ' ' ? 0 : text[0] - '0') * 10 + (text[1] - '0');
  return true;
}

void CheckInterface(const char* text, size_t length) {
  int depth = 0;
  if (lineStart && IsDepthPiece(text, length, &depth) && depth >= 2 && SearchMustEnd()) {
    Fail("the search went on with input waiting that ends it", text, length);
  }
  if (StartsWith(text, length, "move ") && (gameOver || GameEndWaits())) {
    Fail("a move after the game ended (result, quit or the end of input)", text, length);
  }
  lineStart = length > 0 && text[length - 1] == '\n';
}

void CheckOutput(const char* text, size_t length) {
  if (watching) CheckInterface(text, length);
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

void StopOutputChecks() {
  io::SetWriteHook(nullptr);
  io::SetReadHook(nullptr);
  watching = false;
}

void StartInterfaceChecks(const std::string& commands, bool closesAfterLastLine) {
  fedLines.clear();
  size_t begin = 0;
  while (begin < commands.size()) {
    const size_t end = commands.find('\n', begin);
    if (end == std::string::npos) {
      fedLines.push_back(commands.substr(begin, KeptLineLength));
      break;
    }
    fedLines.push_back(commands.substr(begin, std::min(end - begin, KeptLineLength)) + "\n");
    begin = end + 1;
  }
  linesRead = 0;
  endsAfterLastLine = closesAfterLastLine;
  gameOver = false;
  inEdit = false;
  lineStart = true;
  watching = true;
  io::SetReadHook(CheckRead);
}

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
