// Attack detection, the check and pin analysis, and the early-exit queries
// that tell whether the side to move has a legal move.
#include <string>
#include <vector>

#include "board_fixture.h"
#include "board/move_tables.h"

namespace {

using namespace board;
using boardtest::BoardTest;
using boardtest::Sq;

TEST_F(BoardTest, StartPositionAttacks) {
  ComputeCheckInfo();
  EXPECT_EQ(checkCount, 0);
  for (int i = 0; i < pieceCount[White]; ++i) EXPECT_EQ(pinDirection[pieceList[White][i].square], 0);
  EXPECT_TRUE(IsAttacked(Sq("e3"), White));   // pawns d2 and f2
  EXPECT_FALSE(IsAttacked(Sq("e4"), White));
  EXPECT_TRUE(IsAttacked(Sq("f3"), White));   // knight g1, pawns e2 and g2
  EXPECT_TRUE(IsAttacked(Sq("f6"), Black));
  EXPECT_FALSE(IsAttacked(Sq("e5"), Black));
}

TEST_F(BoardTest, IsAttackedByEveryKindAndNotThroughBlockers) {
  struct Case {
    const char* fen;
    const char* square;
    uint8_t attacker;
    bool attacked;
  } cases[] = {
      {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a8", White, true},     // rook along the file
      {"4k3/8/8/8/P7/8/8/R3K3 w - - 0 1", "a8", White, false},   // blocked by its own pawn
      {"4k3/8/8/8/8/8/8/B3K3 w - - 0 1", "h8", White, true},     // bishop along the long diagonal
      {"4k3/8/8/8/8/8/8/B3K3 w - - 0 1", "a2", White, false},    // a bishop does not move straight
      {"4k3/8/8/8/8/8/8/Q3K3 w - - 0 1", "a5", White, true},     // queen straight
      {"4k3/8/8/8/8/8/8/4K2N w - - 0 1", "g3", White, true},     // knight
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "f2", White, true},      // king step
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "g3", White, false},     // two squares from the king
      {"4k3/8/8/3p4/8/8/8/4K3 w - - 0 1", "e4", Black, true},    // black pawn takes downwards
      {"4k3/8/8/3p4/8/8/8/4K3 w - - 0 1", "d4", Black, false},   // not straight ahead
      {"4k3/8/8/8/8/8/3P4/4K3 w - - 0 1", "c3", White, true},
      {"4k3/8/8/8/8/8/3P4/4K3 w - - 0 1", "c1", White, false},   // not backwards
  };
  for (const Case& c : cases) {
    SetUpFen(c.fen);
    EXPECT_EQ(IsAttacked(Sq(c.square), c.attacker), c.attacked) << c.fen << " " << c.square;
  }
}

TEST_F(BoardTest, CheckersAreRecordedInScanOrderWithTheirSteps) {
  struct Case {
    const char* fen;
    int count;
    CheckRecord first, second;
  } cases[] = {
      // A knight check has step 0.
      {"4k3/8/8/8/8/3n4/8/4K3 w - - 0 1", 1, {Sq("d3"), 0}, {0, 0}},
      // A pawn check has step 0 too.
      {"4k3/8/8/8/8/8/5p2/4K3 w - - 0 1", 1, {Sq("f2"), 0}, {0, 0}},
      // Direction index 0: the diagonal (17) is scanned before the file (16).
      {"4r1k1/8/8/8/7b/8/8/4K3 w - - 0 1", 2, {Sq("h4"), 17}, {Sq("e8"), 16}},
      // The file (index 0) comes before the diagonal of index 1 (15).
      {"4r1k1/8/8/8/1b6/8/8/4K3 w - - 0 1", 2, {Sq("e8"), 16}, {Sq("b4"), 15}},
      // An adjacent slider.
      {"4k3/8/8/8/8/8/4q3/4K3 w - - 0 1", 1, {Sq("e2"), 16}, {0, 0}},
  };
  for (const Case& c : cases) {
    SetUpFen(c.fen);
    ComputeCheckInfo();
    EXPECT_EQ(checkCount, c.count) << c.fen;
    EXPECT_EQ(checkers[0].square, c.first.square) << c.fen;
    EXPECT_EQ(checkers[0].step, c.first.step) << c.fen;
    EXPECT_EQ(checkers[1].square, c.second.square) << c.fen;
    EXPECT_EQ(checkers[1].step, c.second.step) << c.fen;
  }
}

TEST_F(BoardTest, MoreThanTwoCheckersAreCountedButOnlyTwoStored) {
  // Rook e8 and knights f6, d6 and f2 all give check.
  SetUpFen("4r2k/8/3n1n2/8/4K3/8/5n2/8 w - - 0 1");
  CheckRecord guard = {77, 77};
  ComputeCheckInfo();
  EXPECT_EQ(checkCount, 4);
  EXPECT_EQ(checkers[0].square, Sq("e8"));
  EXPECT_EQ(checkers[0].step, 16);
  EXPECT_EQ(checkers[1].square, Sq("f6"));
  EXPECT_EQ(checkers[1].step, 0);
  EXPECT_EQ(guard.square, 77);  // nothing was written beside the two records
  EXPECT_FALSE(HasNoLegalMove());
}

TEST_F(BoardTest, PinsOnEveryLine) {
  // The White king on d4 has one own piece and one enemy slider beyond it in
  // each of the eight directions.
  SetUpFen("3r3k/q5b1/8/2RNR3/r1BKB2q/2QNP3/8/b2r2b1 w - - 0 1");
  ComputeCheckInfo();
  EXPECT_EQ(checkCount, 0);
  struct Pin {
    const char* square;
    int16_t step;
  } pins[] = {{"d5", 16}, {"d3", -16}, {"e4", 1}, {"c4", -1}, {"e5", 17}, {"c5", 15}, {"e3", -15}, {"c3", -17}};
  for (const Pin& p : pins) EXPECT_EQ(pinDirection[Sq(p.square)], p.step) << p.square;
  // Only the queen, pinned on its own kind of line, keeps moves: along the
  // pin, the capture of the pinner included. The king has its own.
  std::vector<std::string> pieceMoves;
  for (const Move& m : boardtest::Generate()) {
    if (m.from != Sq("d4")) pieceMoves.push_back(devtools::CoordinateText(m));
  }
  EXPECT_EQ(pieceMoves, (std::vector<std::string>{"c3b2", "c3a1"}));
}

TEST_F(BoardTest, NoPinWithoutAMatchingSliderOrWithTwoBlockers) {
  // d-file: two own pieces before the rook. Diagonal: a rook beyond, which
  // does not move diagonally. Rank: a bishop beyond. The knight on b2 would
  // be pinned by the bishop on a1 if the pawn on c3 were not in between.
  SetUpFen("3r3k/6r1/3N4/3N1R2/3K2Rb/2P5/1N6/b7 w - - 0 1");
  ComputeCheckInfo();
  for (const char* s : {"d5", "d6", "f5", "g4", "c3", "b2"}) EXPECT_EQ(pinDirection[Sq(s)], 0) << s;
}

TEST_F(BoardTest, HasNoLegalMoveAgreesWithGeneration) {
  struct Case {
    const char* name;
    const char* fen;
    bool none;
  } cases[] = {
      {"fool's mate", "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3", true},
      {"back-rank mate", "3R2k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", true},
      {"smothered mate", "6rk/5Npp/8/8/8/8/8/6K1 b - - 0 1", true},
      {"stalemate", "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", true},
      {"stalemate with pinned pieces", "k7/8/1Q6/8/8/8/8/7K b - - 0 1", true},
      {"only a double push blocks the check", "7k/8/8/7r/K6r/7r/3P4/8 w - - 0 1", false},
      {"only the en-passant capture", "8/1k6/1n6/KPp5/7r/8/8/8 w - c6 0 2", false},
      {"en passant would open the rank", "8/1k6/1n6/KPp4r/7r/8/8/8 w - c6 0 2", true},
      {"double check, king can step", "4k3/8/8/8/1b6/8/8/r3K3 w - - 0 1", false},
      // e2xd3 would answer the knight but not the rook: in double check only
      // the king may move.
      {"double check mate", "4k3/8/8/8/8/3n4/3PPP2/r3K3 w - - 0 1", true},
      {"knight check, capture only", "4k3/8/8/8/8/3n4/3PPP2/3QKB2 w - - 0 1", false},
      {"check by a pawn taken en passant", "8/8/8/2k5/3Pp3/8/8/4K3 b - d3 0 1", false},
      {"start position", boardtest::StartFen, false},
      // Out of check the test stops at the first piece with a move: a pinned
      // piece's moves off its line, and steps onto its own pieces, are none.
      {"pawn pinned on a diagonal, its push free", "7k/8/8/8/3b4/8/1P1n4/K1n5 w - - 0 1", true},
      {"Black's pawn pinned on a diagonal", "k1N5/1p1N4/8/3B4/8/8/8/7K b - - 0 1", true},
      {"pawn pinned on a file, its push free", "rr5k/8/8/8/8/8/P7/K7 w - - 0 1", false},
      {"pinned knight", "7k/8/8/8/3b4/8/1N1n4/K1n5 w - - 0 1", true},
      {"rook pinned on a diagonal", "7k/8/8/8/3b4/8/1R1n4/K1n5 w - - 0 1", true},
      {"bishop pinned on a file", "rr5k/8/8/8/8/8/B7/K7 w - - 0 1", true},
      {"bishop hemmed in by its own pawns", "7k/8/8/8/8/p1p5/P1P5/KB6 w - - 0 1", true},
      {"only the bishop's capture", "7k/8/8/8/8/p1p5/P1b5/KB6 w - - 0 1", false},
      {"only the knight's moves", "7k/8/8/8/8/p1p5/P1P5/KN6 w - - 0 1", false},
  };
  for (const Case& c : cases) {
    SetUpFen(c.fen);
    EXPECT_EQ(HasNoLegalMove(), c.none) << c.name;
    EXPECT_EQ(boardtest::Generate().empty(), c.none) << c.name;
  }
}

TEST_F(BoardTest, KingMayNotStepBackAlongTheCheckingLine) {
  // The rook on e8 checks the king on e4. With the king still standing on
  // e4, e3 does not read as attacked, but stepping there stays on the line.
  SetUpFen("k3r3/8/8/8/4K3/8/8/8 w - - 0 1");
  ComputeCheckInfo();
  EXPECT_FALSE(IsAttacked(Sq("e3"), Black));
  EXPECT_EQ(boardtest::SortedTexts(boardtest::Generate()),
            (std::vector<std::string>{"e4d3", "e4d4", "e4d5", "e4f3", "e4f4", "e4f5"}));
  // Capturing the checker along the line is fine; capturing away from it is
  // not when the square behind the king is covered through it.
  SetUpFen("k7/8/8/4r3/4K3/4p3/8/8 w - - 0 1");
  std::vector<std::string> texts = boardtest::Texts(boardtest::Generate());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "e4e5"), texts.end());
  EXPECT_EQ(std::find(texts.begin(), texts.end(), "e4e3"), texts.end());
}

}  // namespace
