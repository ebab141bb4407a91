// The board and game state: clearing, placing pieces, the start position,
// square arithmetic and the move-list counters.
#include <string>
#include <vector>

#include "board_fixture.h"
#include "board/move_tables.h"

namespace {

using namespace board;
using boardtest::BoardTest;
using boardtest::Sq;

TEST_F(BoardTest, ClearBoardLeavesBorderCellsAndAnEmptyGameState) {
  io::StartCapture();
  ClearBoard();
  io::StopCapture();
  // The loop covers the whole array, not only the 64 playing squares, so a stray write into the
  // border shows up too.
  for (int s = 0; s < BoardCells; ++s) {
    EXPECT_EQ(cells[s], IsPlayingSquare(s) ? Empty : BorderCode) << "cell " << s;
  }
  EXPECT_EQ(sideToMove, White);
  EXPECT_EQ(ply, 0);
  EXPECT_EQ(pathTop, 0);
  EXPECT_EQ(epSquare[0], NoEnPassant);
  EXPECT_EQ(castlingRights[0], 0);
  EXPECT_EQ(hashSignature[0].word[0], 0u);
  EXPECT_EQ(hashSignature[0].word[1], 0u);
  EXPECT_EQ(pieceCount[White], 0);
  EXPECT_EQ(pieceCount[Black], 0);
  // Square 0 is a border cell, so a king square of 0 cannot be mistaken for a king on the board.
  EXPECT_EQ(kingSquare[White], 0);
  EXPECT_EQ(kingSquare[Black], 0);
  EXPECT_EQ(material[White], 0);
  EXPECT_EQ(lastTo, 0);
}

// A square is file + 16 * (rank + 1): a1 is 1 + 32 = 33 and h8 is 8 + 144 = 152. The border
// samples include the cells just below a1 (17), above a8 (161), left of a1 (32) and right of h1
// (41).
TEST(SquareArithmetic, CornersAndBorderNeighbours) {
  EXPECT_EQ(MakeSquare(1, 1), 33);
  EXPECT_EQ(MakeSquare(8, 8), 152);
  EXPECT_EQ(FileOf(33), 1);
  EXPECT_EQ(RankOf(33), 1);
  EXPECT_EQ(FileOf(152), 8);
  EXPECT_EQ(RankOf(152), 8);
  for (int border : {0, 17, 161, 32, 41}) EXPECT_FALSE(IsPlayingSquare(border)) << border;
}

TEST_F(BoardTest, InitialPositionListsPiecesInPlacementOrder) {
  // PrepareEngine leaves the start position set up.
  const std::vector<std::string> whiteOrder = {"b1", "g1", "c1", "f1", "a1", "h1", "d1", "e1",
                                               "a2", "b2", "c2", "d2", "e2", "f2", "g2", "h2"};
  ASSERT_EQ(pieceCount[White], 16);
  ASSERT_EQ(pieceCount[Black], 16);
  // Black's list mirrors White's by rank, so b1 at index 0 becomes b8 and a2 at index 8 becomes
  // a7.
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(pieceList[White][i].square, Sq(whiteOrder[i].c_str())) << i;
    std::string black = whiteOrder[i];
    black[1] = black[1] == '1' ? '8' : '7';
    EXPECT_EQ(pieceList[Black][i].square, Sq(black.c_str())) << i;
  }
  // The king comes last of the back-rank pieces, at index 7, not first.
  EXPECT_EQ(pieceList[White][7].code, King | White);
  EXPECT_EQ(pieceList[Black][6].code, Queen | Black);
  EXPECT_EQ(kingSquare[White], 37);
  EXPECT_EQ(kingSquare[Black], 149);
  EXPECT_EQ(castlingRights[0], 15);
  EXPECT_TRUE(SameKey(hashSignature[0], boardtest::SignatureFromScratch()));
  boardtest::ExpectConsistent();
}

TEST_F(BoardTest, PutPieceAppendsAndKeepsTheSignature) {
  io::StartCapture();
  ClearBoard();
  io::StopCapture();
  PutPiece(King | White, Sq("e1"));
  PutPiece(Rook | Black, Sq("a8"));
  PutPiece(Pawn | White, Sq("d4"));
  EXPECT_EQ(pieceCount[White], 2);
  // List positions count per side: the black rook placed in between does not advance White's
  // index, so the pawn follows the king at 1.
  EXPECT_EQ(listIndex[Sq("d4")], 1);
  EXPECT_EQ(kingSquare[White], Sq("e1"));
  EXPECT_EQ(material[Black], eval::pieceValue[Rook | Black]);
  // No castling rights were granted, so the signature is the three piece keys.
  EXPECT_TRUE(SameKey(hashSignature[0], boardtest::SignatureFromScratch()));
  // A king on e1 and a rook on a8 bring no castling rights by themselves.
  EXPECT_EQ(castlingRights[0], 0);
  EXPECT_EQ(sideToMove, White);
}

TEST_F(BoardTest, MoveTableZeroEntryReadsAsBorder) {
  // a1 has no knight target beyond its two; the terminating 0 looks up a
  // border cell, which is neither empty nor a piece.
  EXPECT_EQ(knightTargets[Sq("a1")][2], 0);
  // The terminator can be 0 because the lowest playing square is 33; a1's real targets, b3 and c2,
  // fill entries 0 and 1.
  EXPECT_EQ(cells[knightTargets[Sq("a1")][2]], BorderCode);
}

TEST_F(BoardTest, EmptyGenerationHandsOutNoBlockButCountsTheCall) {
  SetUpFen("7k/5Q2/6K1/8/8/8/8/8 b - - 0 1");  // stalemate
  // The pointer is only a marker and is never dereferenced. It must come back unchanged, while the
  // 99 below must be overwritten with 0.
  Move* list = reinterpret_cast<Move*>(0x1234);
  uint8_t count = 99;
  uint32_t calls = generationCalls;
  uint16_t lists = allocatedMoveLists;
  GenerateMoves(list, count);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(list, reinterpret_cast<Move*>(0x1234));
  EXPECT_EQ(allocatedMoveLists, lists);
  EXPECT_EQ(generationCalls, calls + 1);
}

TEST_F(BoardTest, HandedOutListsAreCountedAndReleased) {
  uint32_t total = generatedMoveTotal;
  Move* list = nullptr;
  uint8_t count = 0;
  GenerateMoves(list, count);
  // Sixteen pawn moves and four knight moves.
  EXPECT_EQ(count, 20);
  // An absolute 1 holds only if no earlier list is still outstanding, whereas the running move
  // total is compared with its value before the call.
  EXPECT_EQ(allocatedMoveLists, 1);
  EXPECT_EQ(generatedMoveTotal, total + 20);
  ReleaseMoveList(list);
  EXPECT_EQ(allocatedMoveLists, 0);
}

}  // namespace
