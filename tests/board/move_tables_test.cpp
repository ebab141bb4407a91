// The precomputed move tables: order, packing, terminators, and the pawn
// tables of both colours at the edges.
#include <vector>

#include "board_fixture.h"
#include "board/move_tables.h"

namespace {

using namespace board;
using boardtest::BoardTest;
using boardtest::Sq;

// Square numbers start at 33 (a1), so 0 can end a row without being mistaken for a target. The
// room limit stops the read if that 0 is missing.
std::vector<Square> Row(const Square* row, int room) {
  std::vector<Square> out;
  for (int i = 0; i < room && row[i] != 0; ++i) out.push_back(row[i]);
  return out;
}

TEST_F(BoardTest, KnightTargetsFollowTheStepOrder) {
  // From a1 only steps 33 (b3) and 18 (c2) stay on the board; the other six are skipped without
  // leaving gaps.
  EXPECT_EQ(Row(knightTargets[33], KnightRoom), (std::vector<Square>{66, 51}));
  // e4: steps 33, 31, -31, -33, 18, -14, 14, -18.
  EXPECT_EQ(Row(knightTargets[85], KnightRoom), (std::vector<Square>{118, 116, 54, 52, 103, 71, 99, 67}));
  // All eight steps fit from e4, so the row needs a ninth entry for its 0.
  EXPECT_EQ(knightTargets[85][8], 0);
}

TEST_F(BoardTest, RaysRunToTheEdgeAndEndWithZero) {
  // Step 17 from a1 to h8 gives seven squares, the longest a ray can be.
  EXPECT_EQ(Row(diagonalRays[33][0], RayRoom), (std::vector<Square>{50, 67, 84, 101, 118, 135, 152}));
  for (int d = 1; d < 4; ++d) EXPECT_EQ(diagonalRays[33][d][0], 0) << d;
  EXPECT_EQ(Row(orthogonalRays[85][0], RayRoom), (std::vector<Square>{101, 117, 133, 149}));
  EXPECT_EQ(Row(orthogonalRays[85][1], RayRoom), (std::vector<Square>{69, 53, 37}));
  EXPECT_EQ(Row(orthogonalRays[85][2], RayRoom), (std::vector<Square>{86, 87, 88}));
  EXPECT_EQ(Row(orthogonalRays[85][3], RayRoom), (std::vector<Square>{84, 83, 82, 81}));
  // Every row of every square keeps its terminating 0, and border squares
  // have empty rows.
  for (int s = 0; s < SquareTableSize; ++s) {
    for (int d = 0; d < 4; ++d) {
      EXPECT_EQ(diagonalRays[s][d][RayRoom - 1], 0);
      EXPECT_EQ(orthogonalRays[s][d][RayRoom - 1], 0);
      if (!IsPlayingSquare(s)) {
        EXPECT_EQ(diagonalRays[s][d][0], 0);
        EXPECT_EQ(orthogonalRays[s][d][0], 0);
      }
      for (int i = 0; i < RayRoom && diagonalRays[s][d][i] != 0; ++i) {
        EXPECT_TRUE(IsPlayingSquare(diagonalRays[s][d][i]));
      }
    }
    if (!IsPlayingSquare(s)) {
      EXPECT_EQ(knightTargets[s][0], 0);
    }
  }
}

// A target is one rank, 16, away: White's e2 is 53, giving 69 and then 85. The second is 0 off the
// colour's start rank. From e8 the first is 165, a border square rather than 0.
TEST_F(BoardTest, PawnPushTargets) {
  struct Case {
    uint8_t colour;
    const char* from;
    Square first, second;
  } cases[] = {
      {White, "e2", 69, 85}, {White, "e3", 85, 0}, {Black, "e7", 117, 101}, {White, "e8", 165, 0}, {Black, "e2", 37, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pawnPushTargets[c.colour][Sq(c.from)][0], c.first) << c.from;
    EXPECT_EQ(pawnPushTargets[c.colour][Sq(c.from)][1], c.second) << c.from;
  }
}

// Each side has a fixed slot, so a 0 in the first does not end the row: h2 (56) has nothing
// towards the h-file but still holds g3 (71) second.
TEST_F(BoardTest, PawnCaptureTargetsTowardsTheHFileFirst) {
  EXPECT_EQ(pawnCaptureTargets[White][49][0], 66);
  EXPECT_EQ(pawnCaptureTargets[White][49][1], 0);
  EXPECT_EQ(pawnCaptureTargets[White][56][0], 0);
  EXPECT_EQ(pawnCaptureTargets[White][56][1], 71);
  EXPECT_EQ(pawnCaptureTargets[Black][Sq("d5")][0], Sq("e4"));
  EXPECT_EQ(pawnCaptureTargets[Black][Sq("d5")][1], Sq("c4"));
  // Unlike pushes, captures from a colour's last rank are 0 in both slots.
  for (int file = 1; file <= 8; ++file) {
    for (int k = 0; k < 2; ++k) {
      EXPECT_EQ(pawnCaptureTargets[Black][MakeSquare(file, 1)][k], 0);
      EXPECT_EQ(pawnCaptureTargets[White][MakeSquare(file, 8)][k], 0);
    }
  }
}

}  // namespace
