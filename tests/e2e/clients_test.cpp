// The command streams the real interfaces send, through the real engine:
// the set-up idioms of xboard and cutechess-cli with Black to move, 1. a3,
// analysis that follows the interface, move-now and quit during a search,
// setboard, and xboard's Machine White and Machine Black.
#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/engine_process.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The position after 1. d4 Nf6 2. Nf3 (Black to move) in the edit language.
const char* const kSetUp =
    "edit\n#\nRa1\nNb1\nBc1\nQd1\nKe1\nBf1\nRh1\nPa2\nPb2\nPc2\nPe2\nPf2\nPg2\nPh2\nPd4\nNf3\n"
    "c\nRa8\nNb8\nBc8\nQd8\nKe8\nBf8\nRh8\nPa7\nPb7\nPc7\nPd7\nPe7\nPf7\nPg7\nPh7\nNf6\n.\n";

// The from-square of the move on the line "move XXXX" in `out` (the first
// such line), or "" when there is none.
std::string MovedFrom(const std::string& out) {
  std::smatch m;
  static const std::regex line(R"((?:^|\n)move ([a-h][1-8])[a-h][1-8][qrbn]?\n)");
  return std::regex_search(out, m, line) ? m[1].str() : "";
}

bool IsOneOf(const std::string& square, const std::vector<std::string>& squares) {
  for (const std::string& s : squares) {
    if (s == square) return true;
  }
  return false;
}

// The squares of each side's pieces in the set-up position.
const std::vector<std::string> kWhite = {"a1", "b1", "c1", "d1", "e1", "f1", "h1", "a2",
                                         "b2", "c2", "e2", "f2", "g2", "h2", "d4", "f3"};
const std::vector<std::string> kBlack = {"a8", "b8", "c8", "d8", "e8", "f8", "h8", "a7",
                                         "b7", "c7", "d7", "e7", "f7", "g7", "h7", "f6"};

// Reads up to the next thinking line of at least `depth` plies (the line
// itself included); false on time-out.
bool ReadThinkingLine(e2e::EngineProcess& engine, int depth, std::string* line = nullptr, int timeoutMs = 20000) {
  static const std::regex thinking(R"(^ ?(\d+) -?\d+ \d+ \d+ (.*)$)");
  const Clock::time_point start = Clock::now();
  for (;;) {
    const int left = timeoutMs - static_cast<int>(SecondsSince(start) * 1000);
    std::string got;
    if (left <= 0 || !engine.ReadUntil("\n", &got, left)) return false;
    const size_t begin = got.find_first_not_of('\n');
    if (begin == std::string::npos) continue;
    const std::string text = got.substr(begin, got.size() - begin - 1);
    std::smatch m;
    if (std::regex_match(text, m, thinking) && std::stoi(m[1].str()) >= depth) {
      if (line != nullptr) *line = text;
      return true;
    }
  }
}

// The from-square of the first move of a thinking line ("e7-e5", "e8-g8").
std::string FirstMoveFrom(const std::string& line) {
  std::smatch m;
  static const std::regex move(R"(\d+ -?\d+ \d+ \d+ +([a-h][1-8])[-x])");
  return std::regex_search(line, m, move) ? m[1].str() : "";
}

bool FromWhitesSide(const std::string& square) { return !square.empty() && (square[1] == '1' || square[1] == '2'); }
bool FromBlacksSide(const std::string& square) { return !square.empty() && (square[1] == '7' || square[1] == '8'); }

// xboard sets up a position with Black to move by a2a3 and edit; the engine
// then plays either side, and the moves that follow are taken for the right
// side. cutechess-cli does the same with b2b3.
TEST(ClientStreams, SetUpPositionsWithBlackToMove) {
  const struct {
    const char* name;
    std::string stream;  // up to the engine's first move
    const std::vector<std::string>* mover;
    std::string reply;   // the opponent's move after the engine's, "" for none
  } cases[] = {
      {"xboard, engine White", std::string("xboard\nprotover 2\nnew\nforce\na2a3\n") + kSetUp +
                                   "time 500\notim 500\nc7c5\nwhite\ngo\n",
       &kWhite, "b8c6"},
      {"xboard, engine Black", std::string("xboard\nprotover 2\nnew\nforce\na2a3\n") + kSetUp +
                                   "time 500\notim 500\nblack\ngo\n",
       &kBlack, "e2e3"},
      {"cutechess-cli, engine Black", std::string("xboard\nprotover 2\nnew\nforce\nb2b3\n") + kSetUp +
                                          "level 40 0:10 0\npost\neasy\ngo\n",
       &kBlack, "e2e3"},
      {"cutechess-cli, engine White", std::string("xboard\nprotover 2\nnew\nforce\nb2b3\n") + kSetUp +
                                          "level 40 0:10 0\npost\neasy\nc7c5\ngo\n",
       &kWhite, "b8c6"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    e2e::EngineProcess engine;
    engine.SendRaw("sd 4\n" + c.stream);
    std::string first;
    ASSERT_TRUE(engine.ReadUntil("best move score", &first)) << engine.Output();
    EXPECT_TRUE(IsOneOf(MovedFrom(first), *c.mover)) << first;
    engine.Send(c.reply);
    engine.Send("ping 1");
    std::string second;
    ASSERT_TRUE(engine.ReadUntil("pong 1", &second)) << engine.Output();
    EXPECT_NE(second.find("\nmove "), std::string::npos) << "the engine answers the reply: " << second;
    EXPECT_EQ(engine.Output().find("Error"), std::string::npos) << engine.Output();
    // The moves since the set-up are on the path, the first of them
    // Black's move 1.
    engine.Send("force\nundo 10\nping 3");
    std::string undone;
    ASSERT_TRUE(engine.ReadUntil("pong 3", &undone)) << engine.Output();
    EXPECT_TRUE(std::regex_search(undone, std::regex(R"(\nUndoing move 1\.\.\. [^\n]*\npong 3$)"))) << undone;
  }
}

// Analysis of a position set up with Black to move analyses Black's moves.
TEST(ClientStreams, AnalysisOfASetUpPositionWithBlackToMove) {
  e2e::EngineProcess engine;
  engine.Send(std::string("xboard\nprotover 2\nnew\nforce\na2a3\n") + kSetUp + "post\nanalyze");
  std::string line;
  ASSERT_TRUE(ReadThinkingLine(engine, 3, &line)) << engine.Output();
  EXPECT_TRUE(IsOneOf(FirstMoveFrom(line), kBlack)) << line;
  engine.Send("exit\nquit");
  EXPECT_EQ(engine.ExitStatus(), 0);
}

// A real 1. a3 is answered, whenever it comes.
TEST(ClientStreams, OneAThreeIsAnswered) {
  e2e::EngineProcess engine;
  engine.Send("xboard\nprotover 2\nnew\nsd 3\na2a3");
  std::string out;
  ASSERT_TRUE(engine.ReadUntil("best move score", &out)) << engine.Output();
  const std::string from = MovedFrom(out);
  EXPECT_TRUE(FromBlacksSide(from)) << out;
}

// Analysis follows the interface: a move, a take-back and exit are each
// answered within two seconds while the engine is deep in a search; a
// status request "." does not end the analysis, and after other lines (a
// ping) it goes on.
TEST(ClientStreams, AnalysisFollowsTheInterface) {
  e2e::EngineProcess engine;
  engine.Send("xboard\nprotover 2\nnew\nforce\npost\nanalyze");
  ASSERT_TRUE(ReadThinkingLine(engine, 6)) << engine.Output();

  engine.Send(".");
  std::string line;
  ASSERT_TRUE(ReadThinkingLine(engine, 7, &line)) << "the analysis goes on after '.': " << engine.Output();

  // Any other line is answered, and the analysis then goes on.
  engine.Send("ping 2");
  ASSERT_TRUE(engine.ReadUntil("pong 2", nullptr, 2000)) << engine.Output();
  ASSERT_TRUE(ReadThinkingLine(engine, 1, nullptr, 2000)) << "the analysis goes on after ping: " << engine.Output();
  ASSERT_TRUE(ReadThinkingLine(engine, 6)) << engine.Output();

  Clock::time_point start = Clock::now();
  engine.Send("e2e4");
  ASSERT_TRUE(ReadThinkingLine(engine, 1, &line, 2000)) << engine.Output();
  // Lines of the old search may still be on their way; the new search's
  // first line is iteration 1 with one of Black's moves.
  while (line.substr(0, 3) != " 1 " || !FromBlacksSide(FirstMoveFrom(line))) {
    ASSERT_TRUE(ReadThinkingLine(engine, 1, &line, 2000)) << engine.Output();
  }
  const double afterMove = SecondsSince(start);
  EXPECT_LT(afterMove, 2.0);
  ASSERT_TRUE(ReadThinkingLine(engine, 6)) << engine.Output();

  start = Clock::now();
  engine.Send("undo");
  ASSERT_TRUE(engine.ReadUntil("Undoing move 1. e2-e4 \n", nullptr, 2000)) << engine.Output();
  do {
    ASSERT_TRUE(ReadThinkingLine(engine, 1, &line, 2000)) << engine.Output();
  } while (line.substr(0, 3) != " 1 ");
  EXPECT_TRUE(FromWhitesSide(FirstMoveFrom(line))) << line;
  const double afterUndo = SecondsSince(start);
  EXPECT_LT(afterUndo, 2.0);
  ASSERT_TRUE(ReadThinkingLine(engine, 6)) << engine.Output();

  start = Clock::now();
  engine.Send("exit\nping 3");
  ASSERT_TRUE(engine.ReadUntil("pong 3", nullptr, 2000)) << engine.Output();
  const double afterExit = SecondsSince(start);
  EXPECT_LT(afterExit, 2.0);
  // Out of analysis the engine waits: no more thinking lines.
  engine.Send("ping 4");
  std::string rest;
  ASSERT_TRUE(engine.ReadUntil("pong 4", &rest)) << engine.Output();
  EXPECT_FALSE(ReadThinkingLine(engine, 1, nullptr, 300)) << engine.Output();
  std::cout << "analysis followed a move in " << afterMove << " s, undo in " << afterUndo << " s, exit in "
            << afterExit << " s\n";
}

// "?" during a long search brings the move within two seconds, and is used
// up: the engine's next search thinks as long as it should.
TEST(ClientStreams, MoveNowDuringALongSearch) {
  e2e::EngineProcess engine;
  engine.Send("xboard\nprotover 2\nnew\nst 60\npost\ngo");
  ASSERT_TRUE(ReadThinkingLine(engine, 6)) << engine.Output();
  const Clock::time_point start = Clock::now();
  engine.Send("?");
  std::string out;
  ASSERT_TRUE(engine.ReadUntil("best move score", &out, 2000)) << engine.Output();
  const double seconds = SecondsSince(start);
  EXPECT_LT(seconds, 2.0);
  EXPECT_TRUE(FromWhitesSide(MovedFrom(out))) << out;
  std::cout << "? brought the move in " << seconds << " s\n";

  engine.Send("sd 4\ne7e5");
  ASSERT_TRUE(ReadThinkingLine(engine, 3)) << "the next search is not cut short: " << engine.Output();
  ASSERT_TRUE(engine.ReadUntil("best move score")) << engine.Output();
}

// quit during a search ends the process at once, without a move.
TEST(ClientStreams, QuitDuringASearch) {
  for (const char* mode : {"st 60\ngo", "force\nanalyze"}) {
    SCOPED_TRACE(mode);
    e2e::EngineProcess engine;
    engine.Send(std::string("xboard\nprotover 2\nnew\npost\n") + mode);
    ASSERT_TRUE(ReadThinkingLine(engine, 5)) << engine.Output();
    const Clock::time_point start = Clock::now();
    engine.Send("quit");
    EXPECT_EQ(engine.ExitStatus(2000), 0);
    EXPECT_LT(SecondsSince(start), 2.0);
    const std::string rest = engine.ReadToExit();
    EXPECT_EQ(rest.find("move "), std::string::npos) << rest;
    EXPECT_NE(rest.find("vordane terminating!"), std::string::npos) << rest;
  }
}

// setboard, offered with -setboard: a good FEN is played from with its side
// to move, a bad one is refused and leaves the position; in analysis a
// setboard is analysed at once.
TEST(ClientStreams, SetboardWithTheSwitch) {
  e2e::EngineProcess engine({"-setboard"});
  engine.Send("xboard\nprotover 2");
  std::string features;
  ASSERT_TRUE(engine.ReadUntil("feature done=1\n", &features)) << engine.Output();
  EXPECT_NE(features.find("\nfeature setboard=1\n"), std::string::npos) << features;

  engine.Send("new\nforce\nsetboard rnbqkb1r/pppppppp/5n2/8/3P4/5N2/PPP1PPPP/RNBQKB1R b KQkq - 2 2");
  engine.Send("setboard rnbqkb1r/pppppppp/5n2/8/3P4/5N2/PPP1PPPP/RNBQKB1R b KQkq e3 2 2");
  engine.Send("setboard 8/8/8/8/8/8/8/8 w - - 0 1");
  engine.Send("sd 3\ngo");
  std::string out;
  ASSERT_TRUE(engine.ReadUntil("best move score", &out)) << engine.Output();
  size_t first = out.find("tellusererror Illegal position\n");
  ASSERT_NE(first, std::string::npos) << out;
  EXPECT_NE(out.find("tellusererror Illegal position\n", first + 1), std::string::npos) << out;
  EXPECT_TRUE(IsOneOf(MovedFrom(out), kBlack)) << "Black moves in the good position: " << out;

  engine.Send("force\npost\nanalyze");
  ASSERT_TRUE(ReadThinkingLine(engine, 4)) << engine.Output();
  engine.Send("setboard 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1");
  std::string line;
  do {
    ASSERT_TRUE(ReadThinkingLine(engine, 1, &line, 2000)) << engine.Output();
  } while (line.substr(0, 3) != " 1 " || FirstMoveFrom(line).empty() ||
           (FirstMoveFrom(line) != "e1" && FirstMoveFrom(line) != "e2"));
  engine.Send("exit\nquit");
  EXPECT_EQ(engine.ExitStatus(), 0);
}

// How often `what` occurs in `text`.
int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// xboard's start of an engine process, as it sends it.
const char* const kXboardStart =
    "xboard\nprotover 2\naccepted done\naccepted colors\naccepted myname\naccepted time\n"
    "accepted pause\naccepted sigint\naccepted sigterm\naccepted reuse\naccepted draw\n"
    "rejected random\naccepted variants\naccepted setboard\naccepted ping\naccepted ics\n"
    "accepted memory\naccepted name\naccepted analyze\naccepted done\nmemory 68\nnew\nics -\n"
    "level 40 0:10 0\npost\nhard\nping 1\n";

// xboard's Machine White and Machine Black: with colors=1 it names the
// colours with black and white around the clock commands, without force when
// the engine was not in force mode, and only go starts the engine. The engine
// plays one move for its side and then waits for the opponent's, which it
// answers. Each stream is xboard's own: from the start position, after a
// loaded game, and picked from the menu during a game against the engine.
// The last row is the commands' older use, where the opponent's move, not go,
// ends the wait.
TEST(ClientStreams, MachineWhiteAndMachineBlack) {
  const struct {
    const char* name;
    std::string before;  // up to "ping 5": the position the colours are chosen in
    std::string colours;
    bool engineWhite;
    std::string reply;   // a legal answer to any move of the engine's, "" for none
  } cases[] = {
      {"Machine White from the start position", "ping 5\n",
       "name root\nblack\ntime 1000\notim 1000\nwhite\ngo\n", true, "h7h6"},
      {"Machine Black from the start position, the user's 1. e4", "ping 5\n",
       "name root\ntime 1000\notim 1000\ne2e4\n", false, "h2h3"},
      {"Machine White after 1. e4 e5 2. Nf3 Nc6", "ping 2\nforce\ne2e4\ne7e5\ng1f3\nb8c6\nping 5\n",
       "name root\nblack\ntime 1000\notim 1000\nwhite\ngo\n", true, "h7h6"},
      {"Machine Black after 1. e4 e5 2. Nf3", "ping 2\nforce\ne2e4\ne7e5\ng1f3\nping 5\n",
       "name root\nwhite\ntime 1000\notim 1000\nblack\ngo\n", false, "h2h3"},
      {"Machine White picked after 1. e4 and the engine's answer",
       "sd 2\nname root\ntime 1000\notim 1000\ne2e4\nping 5\n",
       "name root\nblack\ntime 839\notim 953\nwhite\ngo\n", true, ""},
      {"Machine Black picked after the engine's 1. and 2. move",
       "sd 2\nname root\nblack\ntime 1000\notim 1000\nwhite\ngo\ntime 979\notim 745\nh7h6\nping 5\n",
       "name root\nwhite\ntime 559\notim 957\nblack\ngo\n", false, ""},
      {"white, then White's move", "ping 5\n", "white\ntime 1000\ne2e4\n", false, "h2h3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    e2e::EngineProcess engine;
    engine.SendRaw(std::string(kXboardStart) + c.before);
    ASSERT_TRUE(engine.ReadUntil("pong 5\n")) << engine.Output();
    engine.SendRaw(c.colours);
    std::string first;
    ASSERT_TRUE(engine.ReadUntil("best move score", &first)) << engine.Output();
    EXPECT_EQ(Count(first, "\nmove "), 1) << first;
    const std::string from = MovedFrom(first);
    EXPECT_TRUE(c.engineWhite ? FromWhitesSide(from) : FromBlacksSide(from)) << first;
    // Nothing more until the opponent has moved.
    engine.Send("ping 7");
    std::string waiting;
    ASSERT_TRUE(engine.ReadUntil("pong 7\n", &waiting)) << engine.Output();
    EXPECT_EQ(waiting.find("\nmove "), std::string::npos) << "the engine waits: " << waiting;
    if (!c.reply.empty()) {
      engine.Send(c.reply + "\nping 8");
      std::string answer;
      ASSERT_TRUE(engine.ReadUntil("pong 8\n", &answer)) << engine.Output();
      EXPECT_EQ(Count(answer, "\nmove "), 1) << answer;
    }
    EXPECT_EQ(engine.Output().find("Error"), std::string::npos) << engine.Output();
  }
}

}  // namespace
