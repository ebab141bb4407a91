// The opponent's moves through the real engine: accepted forms, the error
// reply with the normalised text, and the empty board before a new game.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/engine_process.h"

namespace {

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(ParserEndToEnd, EveryMoveIsRefusedBeforeNew) {
  int status = -1;
  std::string out = e2e::RunEngine("xboard\ne2e4\ng1f3\n", &status);
  EXPECT_TRUE(Contains(out, "Error (ambiguous move): e2-e4\n")) << out;
  EXPECT_TRUE(Contains(out, "Error (ambiguous move): g1-f3\n")) << out;
  EXPECT_EQ(status, 0);
}

// In force mode the moves are played for both sides and the take-back lines
// show what the path holds; the refused words are reported normalised.
TEST(ParserEndToEnd, ForceModeMovesAndNormalisedErrors) {
  int status = -1;
  std::string out = e2e::RunEngine(
      "xboard\nnew\nforce\ne2e4\ne7e5\ne2e5\nd4\ne2-e4\ng1f3\nundo 3\n", &status);
  EXPECT_TRUE(Contains(out, "Error (ambiguous move): e2-e5\n")) << out;
  EXPECT_TRUE(Contains(out, "Error (ambiguous move): d4-\n")) << out;
  EXPECT_TRUE(Contains(out, "Error (ambiguous move): e2--e\n")) << out;
  EXPECT_TRUE(Contains(out, "Undoing move 2. g1-f3 \nUndoing move 1... e7-e5 \nUndoing move 1. e2-e4 \n")) << out;
  EXPECT_TRUE(Contains(out, "Allocated move lists: 0\nAllocated path moves: 0\n")) << out;
  EXPECT_EQ(status, 0);
}

// Out of force mode a hyphenated move is taken as it stands, and the engine
// answers it.
TEST(ParserEndToEnd, HyphenatedMoveInPlayIsAnswered) {
  e2e::EngineProcess engine;
  engine.Send("xboard");
  engine.Send("new");
  engine.Send("sd 2");
  engine.Send("e2-e4");
  std::string got;
  ASSERT_TRUE(engine.ReadUntil("\nbest move score = ", &got)) << engine.Pending();
  EXPECT_FALSE(Contains(got, "Error")) << got;
  EXPECT_TRUE(Contains(got, "move ")) << got;
  std::string rest = engine.ReadToExit();
  EXPECT_TRUE(Contains(rest, "Allocated move lists: 0\n")) << rest;
  EXPECT_EQ(engine.ExitStatus(), 0);
}

}  // namespace
