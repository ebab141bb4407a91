// The UCI loop in-process: transcripts of its commands as a table of cases
// (what each answers, and that nothing but UCI lines is printed), the
// position command and its refusals, the search's info lines and bestmove,
// the lines heard during a search, and the Hash option's table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "base/io.h"
#include "board/make_move.h"
#include "board/position.h"
#include "eval/eval_tables.h"
#include "eval/trans_table.h"
#include "search/driver.h"
#include "shell/command_loop.h"
#include "shell/settings.h"
#include "shell/startup.h"
#include "shell/uci.h"
#include "tools/fen.h"
#include "tools/process_state.h"
#include "tests/support/loop_run.h"
#include "tests/support/uci_text.h"

namespace {

const char* const Handshake = testsupport::UciHandshake;

// White mates with Rb8 (or Re8).
const char* const MateInOne = "6k1/5ppp/8/8/8/8/8/1R4K1 w - - 0 1";
// Black's only move is Kg8, and Rb8 mates.
const char* const MatedInOne = "7k/8/6K1/8/8/8/8/1R6 b - - 0 1";
const char* const Mated = "R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1";
const char* const Stalemate = "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1";

class UciTest : public ::testing::Test {
 protected:
  void SetUp() override {
    devtools::ResetProcessState();
    io::StartCapture();
    board::ClearBoard();
    io::StopCapture();
    io::SetEndHook(io::ThrowingEndHook);
  }
  void TearDown() override {
    io::SetEndHook(nullptr);
    io::UseStandardInput();
    devtools::ResetProcessState();
    settings::RestoreBuiltInSettings();
  }

  // Runs the loop on `input` and returns its output. The fed interface
  // hangs up only when the loop waits for a line, so that a search is not
  // ended by the end of input.
  std::string Run(const std::string& input) {
    const testsupport::LoopRun run =
        testsupport::RunLoop(input, [] { shell::runUciLoop(nullptr); }, io::FedEnd::WhenReadWaits);
    ended_ = run.ended;
    status_ = run.status;
    return run.output;
  }

  bool ended_ = false;
  int status_ = -1;
};

std::vector<std::string> Lines(const std::string& out) {
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Every line is one a UCI interface reads: nothing of the engine's xboard
// text (settings report, thinking lines, mate and draw announcements,
// statistics, counters) gets through.
bool OnlyUciLines(const std::string& out, std::string* stray) {
  static const std::regex uci(
      R"((id (name|author) .+|option name .+|uciok|readyok|bestmove \S+|info string .+|)"
      R"(info depth \d+ seldepth \d+ score (cp|mate) -?\d+ nodes \d+ nps \d+ time \d+ pv( [a-h][1-8][a-h][1-8][qrbn]?)+))");
  if (!out.empty() && out.back() != '\n') {
    *stray = "an unended last line";
    return false;
  }
  for (const std::string& line : Lines(out)) {
    if (!std::regex_match(line, uci)) {
      *stray = line;
      return false;
    }
  }
  return true;
}

std::vector<std::string> InfoLines(const std::string& out) {
  std::vector<std::string> info;
  for (const std::string& line : Lines(out)) {
    if (line.rfind("info depth ", 0) == 0) info.push_back(line);
  }
  return info;
}

std::string BestMove(const std::string& out) {
  std::string best;
  for (const std::string& line : Lines(out)) {
    if (line.rfind("bestmove ", 0) == 0) best = line.substr(9);
  }
  return best;
}

// The words after `key` in an info line, up to the end.
std::vector<std::string> WordsAfter(const std::string& line, const std::string& key) {
  std::istringstream in(line);
  std::vector<std::string> words;
  bool found = false;
  for (std::string word; in >> word;) {
    if (found) words.push_back(word);
    if (word == key) found = true;
  }
  return words;
}

TEST_F(UciTest, Transcripts) {
  struct Case {
    const char* name;
    std::string input;
    const char* output;
  };
  const Case cases[] = {
      {"handshake", "uci\n", Handshake},
      {"isready", "isready\n", "readyok\n"},
      {"a new game prints nothing, not even the settings report", "ucinewgame\nisready\n", "readyok\n"},
      {"debug and register are accepted silently", "debug on\ndebug off\nregister later\nisready\n", "readyok\n"},
      {"unknown command", "xboard\nusermove e2e4\n  \nisready\n",
       "info string unknown command xboard\ninfo string unknown command usermove\nreadyok\n"},
      {"unknown option", "setoption name Ponder value true\nsetoption name move  overhead value 20\n",
       "info string unknown option Ponder\n"},
      {"option values", "setoption name Threads value 1\nsetoption name Threads value 4\nsetoption name Hash value x\n",
       "info string Threads stays at 1: the engine searches with one thread\n"
       "info string Hash needs a whole number, not 'x'\n"},
      {"setoption without a name", "setoption Hash 32\n", "info string setoption needs name NAME [value VALUE]\n"},
      {"positions with moves, and one without its FEN", "position startpos moves e2e4 e7e5 g1f3\nposition fen\n",
       "info string position needs startpos or fen FEN, then moves; position unchanged\n"},
      {"bad FEN", "position fen 8/8/8/8/8/8/8/8 w - - 0 1\nposition fen rnbqkbnr/pppppppp w\n",
       "info string illegal FEN, position unchanged: 8/8/8/8/8/8/8/8 w - - 0 1\n"
       "info string illegal FEN, position unchanged: rnbqkbnr/pppppppp w\n"},
      {"a FEN whose side not to move is in check", "position fen 4k2R/8/8/8/8/8/8/4K3 w - - 0 1\n",
       "info string illegal FEN, position unchanged: 4k2R/8/8/8/8/8/8/4K3 w - - 0 1\n"},
      {"illegal move", "position startpos moves e2e4 e2e4\nposition startpos moves e7e5\n",
       "info string illegal move e2e4, position unchanged\ninfo string illegal move e7e5, position unchanged\n"},
      {"stop and ponderhit without a search", "stop\nponderhit\nisready\n", "readyok\n"},
      {"mate at the root", std::string("position fen ") + Mated + "\ngo depth 3\n", "bestmove 0000\n"},
      {"stalemate at the root", std::string("position fen ") + Stalemate + "\ngo wtime 1000 btime 1000\n",
       "bestmove 0000\n"},
  };
  for (const Case& c : cases) {
    SetUp();
    const std::string out = Run(c.input);
    EXPECT_EQ(out, c.output) << c.name;
    std::string stray;
    EXPECT_TRUE(OnlyUciLines(out, &stray)) << c.name << ": " << stray;
    EXPECT_FALSE(ended_) << c.name;
    TearDown();
  }
}

TEST_F(UciTest, QuitEndsTheProcessAtOnce) {
  EXPECT_EQ(Run("isready\nquit\nisready\n"), "readyok\n");
  EXPECT_TRUE(ended_);
  EXPECT_EQ(status_, 0);
}

// The moves go onto the game path as in a game: the path holds them, a
// repetition is seen by the signatures, the fifty-move count starts at the
// last pawn move, and a refused command leaves the last good position.
TEST_F(UciTest, PositionPlaysTheMovesOnTheGamePath) {
  Run("position startpos moves g1f3 g8f6 f3g1 f6g8 g1f3\n");
  EXPECT_EQ(board::ply, 5);
  EXPECT_EQ(board::sideToMove, board::Black);
  EXPECT_TRUE(board::SameKey(board::hashSignature[5], board::hashSignature[1]));
  EXPECT_EQ(board::lastIrreversible[5], 0);

  Run("position startpos moves e2e4 e7e5 g1f3\n");
  const board::HashKey good = board::hashSignature[board::ply];
  EXPECT_EQ(board::ply, 3);
  EXPECT_EQ(board::lastIrreversible[3], 2);
  EXPECT_EQ(board::cells[board::MakeSquare(6, 3)], board::Knight | board::White);

  for (const char* refused : {"position startpos moves d2d4 d7d5 e2e5\n", "position startpos moves d2d4 e2e4\n",
                              "position fen 8/8/8/8/8/8/8/8 w - -\n", "position fen 4k3/8/8/8/8/8/8/4K3 w - - 0 1 moves 0000\n",
                              "position\n", "position startpos e2e4\n"}) {
    Run(refused);
    EXPECT_EQ(board::ply, 3) << refused;
    EXPECT_TRUE(board::SameKey(board::hashSignature[board::ply], good)) << refused;
  }

  // A FEN with Black to move, an en-passant square and moves after it; a
  // promotion letter may be a capital.
  Run("position fen 4k3/1P6/8/3pP3/8/8/8/4K3 w - d6 0 1 moves e5d6 e8d7 b7b8Q\n");
  EXPECT_EQ(board::ply, 3);
  EXPECT_EQ(board::cells[board::MakeSquare(2, 8)], board::Queen | board::White);
  EXPECT_EQ(board::cells[board::MakeSquare(4, 5)], board::Empty);
}

// A position command that repeats the last one's moves and adds some, as an
// interface sends them during a game, plays only the added moves on the
// board as it is, as an xboard game plays each move: the material counts
// keep the values they were counted with. Here the survey of the go (White,
// with one bishop, loses the bishop-pair bonus) lowers the bishops' value
// after the set-up counted Black's two with it; counted afresh, Black would
// lose that bonus twice over and the next search would see another balance.
TEST_F(UciTest, AGameGoesOnFromTheBoardAsItIs) {
  const std::string fen = "position fen 4k3/8/3bb3/8/8/3B4/8/4K3 w - - 0 1";
  Run(fen + "\ngo depth 1\n");
  const int32_t white = board::material[board::White];
  const int32_t black = board::material[board::Black];

  Run(fen + " moves e1d1 e8d8\n");
  EXPECT_EQ(board::ply, 2);
  EXPECT_EQ(board::material[board::White], white);
  EXPECT_EQ(board::material[board::Black], black);

  // A refused move leaves that position, and the game goes on from it.
  Run(fen + " moves e1d1 e8d8 d1d3\n");
  EXPECT_EQ(board::ply, 2);
  Run(fen + " moves e1d1 e8d8 d1c1 d8c8\n");
  EXPECT_EQ(board::ply, 4);
  EXPECT_EQ(board::cells[board::MakeSquare(3, 8)], board::King | board::Black);
  EXPECT_EQ(board::material[board::Black], black);
}

// A FEN placed afresh starts the game as a set-up after new does in an
// xboard game (edit, which cutechess-cli sends, or setboard), whose square
// tables the set-up scales once more; placing another FEN after it gives
// that game's tables again, not smaller ones.
TEST_F(UciTest, AFenStartsTheGameWithTheTablesOfAnXboardSetUp) {
  testsupport::RunLoop(
      "new\nforce\nedit\n#\nRa1\nNb1\nBc1\nQd1\nKe1\nBf1\nNf3\nRh1\nPa2\nPb2\nPc2\nPd2\nPe4\nPf2\nPg2\nPh2\n"
      "c\nRa8\nBc8\nQd8\nKe8\nBf8\nNg8\nRh8\nNc6\nPa7\nPb7\nPc7\nPd7\nPe5\nPf7\nPg7\nPh7\n.\n",
      shell::runCommandLoop);
  const eval::SquareTables xboard = eval::squareTables;
  devtools::ResetProcessState();

  const std::string fen = "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3";
  for (const char* before : {"", "position fen 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1\n"}) {
    Run(std::string(before) + "position fen " + fen + "\n");
    EXPECT_EQ(board::sideToMove, board::White);
    EXPECT_EQ(std::memcmp(&eval::squareTables, &xboard, sizeof xboard), 0) << before;
  }
}

// ucinewgame starts the next game as a fresh process would (an xboard
// interface starts a new engine for each game): a game whose survey doubled
// the pawn's value for its last pawn leaves neither that value nor the
// square tables scaled for it to the next one.
TEST_F(UciTest, ANewGameForgetsThePawnValueOfTheLastPawn) {
  Run("ucinewgame\n");
  const eval::SquareTables fresh = eval::squareTables;
  Run("position fen 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1\ngo depth 1\n");
  ASSERT_EQ(settings::pawn_value, 160);
  Run("ucinewgame\n");
  EXPECT_EQ(settings::pawn_value, 80);
  EXPECT_EQ(settings::pawn_value_endgame, 80);
  EXPECT_EQ(std::memcmp(&eval::squareTables, &fresh, sizeof fresh), 0);
  const std::string out = Run("position startpos moves e2e4\ngo depth 3\n");
  EXPECT_NE(out.find("bestmove"), std::string::npos) << out;
}

// An interface analysing both sides in one process gets what a fresh
// process gives: the search for Black after one for White scores as a new
// game's search of that position does. Counted on from the search for
// White, whose survey priced the bishops for White's side, Black's score
// came out 45 centipawns away.
TEST_F(UciTest, ASearchForTheOtherSideScoresAsAFreshProcessDoes) {
  const std::string line =
      "position startpos moves b1c3 b8c6 g1f3 g8f6 e2e3 d7d5 f1b5 a7a6 b5c6 b7c6 e1g1 c8g4 h2h3 g4c8 f3d4 c8b7 c3a4 "
      "d8d6 d4f5 d6b4 c2c3 b4a5";
  auto lastScore = [](const std::string& out) {
    const size_t at = out.rfind(" score ");
    return at == std::string::npos ? std::string() : out.substr(at, out.find(" nodes", at) - at);
  };
  const std::string alternating = Run("ucinewgame\n" + line + "\ngo depth 5\n" + line + " b2b4\ngo depth 5\n");
  const std::string fresh = Run("ucinewgame\n" + line + " b2b4\ngo depth 5\n");
  ASSERT_FALSE(lastScore(fresh).empty()) << fresh;
  EXPECT_EQ(lastScore(alternating), lastScore(fresh));
}

// One info line per complete iteration, depth 1 up to the limit, each with
// a seldepth of at least its depth, a pv that is legal from the root, and
// bestmove the first move of the last line's pv.
TEST_F(UciTest, InfoLinesAndBestMove) {
  const std::string out = Run("position startpos moves e2e4 e7e5\ngo depth 4\n");
  std::string stray;
  ASSERT_TRUE(OnlyUciLines(out, &stray)) << stray;
  const std::vector<std::string> info = InfoLines(out);
  ASSERT_EQ(info.size(), 4u) << out;
  for (size_t i = 0; i < info.size(); ++i) {
    const std::vector<std::string> depth = WordsAfter(info[i], "depth");
    EXPECT_EQ(std::stoi(depth.at(0)), static_cast<int>(i + 1)) << info[i];
    EXPECT_GE(std::stoi(WordsAfter(info[i], "seldepth").at(0)), static_cast<int>(i + 1)) << info[i];
    // The pv is played from the root position; every move must be legal.
    int played = 0;
    for (const std::string& move : WordsAfter(info[i], "pv")) {
      const board::Move legal = devtools::FindLegalMove(move);
      ASSERT_NE(legal.from, 0) << move << " in " << info[i];
      board::MakeMove(legal);
      ++played;
    }
    for (; played > 0; --played) board::UnmakeMove();
  }
  EXPECT_EQ(BestMove(out), WordsAfter(info.back(), "pv").at(0));
  EXPECT_EQ(out.substr(out.size() - 1), "\n");
  EXPECT_EQ(Lines(out).back().rfind("bestmove ", 0), 0u);
}

// go nodes ends the search near the count (the count is looked at every
// 1024 nodes) with the move of its last complete iteration.
TEST_F(UciTest, NodesLimitTheSearch) {
  const std::string out = Run("position startpos moves e2e4 e7e5\ngo nodes 20000\n");
  const std::vector<std::string> info = InfoLines(out);
  ASSERT_FALSE(info.empty()) << out;
  EXPECT_LT(std::stoll(WordsAfter(info.back(), "nodes").at(0)), 20000 + 2048) << info.back();
  EXPECT_EQ(BestMove(out), WordsAfter(info.back(), "pv").at(0)) << out;
  EXPECT_NE(devtools::FindLegalMove(BestMove(out)).from, 0) << out;
}

// Scores in centipawns of pawn_value units, and mates in moves.
TEST_F(UciTest, ScoresInCentipawnsAndMovesToMate) {
  struct Case {
    const char* position;
    const char* go;
    const char* score;
  };
  const Case cases[] = {
      {MateInOne, "go depth 3", "mate 1"},
      {MatedInOne, "go depth 4", "mate -1"},
  };
  for (const Case& c : cases) {
    SetUp();
    const std::string out = Run(std::string("position fen ") + c.position + "\n" + c.go + "\n");
    const std::vector<std::string> info = InfoLines(out);
    ASSERT_FALSE(info.empty()) << out;
    EXPECT_NE(info.back().find(std::string(" score ") + c.score + " "), std::string::npos) << info.back();
    TearDown();
  }

  // A position a knight up: the engine's score, in units where a pawn is
  // pawn_value (80 here), comes out in hundredths of a pawn.
  SetUp();
  const std::string out = Run("position fen 4k3/8/8/8/8/8/8/3NK3 w - - 0 1\ngo depth 2\n");
  const std::vector<std::string> info = InfoLines(out);
  ASSERT_EQ(info.size(), 2u) << out;
  const std::vector<std::string> score = WordsAfter(info.back(), "score");
  ASSERT_EQ(score.at(0), "cp");
  EXPECT_GT(shell::lastScore, 100);
  EXPECT_EQ(std::stoi(score.at(1)), shell::lastScore * 100 / 80) << info.back();
}

// During a search isready is answered at once and stop ends it with a
// move; quit ends it and the process without one.
TEST_F(UciTest, LinesHeardDuringASearch) {
  std::string out = Run("position startpos\ngo infinite\nisready\nstop\nisready\n");
  std::vector<std::string> lines = Lines(out);
  ASSERT_GE(lines.size(), 3u) << out;
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "readyok"), 2) << out;
  EXPECT_LT(std::find(lines.begin(), lines.end(), "readyok") - lines.begin(),
            static_cast<long>(lines.size()) - 2) << out;
  EXPECT_EQ(lines[lines.size() - 2].rfind("bestmove ", 0), 0u) << out;
  EXPECT_EQ(lines.back(), "readyok");
  EXPECT_NE(devtools::FindLegalMove(BestMove(out)).from, 0) << out;
  EXPECT_FALSE(ended_);

  // A stop behind another line still ends the search; the line is then
  // carried out in its turn.
  out = Run("position startpos\ngo infinite\nsetoption name Threads value 1\nstop\n");
  EXPECT_EQ(Lines(out).back().rfind("bestmove ", 0), 0u) << out;
  EXPECT_FALSE(ended_);
  // A stop behind a later go is that search's: the first runs to its depth.
  out = Run("position startpos\ngo depth 3\nposition startpos moves e2e4\ngo infinite\nstop\n");
  int bestMoves = 0;
  for (const std::string& line : Lines(out)) bestMoves += line.rfind("bestmove ", 0) == 0;
  EXPECT_EQ(bestMoves, 2) << out;
  const std::vector<std::string> info = InfoLines(out);
  ASSERT_GE(info.size(), 3u) << out;
  EXPECT_EQ(info[2].rfind("info depth 3 ", 0), 0u) << out;
  EXPECT_EQ(Lines(out).back().rfind("bestmove ", 0), 0u) << out;

  for (const char* input : {"position startpos\ngo infinite\nquit\n",
                            "position startpos\ngo infinite\nisready\nsetoption name Hash value 1\nquit\n"}) {
    out = Run(input);
    EXPECT_TRUE(ended_) << input;
    EXPECT_EQ(BestMove(out), "") << input;
  }
}

TEST_F(UciTest, HashChoosesTheLargestTableThatFits) {
  struct Case {
    int megabytes;
    int bits;
  };
  // A slot takes 17 bytes: 1 MB holds 61680 slots, 16 MB 986895, 2176 MB
  // exactly 2^27.
  const Case cases[] = {{-5, 15}, {0, 15}, {1, 15}, {2, 16}, {16, 19}, {17, 20}, {64, 21},
                        {2175, 26}, {2176, 27}, {1 << 30, 27}};
  for (const Case& c : cases) EXPECT_EQ(shell::HashMegabytesBits(c.megabytes), c.bits) << c.megabytes;

  // Before a game the next one gets it; during a game the table changes at once.
  Run("setoption name Hash value 1\nucinewgame\n");
  EXPECT_EQ(eval::tableState.tableSlots, uint64_t{1} << 15);
  Run("setoption name hash value 4\n");
  EXPECT_EQ(eval::tableState.tableSlots, uint64_t{1} << 17);
  // A size fixed on the command line stays.
  shell::acceptMemoryCommand = false;
  EXPECT_EQ(Run("setoption name Hash value 64\n"),
            "info string Hash unchanged: the table size is fixed by the command line or vordane.ini\n");
  EXPECT_EQ(eval::tableState.tableSlots, uint64_t{1} << 17);
}

// A search that waits for stop (go infinite) and ends before it, here on
// the shortest mate, keeps its move until stop; any command but isready
// sends it first.
TEST_F(UciTest, AnInfiniteSearchThatEndsWaitsForStop) {
  // The stop arrives only after the search: the fed input is read in two
  // parts, the second after the search has given up.
  const std::string first = Run(std::string("position fen ") + MateInOne + "\ngo infinite\n");
  // With the fed input used up the search would end as at a hang-up; here
  // the mate ends it first.
  EXPECT_EQ(BestMove(first), "") << first;
  EXPECT_TRUE(shell::uciState.bestMoveOwed);
  const std::string second = Run("isready\nstop\nstop\n");
  EXPECT_EQ(second, "readyok\nbestmove " + std::string(shell::uciState.owedMove) + "\n");
  EXPECT_FALSE(shell::uciState.bestMoveOwed);
}

}  // namespace
