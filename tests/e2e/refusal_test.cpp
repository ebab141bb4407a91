// Set-up positions no game can reach, through the real engine: the inputs
// that once let the search capture a king (a crash, a flood of error lines,
// a king capture sent as a move) are now refused.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/engine_process.h"

namespace {

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(RefusalEndToEnd, PositionsThatLetTheSearchTakeAKing) {
  const struct {
    const char* name;
    const char* input;
    size_t refusals;  // at the end of edit, and at each go
    size_t moves;     // move lines sent
  } cases[] = {
      {"kings side by side", "new\nedit\nKe4\nQa1\nc\nKe5\nRa8\n.\nsd 3\ngo\n", 2, 0},
      {"the king not to move in check", "new\nedit\nKe1\nRe7\nPa7\nc\nKe8\n.\nst 1\ngo\n", 2, 0},
      // The first go plays a move from the start; the edit ends with the input.
      {"check at the end of input", "go\nst 1\nedit\nKb5\nBh5\nc\nKa6\nBe8\n", 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int status = -1;
    const std::string out = e2e::RunEngine(c.input, &status);
    EXPECT_EQ(Count(out, "tellusererror Illegal position\n"), c.refusals) << out;
    EXPECT_EQ(Count(out, "\nmove "), c.moves) << out;
    EXPECT_EQ(Count(out, "ERROR"), 0u) << out;
    EXPECT_EQ(Count(out, "Illegal move"), 0u) << out;
    EXPECT_NE(out.find("Allocated move lists: 0\nAllocated path moves: 0\n"), std::string::npos) << out;
    EXPECT_EQ(status, 0);
  }
}

// After a refusal a legal edit is searched and answered with a move.
TEST(RefusalEndToEnd, ALegalEditAfterARefusalIsPlayed) {
  int status = -1;
  const std::string out = e2e::RunEngine(
      "xboard\nnew\nedit\nKe4\nQa1\nc\nKe5\nRa8\n.\nsd 2\ngo\nedit\n#\nKe1\nQa1\nc\nKe8\n.\nwhite\ngo\n", &status);
  EXPECT_EQ(Count(out, "tellusererror Illegal position\n"), 2u) << out;
  EXPECT_EQ(Count(out, "\nmove "), 1u) << out;
  EXPECT_EQ(status, 0);
}

}  // namespace
