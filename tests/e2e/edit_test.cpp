// Take-back and position edit through the real engine.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/engine_process.h"

namespace {

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(EditEndToEnd, RemoveThenUndoOnAnEmptyPath) {
  int status = -1;
  std::string out = e2e::RunEngine("xboard\nnew\nforce\ne2e4\ne7e5\nremove\nundo\n", &status);
  EXPECT_TRUE(Contains(out, "Undoing move 1... e7-e5 \nUndoing move 1. e2-e4 \nERROR: no moves to take back\n"))
      << out;
  EXPECT_EQ(status, 0);
}

// An edited position grants castling only where king and rook are at home:
// with the h1 rook moved to g1, e1g1 is no castling and is refused; with it
// at home the castling is played and can be taken back.
TEST(EditEndToEnd, EditedCastlingRightsFollowThePieces) {
  int status = -1;
  std::string out = e2e::RunEngine(
      "xboard\nnew\nforce\nedit\n#\nKe1\nRg1\nc\nKe8\nKe8\n.\ne1g1\nundo\n"
      "edit\n#\nKe1\nRh1\nc\nKe8\n.\ne1g1\nundo\n",
      &status);
  EXPECT_TRUE(Contains(out, "ERROR: wrong square in piece 'BKe8'\n")) << out;
  size_t refused = out.find("Error (ambiguous move): e1-g1\n");
  ASSERT_NE(refused, std::string::npos) << out;
  size_t empty = out.find("ERROR: no moves to take back\n", refused);
  ASSERT_NE(empty, std::string::npos) << out;
  EXPECT_TRUE(Contains(out.substr(empty), "Undoing move 1. e1-g1 \n")) << out;
  EXPECT_TRUE(Contains(out, "Allocated move lists: 0\n")) << out;
  EXPECT_EQ(status, 0);
}

// End of input inside edit ends the edit; the engine then ends normally.
TEST(EditEndToEnd, EndOfInputInsideEdit) {
  int status = -1;
  std::string out = e2e::RunEngine("xboard\nnew\nedit\n#\nKe1\n", &status);
  EXPECT_TRUE(Contains(out, "Allocated move lists: 0\nAllocated path moves: 0\n")) << out;
  EXPECT_EQ(status, 0);
}

}  // namespace
