// The engine's game-end decisions through the real engine: resignation, the
// insufficient-material claim, the mate announcement, and a search that gives
// no move.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/engine_process.h"

namespace {

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// A bare white king against queen and two rooks, White (the engine) to move.
// Each undo takes the engine's move back, so it faces the same lost position
// again: three turns below the threshold, and it resigns on the third.
TEST(PlayEndToEnd, ResignsAfterThreeLostTurns) {
  int status = -1;
  std::string out = e2e::RunEngine(
      "xboard\nnew\nforce\nedit\n#\nKa1\nc\nKh8\nQd8\nRc8\nRb8\n.\nsd 2\ngo\nundo\nundo\nundo\n", &status, {},
      "*use_resign 1\n");
  EXPECT_EQ(Count(out, "[vordane] score is -"), 3) << out;
  EXPECT_EQ(Count(out, " | concede score is -900\n"), 3) << out;
  EXPECT_EQ(Count(out, "\nmove "), 2) << out;
  size_t resign = out.find("\nresign\n");
  ASSERT_NE(resign, std::string::npos) << out;
  EXPECT_EQ(out.substr(resign), "\nresign\nAllocated move lists: 0\nAllocated path moves: 0\n");
  EXPECT_EQ(status, 0);
}

TEST(PlayEndToEnd, ClaimsTheDrawWithKingAndBishopAgainstKing) {
  int status = -1;
  std::string out = e2e::RunEngine("xboard\nnew\nforce\nedit\n#\nKe1\nBc1\nc\nKe8\n.\ngo\n", &status, {},
                                   "*use_insuf_draw 1\n");
  size_t claim = out.find("[Vordane] claiming draw (insufficient material)\ngame is a draw\n");
  ASSERT_NE(claim, std::string::npos) << out;
  EXPECT_LT(out.find("\n[Vordane] endgame reached\n"), claim) << out;
  EXPECT_FALSE(Contains(out, "\nmove ")) << out;
  EXPECT_TRUE(Contains(out.substr(claim), "Allocated move lists: 0\nAllocated path moves: 0\n")) << out;
  EXPECT_EQ(status, 0);
}

// Ra8 mates: the engine sends it, announces the mate, plays it on its board
// and stays in force mode. The interface's take-back then takes back the
// mate (and the position before it is searched again on request), and a
// second take-back finds the path empty.
TEST(PlayEndToEnd, AnnouncesItsMateInOneAndTakesItBack) {
  int status = -1;
  std::string out = e2e::RunEngine(
      "xboard\nnew\nforce\nedit\n#\nKg6\nRa1\nc\nKh8\n.\nsd 3\ngo\nundo\nundo\nsd 3\ngo\n", &status);
  const std::string mate = "move a1a8\n\nbest move score = 99.99\n\ncomputer mates\n";
  const size_t first = out.find(mate);
  ASSERT_NE(first, std::string::npos) << out;
  const std::string after = out.substr(first + mate.size());
  EXPECT_TRUE(Contains(after, "Undoing move 1. a1-a8 \nERROR: no moves to take back\n")) << out;
  EXPECT_TRUE(Contains(after, mate)) << "the position before the mate is back: " << out;
  EXPECT_EQ(status, 0);
}

TEST(PlayEndToEnd, PromotesWithTheLetterInTheMoveLine) {
  int status = -1;
  std::string out = e2e::RunEngine("xboard\nnew\nforce\nedit\n#\nKe1\nPa7\nc\nKh1\n.\nsd 3\ngo\n", &status);
  EXPECT_TRUE(Contains(out, "\nmove a7a8q\n")) << out;
  EXPECT_EQ(status, 0);
}

// A depth limit of 0 gives no move; the engine must go back to reading input
// instead of searching again forever.
TEST(PlayEndToEnd, SearchWithoutAMoveReturnsToInput) {
  e2e::EngineProcess engine;
  engine.Send("xboard");
  engine.Send("new");
  engine.Send("sd 0");
  engine.Send("go");
  engine.Send("ping 7");
  std::string got;
  EXPECT_TRUE(engine.ReadUntil("pong 7\n", &got, 10000)) << engine.Pending().substr(0, 2000);
  std::string rest = engine.ReadToExit(10000);
  EXPECT_TRUE(Contains(rest, "Allocated move lists: 0\n")) << rest;
  EXPECT_EQ(engine.ExitStatus(), 0);
}

// A game of 1000 half-moves fills the path: a further move of the opponent is
// refused, and the engine, asked to move, says so and waits for input instead
// of writing past the path. A take-back makes room again.
TEST(PlayEndToEnd, FullPathRefusesMovesAndTheEngineWaits) {
  std::string input = "xboard\nnew\nforce\n";
  for (int i = 0; i < 250; ++i) input += "g1f3\ng8f6\nf3g1\nf6g8\n";
  input += "e2e4\nsd 2\ngo\nping 1\nundo\nping 2\n";
  e2e::EngineProcess engine;
  engine.SendRaw(input);
  std::string got;
  ASSERT_TRUE(engine.ReadUntil("pong 1\n", &got, 30000)) << engine.Pending().substr(0, 2000);
  EXPECT_TRUE(Contains(got, "Error (game too long): e2e4\n")) << got.substr(got.size() > 3000 ? got.size() - 3000 : 0);
  EXPECT_TRUE(Contains(got, "Error (game too long): no room for another move\n"));
  EXPECT_FALSE(Contains(got, "Error (ambiguous move)"));
  EXPECT_FALSE(Contains(got, "\nmove "));
  // After the take-back the engine (still White, force mode on from the full
  // path) does not move by itself, and the path has room again.
  ASSERT_TRUE(engine.ReadUntil("pong 2\n", &got, 30000));
  EXPECT_TRUE(Contains(got, "Undoing move 500... f6-g8 \n")) << got;
  std::string rest = engine.ReadToExit();
  EXPECT_TRUE(Contains(rest, "Allocated move lists: 0\nAllocated path moves: 0\n")) << rest;
  EXPECT_EQ(engine.ExitStatus(), 0);
}

}  // namespace
