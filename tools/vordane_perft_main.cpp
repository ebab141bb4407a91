// vordane-perft: counts the leaf positions of the legal move tree through the
// engine's own generator and make/unmake, to check them against known counts
// and to measure their speed.
//
//   vordane-perft DEPTH ["FEN"]            leaf count, last line
//                                          `nodes N time_ms T nps R`
//   vordane-perft --divide DEPTH ["FEN"]   first one line per root move
//                                          (`e2e4 N`), then the same last line
//   vordane-perft --suite FILE             `FEN;depth;count` lines (`#` starts
//                                          a comment); prints each mismatch and
//                                          closes with `N passed, N failed`
//
// Without a FEN the start position is used. Exit status: 0 when every count
// was produced (and, for a suite, matched), 1 for a mismatch or a leaked move
// list, 2 for a usage error, an unreadable file or a malformed FEN.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "base/io.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/position.h"
#include "tools/fen.h"

namespace {

const char* const StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// Deep enough for any practical run, and far below the path's capacity.
constexpr int MaxDepth = 32;

// Leaf count of the tree below the current position. The last ply's moves
// are counted without being made.
uint64_t Perft(int depth) {
  if (depth == 0) return 1;
  board::Move* list = nullptr;
  uint8_t count = 0;
  board::GenerateMoves(list, count);
  if (count == 0) return 0;
  uint64_t leaves = 0;
  if (depth == 1 || board::PathFull()) {
    leaves = depth == 1 ? count : 0;
  } else {
    for (int i = 0; i < count; ++i) {
      board::MakeSearchMove(list[i]);
      leaves += Perft(depth - 1);
      board::UnmakeMove();
    }
  }
  board::ReleaseMoveList(list);
  return leaves;
}

// Leaf counts per root move, printed as `move count`; returns the total.
uint64_t Divide(int depth) {
  board::Move* list = nullptr;
  uint8_t count = 0;
  board::GenerateMoves(list, count);
  uint64_t total = 0;
  for (int i = 0; i < count; ++i) {
    board::MakeMove(list[i]);
    uint64_t leaves = Perft(depth - 1);
    board::UnmakeMove();
    std::printf("%s %llu\n", devtools::CoordinateText(list[i]).c_str(), static_cast<unsigned long long>(leaves));
    total += leaves;
  }
  if (count > 0) board::ReleaseMoveList(list);
  return total;
}

// Every move list handed out must have been released again.
bool CountersBalanced() {
  if (board::allocatedMoveLists == 0 && board::allocatedPathMoves == 0) return true;
  std::fprintf(stderr, "vordane-perft: allocation counters not back to 0: move lists %d, path moves %d\n",
               board::allocatedMoveLists, board::allocatedPathMoves);
  return false;
}

bool ParseDepth(const std::string& text, int& depth) {
  if (text.empty() || text.size() > 3) return false;
  for (char ch : text) {
    if (ch < '0' || ch > '9') return false;
  }
  depth = std::atoi(text.c_str());
  return depth >= 1 && depth <= MaxDepth;
}

// Sets up `fen`; on failure prints why and returns false.
bool Setup(const std::string& fen) {
  std::string error;
  if (devtools::SetupFen(fen, &error)) return true;
  std::fprintf(stderr, "vordane-perft: malformed FEN \"%s\": %s\n", fen.c_str(), error.c_str());
  return false;
}

int RunSingle(int depth, const std::string& fen, bool divide) {
  if (!Setup(fen)) return 2;
  auto start = std::chrono::steady_clock::now();
  uint64_t leaves = divide ? Divide(depth) : Perft(depth);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("nodes %llu time_ms %.0f nps %.0f\n", static_cast<unsigned long long>(leaves), seconds * 1000,
              seconds > 0 ? leaves / seconds : 0.0);
  return CountersBalanced() ? 0 : 1;
}

std::string Trim(const std::string& text) {
  size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  size_t last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

int RunSuite(const std::string& fileName) {
  std::ifstream in(fileName);
  if (!in) {
    std::fprintf(stderr, "vordane-perft: cannot read %s\n", fileName.c_str());
    return 2;
  }
  int passed = 0, failed = 0, lineNumber = 0;
  std::string line;
  while (std::getline(in, line)) {
    ++lineNumber;
    size_t hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    line = Trim(line);
    if (line.empty()) continue;
    size_t first = line.find(';');
    size_t second = first == std::string::npos ? std::string::npos : line.find(';', first + 1);
    int depth = 0;
    std::string countText = second == std::string::npos ? "" : Trim(line.substr(second + 1));
    bool countOk = !countText.empty() && countText.size() <= 19 &&
                   countText.find_first_not_of("0123456789") == std::string::npos;
    if (second == std::string::npos || !ParseDepth(Trim(line.substr(first + 1, second - first - 1)), depth) ||
        !countOk) {
      std::printf("line %d: not of the form FEN;depth;count: %s\n", lineNumber, line.c_str());
      ++failed;
      continue;
    }
    const std::string fen = Trim(line.substr(0, first));
    const uint64_t expected = std::strtoull(countText.c_str(), nullptr, 10);
    std::string error;
    if (!devtools::SetupFen(fen, &error)) {
      std::printf("line %d: malformed FEN %s: %s\n", lineNumber, fen.c_str(), error.c_str());
      ++failed;
      continue;
    }
    const uint64_t found = Perft(depth);
    if (!CountersBalanced()) return 1;
    if (found == expected) {
      ++passed;
    } else {
      std::printf("mismatch: %s depth %d expected %llu found %llu\n", fen.c_str(), depth,
                  static_cast<unsigned long long>(expected), static_cast<unsigned long long>(found));
      ++failed;
    }
  }
  std::printf("%d passed, %d failed\n", passed, failed);
  return failed == 0 ? 0 : 1;
}

int Usage() {
  std::fprintf(stderr,
               "usage: vordane-perft DEPTH [\"FEN\"]\n"
               "       vordane-perft --divide DEPTH [\"FEN\"]\n"
               "       vordane-perft --suite FILE\n"
               "DEPTH is 1 to %d\n",
               MaxDepth);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // The engine's own messages (there should be none) go to standard output
  // before the result lines.
  devtools::PrepareEngine();
  if (argc < 2) return Usage();
  const std::string first = argv[1];
  if (first == "--suite") {
    if (argc != 3) return Usage();
    return RunSuite(argv[2]);
  }
  const bool divide = first == "--divide";
  const int depthArg = divide ? 2 : 1;
  if (argc <= depthArg || argc > depthArg + 2) return Usage();
  int depth = 0;
  if (!ParseDepth(argv[depthArg], depth)) return Usage();
  const std::string fen = argc == depthArg + 2 ? argv[depthArg + 1] : StartFen;
  return RunSingle(depth, fen, divide);
}
