#include "shell/uci.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "base/engine_flags.h"
#include "base/io.h"
#include "base/words.h"
#include "base/settings_values.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/position.h"
#include "eval/eval_tables.h"
#include "eval/trans_table.h"
#include "search/driver.h"
#include "search/records.h"
#include "shell/command_loop.h"
#include "shell/engine_turn.h"
#include "shell/move_text.h"
#include "shell/setboard.h"
#include "shell/settings.h"
#include "shell/startup.h"
#include "shell/text_scan.h"
#include "shell/uci_time.h"

namespace shell {

UciState uciState;

namespace {

using Words = std::vector<std::string>;

// A table slot takes 16 bytes and its tag byte 1 more.
constexpr uint64_t TableBytesPerSlot = 17;
// The fewest slots a table may have: one index bit more than the table
// needs, since its two levels share an index.
constexpr int MinTableBits = eval::MinIndexBits + 1;

// The depth limit of a search without one: the driver holds it to its own
// limit (80 plies, 10 for a side left with a bare king or pawns).
constexpr int8_t NoDepthLimit = 127;

Words SplitWords(const char* text) {
  Words words;
  const char* p = text;
  for (;;) {
    while (*p != '\0' && IsBlank(*p)) ++p;
    if (*p == '\0') return words;
    const char* start = p;
    while (*p != '\0' && !IsBlank(*p)) ++p;
    words.emplace_back(start, p);
  }
}

// The words from `from` up to (not including) `end`, joined by one blank.
std::string JoinWords(const Words& words, size_t from, size_t end) {
  std::string joined;
  for (size_t i = from; i < end && i < words.size(); ++i) {
    if (!joined.empty()) joined += ' ';
    joined += words[i];
  }
  return joined;
}

bool SameIgnoringCase(const std::string& a, const char* b) {
  const size_t length = std::strlen(b);
  if (a.size() != length) return false;
  for (size_t i = 0; i < length; ++i) {
    char x = a[i];
    char y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// A whole decimal number with an optional sign; false for anything else. A
// huge number stops growing past 2^53 instead of overflowing.
bool ReadInteger(const std::string& text, int64_t& value) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  if (i == text.size()) return false;
  int64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    if (magnitude < (int64_t{1} << 53)) magnitude = magnitude * 10 + (text[i] - '0');
  }
  value = negative ? -magnitude : magnitude;
  return true;
}

int64_t Clamp(int64_t value, int64_t low, int64_t high) { return value < low ? low : (value > high ? high : value); }

// --- the game ------------------------------------------------------------

// The flags a game leaves behind (phase, material survey, the depth cap of
// a bare king, the engine turn's counts, the square tables the set-up
// scales, the piece values the survey doubles when one pawn is left) go back
// to a fresh process's.
void ForgetGameFlags() {
  settings::RestoreBuiltInSettings();
  eval::phaseState = {};
  eval::RestoreSourceTables();
  search::maxSearchDepth = search::DriverState{}.maxSearchDepth;
  engineTurnState = {};
}

// A new game in the running process starts as in a fresh one, as when
// xboard starts a new engine for each game: the game's flags forgotten, then
// the initialisation sequence of a new game (settings file, table, keys,
// start position).
void StartGame() {
  ForgetGameFlags();
  engineColor = board::Black;
  initialise();
  gameInitialised = true;
  uciState.placed = {};
  uciState.lastSearchSide = UciState{}.lastSearchSide;
  uciState.pawnUnits = settings::pawn_value;
}

void EnsureGame() {
  if (!gameInitialised) StartGame();
}

// The legal move of the current position written `text` in coordinates;
// false when there is none. A promotion letter may be given in capitals.
bool FindMove(const std::string& text, board::Move& found) {
  if (text.size() < 4 || text.size() > 5) return false;
  std::string wanted = text;
  if (wanted.size() == 5 && wanted[4] >= 'A' && wanted[4] <= 'Z') wanted[4] = static_cast<char>(wanted[4] - 'A' + 'a');
  board::Move* list = nullptr;
  uint8_t count = 0;
  board::GenerateMoves(list, count);
  bool matched = false;
  for (int i = 0; i < count && !matched; ++i) {
    char coordinates[6];
    formatCoordinateMove(list[i], coordinates);
    if (wanted == coordinates) {
      found = list[i];
      matched = true;
    }
  }
  if (count > 0) board::ReleaseMoveList(list);
  return matched;
}

// The position as it was before a position command, for one that is refused.
board::PositionState lastGoodPosition;

// The square tables of a game from its start: those a new game scales (for
// Black, the colour an xboard engine has at that point) and, for a game from
// a set-up position, scaled once more as setboard (or edit) after new scales
// them. Restored first, so that one game after another does not shrink them
// further; the move packing is built for the new position.
void ScaleTablesForGameStart(bool setUp) {
  const uint8_t colour = engineColor;
  engineColor = board::Black;
  eval::RestoreSourceTables();
  eval::ScaleEngineTables();
  if (setUp) eval::ScaleEngineTables();
  engineColor = colour;
  eval::BuildMovePacking();
}

// Whether the board is `base` with the first moves of `moves` played on it:
// then only the moves after those need playing.
bool ExtendsPlaced(const std::string& base, const Words& moves) {
  const UciPlacedPosition& placed = uciState.placed;
  if (!placed.valid || placed.base != base || placed.moves.size() > moves.size()) return false;
  return std::equal(placed.moves.begin(), placed.moves.end(), moves.begin());
}

// Sets the board to `base` with `moves` played, or (extending) plays only
// the moves after those the board already has. Answers a refused FEN or move
// with one info string line and puts back the position of lastGoodPosition.
void Place(const std::string& base, const Words& moves, bool extending) {
  size_t first = 0;
  if (extending) {
    first = uciState.placed.moves.size();
  } else if (base == "startpos") {
    board::ClearBoard();
    search::ClearHistory();
    board::SetupInitialPosition();
  } else {
    const std::string fen = base.substr(4);
    if (!PlaceFenPosition(fen.c_str())) {
      io::Replyf("info string illegal FEN, position unchanged: %s\n", fen.c_str());
      return;
    }
    ScaleTablesForGameStart(true);
  }

  for (size_t i = first; i < moves.size(); ++i) {
    board::Move move;
    if (board::PathFull() || !FindMove(moves[i], move)) {
      board::positionState = lastGoodPosition;
      io::Replyf("info string illegal move %s, position unchanged\n", moves[i].c_str());
      return;
    }
    board::MakeMove(move);
  }
  uciState.placed = {true, base, moves};
}

// position startpos|fen FEN [moves m1 m2 ...]: the start position or the
// FEN's, then each move played on the game path as in a game, so that
// repetitions, the fifty moves and the table's ages count from there. When
// the command repeats the last one's moves and adds some, as an interface
// does during a game, only the added moves are played on the board as it
// is: the material counts then carry the game's history (the values its
// captures had when they were made), as an xboard game's do, instead of
// being counted afresh with the piece values of the last search. A command
// that cannot be read, a FEN that is refused (as setboard refuses one) or a
// move that is not legal gets one info string line, and the position stays
// what it was before the command.
void Position(const Words& words) {
  EnsureGame();
  size_t movesAt = 1;
  while (movesAt < words.size() && words[movesAt] != "moves") ++movesAt;
  lastGoodPosition = board::positionState;

  std::string base;
  if (words.size() >= 2 && words[1] == "startpos" && movesAt == 2) {
    base = "startpos";
  } else if (words.size() >= 3 && words[1] == "fen" && movesAt > 2) {
    base = "fen " + JoinWords(words, 2, movesAt);
  } else {
    io::Reply("info string position needs startpos or fen FEN, then moves; position unchanged\n");
    return;
  }
  const Words moves(words.begin() + static_cast<std::ptrdiff_t>(std::min(movesAt + 1, words.size())), words.end());
  Place(base, moves, ExtendsPlaced(base, moves));
}

// --- the search ----------------------------------------------------------

// What go asks for; a limit not given is empty.
struct GoLimits {
  std::optional<int64_t> time[2];  // [Black, White]
  std::optional<int64_t> increment[2];
  std::optional<int64_t> movesToGo;
  std::optional<int64_t> moveTime;
  std::optional<int64_t> depth;
  std::optional<int64_t> nodes;
  std::optional<int64_t> mate;
  bool infinite = false;
};

GoLimits ReadGoLimits(const Words& words) {
  GoLimits limits;
  struct Field {
    const char* name;
    std::optional<int64_t>* value;
  };
  const Field fields[] = {
      {"wtime", &limits.time[board::White]},     {"btime", &limits.time[board::Black]},
      {"winc", &limits.increment[board::White]}, {"binc", &limits.increment[board::Black]},
      {"movestogo", &limits.movesToGo},          {"movetime", &limits.moveTime},
      {"depth", &limits.depth},                  {"nodes", &limits.nodes},
      {"mate", &limits.mate},
  };
  for (size_t i = 1; i < words.size(); ++i) {
    if (words[i] == "infinite") {
      limits.infinite = true;
      continue;
    }
    for (const Field& field : fields) {
      int64_t value = 0;
      if (words[i] == field.name && i + 1 < words.size() && ReadInteger(words[i + 1], value)) {
        *field.value = value;
        ++i;
        break;
      }
    }
    // ponder and searchmoves (with its moves) are passed over.
  }
  return limits;
}

// Without a clock, a movetime, a depth, a node count or a mate to find, the
// search runs until stop, and so does one told infinite.
bool WaitsForStop(const GoLimits& limits) {
  if (limits.infinite) return true;
  return !limits.time[0] && !limits.time[1] && !limits.moveTime && !limits.depth && !limits.nodes && !limits.mate;
}

search::MoveTimePlan PlanSearch(const GoLimits& limits) {
  search::MoveTimePlan plan;
  plan.softMs = plan.hardMs = UnlimitedMs;
  plan.searchOnce = true;
  if (limits.infinite) return plan;
  const uint8_t side = board::sideToMove;
  UciClock clock;
  // A go with only the other side's clock is taken to give the mover's:
  // waiting for a stop that never comes would lose the game on time.
  const uint8_t clockSide = limits.time[side] ? side : static_cast<uint8_t>(1 - side);
  if (limits.time[clockSide]) {
    clock.timeMs = limits.time[clockSide];
    clock.incrementMs = limits.increment[clockSide].value_or(0);
  }
  clock.movesToGo = static_cast<int32_t>(Clamp(limits.movesToGo.value_or(0), 0, 1000));
  clock.moveTimeMs = limits.moveTime;
  return PlanUciTime(clock, uciState.moveOverheadMs, board::ply);
}

// The depth asked for (at least 1: a search of depth 0 gives no move), or
// the plies a mate in that many moves needs.
int8_t DepthLimit(const GoLimits& limits) {
  int64_t depth = NoDepthLimit;
  if (limits.depth) depth = *limits.depth;
  if (limits.mate) depth = std::min<int64_t>(depth, 2 * Clamp(*limits.mate, 1, 64) - 1);
  return static_cast<int8_t>(Clamp(depth, 1, NoDepthLimit));
}

void SendBestMove(const char* move) { io::Replyf("bestmove %s\n", move); }

void PayOwedBestMove() {
  if (!uciState.bestMoveOwed) return;
  uciState.bestMoveOwed = false;
  SendBestMove(uciState.owedMove);
}

// In a game the engine searches for one side; a search for the other side
// means an interface analysing, which should get what a fresh process gives
// for the position. The flags, values and tables the earlier searches left
// (the survey's bonuses and doubled pawns, the phase, the material counted
// with the piece values of their time) depend on the side they searched
// for, so they go back to a new game's, and the position is placed again
// from its base with the piece values of a new game. The table and the keys
// stay.
void CountAfreshForTheOtherSide() {
  ForgetGameFlags();
  settings::readSettings("vordane.ini");
  ScaleTablesForGameStart(uciState.placed.base != "startpos");
  eval::SetPieceValues();
  const UciPlacedPosition placed = uciState.placed;
  lastGoodPosition = board::positionState;
  Place(placed.base, placed.moves, false);
}

// go: one search of the current position, as the engine's turn searches in
// a game (the endgame mark and the material survey first), then bestmove
// with the move of the last complete iteration, or 0000 when there is no
// legal move. A search that waits for stop and ends before it keeps its
// move until stop. After a quit the move is not sent.
void Go(const Words& words) {
  EnsureGame();
  const GoLimits limits = ReadGoLimits(words);
  const search::MoveTimePlan plan = PlanSearch(limits);

  if (uciState.lastSearchSide != UciState{}.lastSearchSide && uciState.lastSearchSide != board::sideToMove &&
      uciState.placed.valid) {
    CountAfreshForTheOtherSide();
  }
  uciState.lastSearchSide = board::sideToMove;
  engineColor = board::sideToMove;
  forceMode = false;
  moveNowRequested = false;
  stopSearch = false;
  uciState.stopHeard = false;
  BeginEngineTurn();

  // A node count of 0 or less stops the search at its first look.
  search::nodeLimit = limits.nodes ? static_cast<uint32_t>(Clamp(*limits.nodes, 1, UINT32_MAX)) : 0;
  board::Move best;
  // How the search ended matters only for the move it gives: none (0000)
  // when the root has no legal move or the path no room, and the next
  // search starts afresh, since UCI has no move-now request.
  search::SearchBestMove(DepthLimit(limits), plan, best, lastScore);
  search::nodeLimit = 0;
  if (search::quitWaiting) return;

  char move[6] = "0000";
  if (best.from != 0) formatCoordinateMove(best, move);
  if (WaitsForStop(limits) && !uciState.stopHeard) {
    uciState.bestMoveOwed = true;
    std::memcpy(uciState.owedMove, move, sizeof move);
    return;
  }
  SendBestMove(move);
}

// The engine's score in centipawns, where a pawn is the game's pawn_value
// (before any doubling by the survey), or in moves to mate (negative when
// the engine is mated).
void AppendScore(std::string& line, int score) {
  char text[32];
  if (score >= board::MateRange || score <= -board::MateRange) {
    const int plies = board::MateScore - (score < 0 ? -score : score);
    const int moves = (std::max(plies, 1) + 1) / 2;
    std::snprintf(text, sizeof text, " score mate %d", score < 0 ? -moves : moves);
  } else {
    const int pawn = uciState.pawnUnits;
    const int centipawns = pawn > 0 ? static_cast<int>(static_cast<int64_t>(score) * 100 / pawn) : score;
    std::snprintf(text, sizeof text, " score cp %d", centipawns);
  }
  line += text;
}

// The info line of a complete iteration: its depth, the deepest ply the
// search reached from the root, the score, the nodes searched (table
// credits taken off, as the thinking lines count them), their rate, the
// time since the search began and the best root move's line.
void ReportIteration(int depth, int score) {
  const double seconds = search::WallClockSeconds() - search::searchStartSeconds;
  const int64_t ms = seconds > 0 ? static_cast<int64_t>(seconds * 1000.0) : 0;
  const uint64_t nodes = search::counters.nodes - search::counters.creditedNodes;
  const uint64_t rate = seconds > 0 ? static_cast<uint64_t>(static_cast<double>(nodes) / seconds) : 0;
  const int reached = static_cast<int>(search::counters.deepestPly) - static_cast<int>(search::startPly);
  char text[96];
  std::snprintf(text, sizeof text, "info depth %d seldepth %d", depth, std::max(depth, reached));
  std::string line = text;
  AppendScore(line, score);
  std::snprintf(text, sizeof text, " nodes %llu nps %llu time %lld pv", static_cast<unsigned long long>(nodes),
                static_cast<unsigned long long>(rate), static_cast<long long>(ms));
  line += text;
  for (const search::PathMove* record = search::rootLines[0]; record != nullptr; record = record->next) {
    char coordinates[6];
    formatCoordinateMove(record->move, coordinates);
    line += ' ';
    line += coordinates;
  }
  line += '\n';
  io::Reply(line.c_str());
}

bool IsQuit(const char* line) { return base::FirstWordIs(line, "quit"); }
bool IsStop(const char* line) { return base::FirstWordIs(line, "stop"); }

// For a look through the waiting lines: a stop, or a go, whose stop (if
// any) belongs to that later search. Notes which of the two it met.
bool IsStopOrGo(const char* line) {
  uciState.goWaiting = base::FirstWordIs(line, "go");
  return uciState.goWaiting || IsStop(line);
}

// While a search runs: an isready or stop that is the first waiting line is
// read, isready answered at once while the search goes on, and stop ends
// the search (its move is sent). A quit anywhere among the waiting lines, or
// the end of input, ends it without a move: the interface is gone or going,
// and the loop reads the quit next. A stop behind other lines ends the
// search too and is left for the loop, which then has no move to send for
// it. All other lines wait, in their order, for the search's end.
bool ListenDuringSearch() {
  char line[io::LineLength];
  while (io::PeekLine(line, sizeof line)) {
    if (base::FirstWordIs(line, "isready")) {
      io::ReadLine(line, sizeof line);
      io::Reply("readyok\n");
    } else if (IsStop(line)) {
      io::ReadLine(line, sizeof line);
      uciState.stopHeard = true;
      return true;
    } else {
      break;
    }
  }
  if (io::AnyWaitingLine(IsQuit) || io::InputClosed()) {
    search::quitWaiting = true;
    return true;
  }
  if (io::AnyWaitingLine(IsStopOrGo) && !uciState.goWaiting) {
    uciState.stopHeard = true;
    return true;
  }
  return false;
}

// --- the options ---------------------------------------------------------

void ApplyHash(int64_t megabytes) {
  if (!acceptMemoryCommand) {
    io::Reply("info string Hash unchanged: the table size is fixed by the command line or vordane.ini\n");
    return;
  }
  uciState.hashMegabytes = static_cast<int32_t>(Clamp(megabytes, MinHashMegabytes, MaxHashMegabytes));
  requestedTtBits = HashMegabytesBits(uciState.hashMegabytes);
  // The keys stay, so the game goes on with an empty table of the new size.
  if (gameInitialised) eval::InitTranspositionTable();
}

// setoption name NAME [value VALUE]: the name may hold blanks and is read
// without regard to case.
void SetOption(const Words& words) {
  size_t valueAt = 2;
  while (valueAt < words.size() && words[valueAt] != "value") ++valueAt;
  if (words.size() < 3 || words[1] != "name") {
    io::Reply("info string setoption needs name NAME [value VALUE]\n");
    return;
  }
  const std::string name = JoinWords(words, 2, valueAt);
  const std::string valueText = JoinWords(words, valueAt + 1, words.size());
  int64_t value = 0;
  const bool numeric = ReadInteger(valueText, value);
  if (SameIgnoringCase(name, "Hash") || SameIgnoringCase(name, "Threads") ||
      SameIgnoringCase(name, "Move Overhead")) {
    if (!numeric) {
      io::Replyf("info string %s needs a whole number, not '%s'\n", name.c_str(), valueText.c_str());
      return;
    }
  }
  if (SameIgnoringCase(name, "Hash")) {
    ApplyHash(value);
  } else if (SameIgnoringCase(name, "Threads")) {
    if (value != 1) io::Reply("info string Threads stays at 1: the engine searches with one thread\n");
  } else if (SameIgnoringCase(name, "Move Overhead")) {
    uciState.moveOverheadMs = static_cast<int32_t>(Clamp(value, 0, MaxMoveOverheadMs));
  } else {
    io::Replyf("info string unknown option %s\n", name.c_str());
  }
}

void Identify() {
  io::Replyf("id name Vordane %s\n", VersionText);
  io::Reply("id author the Vordane developers\n");
  io::Replyf("option name Hash type spin default %d min %d max %d\n", UciState{}.hashMegabytes, MinHashMegabytes,
             MaxHashMegabytes);
  io::Reply("option name Threads type spin default 1 min 1 max 1\n");
  io::Replyf("option name Move Overhead type spin default %d min 0 max %d\n", UciState{}.moveOverheadMs,
             MaxMoveOverheadMs);
  io::Reply("uciok\n");
}

// --- the loop ------------------------------------------------------------

// Makes the process a UCI engine: only UCI lines are printed from now on,
// the search hears the interface by UCI's rules and reports each
// iteration, and the xboard thinking lines are off.
void EnterUci() {
  io::HoldBackText(true);
  postThinking = false;
  search::hearInput = true;
  search::inputListener = ListenDuringSearch;
  search::iterationReport = ReportIteration;
}

// Carries out one line. Every command but isready, quit and the ones that
// need no answer first sends a move that is still owed.
void HandleLine(const char* text) {
  const Words words = SplitWords(text);
  if (words.empty()) return;
  const std::string& command = words[0];
  if (command == "isready") {
    io::Reply("readyok\n");
  } else if (command == "quit") {
    io::EndProcess(0);
  } else if (command == "debug" || command == "register") {
    // Accepted; nothing to do.
  } else if (command == "uci") {
    Identify();
  } else if (command == "ucinewgame") {
    PayOwedBestMove();
    StartGame();
  } else if (command == "position") {
    PayOwedBestMove();
    Position(words);
  } else if (command == "go") {
    PayOwedBestMove();
    Go(words);
  } else if (command == "stop" || command == "ponderhit") {
    PayOwedBestMove();
  } else if (command == "setoption") {
    PayOwedBestMove();
    SetOption(words);
  } else {
    io::Replyf("info string unknown command %s\n", command.c_str());
  }
}

}  // namespace

int HashMegabytesBits(int32_t megabytes) {
  const uint64_t bytes = static_cast<uint64_t>(Clamp(megabytes, MinHashMegabytes, MaxHashMegabytes)) << 20;
  const uint64_t slots = bytes / TableBytesPerSlot;
  int bits = 0;
  while ((uint64_t{2} << bits) <= slots) ++bits;
  return static_cast<int>(Clamp(bits, MinTableBits, eval::MaxTtBits));
}

void runUciLoop(const char* firstLine) {
  EnterUci();
  if (firstLine != nullptr) HandleLine(firstLine);
  // Whole lines however long they are, since a position command carries
  // every move of the game.
  static char line[io::LongLineLength];
  while (io::ReadLine(line, sizeof line)) HandleLine(line);
}

}  // namespace shell
