// Making and unmaking moves: what a round trip restores, the reuse rule of
// the path, castling rights and their keys, the en-passant key, captures,
// promotions and the last irreversible ply.
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "board_fixture.h"
#include "shell/settings.h"

namespace {

using namespace board;
using boardtest::BoardTest;
using boardtest::Find;
using boardtest::Generate;
using boardtest::Snapshot;
using boardtest::Sq;

// Everything a snapshot holds is the same, list order included, except for
// the list of colour `unordered` (-1 for none), which must hold the same
// pieces in any order.
void ExpectSameSnapshot(const Snapshot& got, const Snapshot& want, const std::string& text, int unordered = -1) {
  EXPECT_EQ(got.cells, want.cells) << text;
  EXPECT_EQ(got.side, want.side) << text;
  EXPECT_EQ(got.ply, want.ply) << text;
  EXPECT_EQ(got.lastTo, want.lastTo) << text;
  for (int c = 0; c < 2; ++c) {
    EXPECT_EQ(got.kings[c], want.kings[c]) << text;
    EXPECT_EQ(got.material[c], want.material[c]) << text;
    EXPECT_EQ(got.score[c], want.score[c]) << text;
    if (c != unordered) {
      EXPECT_EQ(got.pieces[c], want.pieces[c]) << text;
    } else {
      std::vector<std::pair<Square, PieceCode>> a = got.pieces[c], b = want.pieces[c];
      std::sort(a.begin(), a.end());
      std::sort(b.begin(), b.end());
      EXPECT_EQ(a, b) << text;
    }
  }
}

// Without a capture the lists come back in the same order; a captured piece
// returns at the end of its list.
void ExpectRestored(const Snapshot& before, const Move& m, bool captured) {
  ExpectSameSnapshot(Snapshot::Take(), before, devtools::CoordinateText(m), captured ? 1 - before.side : -1);
  boardtest::ExpectConsistent();
}

TEST_F(BoardTest, EveryMoveRoundTripsInTacticalPositions) {
  const char* fens[] = {
      boardtest::KiwipeteFen,
      "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
      "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
      "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
      "4k3/8/8/KPp5/8/8/8/8 w - c6 0 1",
      "r3k2r/1P6/8/8/8/8/6p1/R3K2R b KQkq - 0 1",
  };
  for (const char* fen : fens) {
    SetUpFen(fen);
    for (const Move& m : Generate()) {
      Snapshot before = Snapshot::Take();
      MakeMove(m);
      EXPECT_TRUE(SameKey(hashSignature[ply], boardtest::SignatureFromScratch())) << devtools::CoordinateText(m);
      EXPECT_EQ(lastTo, m.to);
      boardtest::ExpectConsistent();
      UnmakeMove();
      ExpectRestored(before, m, m.captured != 0);
    }
  }
}

// The search's moves keep the totals for their take-back, which copies them
// back instead of undoing each update. From the same position, that take-back
// must leave exactly what the undoing one leaves after MakeMove, list order
// included, for every move and for every reply one ply deeper.
TEST_F(BoardTest, SearchMovesComeBackAsTheUndoingTakeBackLeavesThem) {
  const char* fens[] = {
      boardtest::KiwipeteFen,
      "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
      "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
      "4k3/8/8/KPp5/8/8/8/8 w - c6 0 1",
  };
  // Restores the whole position between the two take-backs compared.
  auto start = std::make_unique<PositionState>();
  auto middle = std::make_unique<PositionState>();
  const auto undoneFrom = [](const PositionState& from, const Move& m) {
    positionState = from;
    MakeMove(m);
    UnmakeMove();
    const Snapshot undone = Snapshot::Take();
    positionState = from;
    return undone;
  };
  for (const char* fen : fens) {
    SetUpFen(fen);
    captureBias = 40;
    *start = positionState;
    for (const Move& m : Generate()) {
      const std::string text = devtools::CoordinateText(m);
      const Snapshot undone = undoneFrom(*start, m);
      MakeSearchMove(m);
      *middle = positionState;
      for (const Move& reply : Generate()) {
        const Snapshot replyUndone = undoneFrom(*middle, reply);
        MakeSearchMove(reply);
        UnmakeMove();
        ExpectSameSnapshot(Snapshot::Take(), replyUndone, text + " " + devtools::CoordinateText(reply));
        positionState = *middle;
      }
      UnmakeMove();
      ExpectSameSnapshot(Snapshot::Take(), undone, text);
      boardtest::ExpectConsistent();
      positionState = *start;
    }
  }
}

// A move of the game is taken back by undoing its updates with the tables of
// the moment: each search prepares its own tables and capture bias, so they
// may have changed since the move was made, and the totals the move found
// then are not the answer.
TEST_F(BoardTest, AGameMoveIsUndoneWithTheCaptureBiasOfItsTakeBack) {
  SetUpFen(boardtest::KiwipeteFen);
  captureBias = 1;
  const Move capture = Find("e5f7");
  ASSERT_EQ(capture.flags, Capture);
  const int16_t blackScore = positionScore[Black];
  MakeMove(capture);
  captureBias = 40;
  UnmakeMove();
  EXPECT_EQ(positionScore[Black], static_cast<int16_t>(blackScore + 39));
}

TEST_F(BoardTest, ReuseRuleKeepsTheTextAndTheTop) {
  Move e4 = Find("e2e4");
  MakeMove(e4);
  Move e5 = Find("e7e5");
  MakeMove(e5);
  UnmakeMove();
  UnmakeMove();
  EXPECT_EQ(pathTop, 2);
  std::strcpy(pathText[0], "marker");  // a rewrite of the text would show
  MakeMove(e4);
  EXPECT_EQ(pathTop, 2);
  EXPECT_STREQ(pathText[0], "marker");
  // A different move at ply 1 discards the entries above it.
  MakeMove(Find("d7d5"));
  EXPECT_EQ(pathTop, 2);
  EXPECT_EQ(pathMove[1].to, Sq("d5"));
  UnmakeMove();
  UnmakeMove();
  MakeMove(Find("d2d4"));
  EXPECT_EQ(pathTop, 1);
  EXPECT_NE(std::string(pathText[0]), "marker");
}

TEST_F(BoardTest, ASearchMoveLeavesNoTextAndGivesUpTheEntrysReuse) {
  const Move e4 = Find("e2e4");
  MakeMove(e4);
  const std::string e4Text = pathText[0];
  UnmakeMove();
  // The search's form plays the same move but writes no text, so the entry
  // must not be taken for reuse afterwards.
  std::strcpy(pathText[0], "marker");
  MakeSearchMove(e4);
  EXPECT_STREQ(pathText[0], "marker");
  EXPECT_EQ(pathTop, 0);
  UnmakeMove();
  MakeMove(e4);
  EXPECT_EQ(std::string(pathText[0]), e4Text);
  // Search moves above a game move leave that move's entry reusable.
  MakeSearchMove(Find("e7e5"));
  UnmakeMove();
  UnmakeMove();
  std::strcpy(pathText[0], "marker");
  MakeMove(e4);
  EXPECT_STREQ(pathText[0], "marker");
  UnmakeMove();
  // Everything but the text is as MakeMove leaves it, for every move kind.
  for (const char* fen : {boardtest::KiwipeteFen, "r3k2r/1P6/8/3pP3/8/8/8/R3K2R w KQkq d6 0 1"}) {
    SetUpFen(fen);
    for (const Move& m : boardtest::Generate()) {
      MakeMove(m);
      const HashKey viaMakeMove = hashSignature[ply];
      const std::vector<Move> after = boardtest::Generate();
      UnmakeMove();
      MakeSearchMove(m);
      EXPECT_TRUE(SameKey(hashSignature[ply], viaMakeMove)) << devtools::CoordinateText(m);
      EXPECT_TRUE(boardtest::SameMoves(boardtest::Generate(), after)) << devtools::CoordinateText(m);
      boardtest::ExpectConsistent();
      UnmakeMove();
    }
  }
}

TEST_F(BoardTest, CastlingMovesTheRookClearsRightsAndAddsTheIncentive) {
  struct Case {
    const char* fen;
    const char* move;
    const char* rookFrom;
    const char* rookTo;
    uint8_t rightsAfter;
    int incentive;
  } cases[] = {
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", "h1", "f1", 12, 80},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1c1", "a1", "d1", 12, 40},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8g8", "h8", "f8", 3, 80},
      {"r3k2r/8/8/8/8/8/8/R3K2R b Kq - 0 1", "e8c8", "a8", "d8", 1, 40},
  };
  ASSERT_EQ(settings::castling_incentive, 80);
  for (const Case& c : cases) {
    SetUpFen(c.fen);
    io::StartCapture();
    eval::SumEvalTables();
    io::StopCapture();
    const uint8_t mover = sideToMove;
    const int16_t scoreBefore = positionScore[mover];
    Move m = Find(c.move);
    MakeMove(m);
    EXPECT_EQ(cells[Sq(c.rookTo)], Rook | mover) << c.move;
    EXPECT_EQ(cells[Sq(c.rookFrom)], Empty) << c.move;
    EXPECT_EQ(castlingRights[ply], c.rightsAfter) << c.move;
    EXPECT_TRUE(SameKey(hashSignature[ply], boardtest::SignatureFromScratch())) << c.move;
    // Apart from the incentive, the change is what a recount gives.
    const int16_t incremental = positionScore[mover];
    io::StartCapture();
    eval::SumEvalTables();
    io::StopCapture();
    EXPECT_EQ(static_cast<int16_t>(incremental - positionScore[mover]), c.incentive) << c.move;
    positionScore[mover] = incremental;
    UnmakeMove();
    EXPECT_EQ(positionScore[mover], scoreBefore) << c.move;
    EXPECT_EQ(cells[Sq(c.rookFrom)], Rook | mover) << c.move;
  }
}

TEST_F(BoardTest, RightsEndWithTheRookOrTheKing) {
  // Taking the rook on h8 ends Black's king-side right, although White moves.
  SetUpFen("r3k2r/8/8/8/8/8/8/4K2R w Kkq - 0 1");
  MakeMove(Find("h1h8"));
  EXPECT_EQ(castlingRights[ply], BlackQueenSideRight);
  EXPECT_TRUE(SameKey(hashSignature[ply], boardtest::SignatureFromScratch()));
  // A king move without rights XORs no castling key.
  SetUpFen("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
  HashKey before = hashSignature[ply];
  Move m = Find("e1e2");
  MakeMove(m);
  HashKey expected = before;
  XorKey(expected, eval::GetHashTable(King | White)[Sq("e1")]);
  XorKey(expected, eval::GetHashTable(King | White)[Sq("e2")]);
  XorKey(expected, eval::movedHash);
  EXPECT_TRUE(SameKey(hashSignature[ply], expected));
  // Moving the king back does not bring the rights back.
  SetUpFen("4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1");
  HashKey start = hashSignature[ply];
  MakeMove(Find("e1f1"));
  MakeMove(Find("e8e7"));
  MakeMove(Find("f1e1"));
  MakeMove(Find("e7e8"));
  EXPECT_EQ(castlingRights[ply], 0);
  EXPECT_FALSE(SameKey(hashSignature[ply], start));
}

TEST_F(BoardTest, EnPassantSquareAndKey) {
  HashKey start = hashSignature[0];
  MakeMove(Find("e2e4"));
  EXPECT_EQ(epSquare[ply], 69);
  EXPECT_TRUE(SameKey(hashSignature[ply], boardtest::SignatureFromScratch()));
  MakeMove(Find("g8f6"));
  EXPECT_EQ(epSquare[ply], NoEnPassant);
  EXPECT_TRUE(SameKey(hashSignature[ply], boardtest::SignatureFromScratch()));
  MakeMove(Find("e4e5"));
  MakeMove(Find("d7d5"));
  EXPECT_EQ(epSquare[ply], Sq("d6"));
  // The capture removes the pawn behind the destination, without the
  // capture bias, and is irreversible.
  captureBias = 40;
  Move ep = Find("e5d6");
  ASSERT_EQ(ep.flags, EnPassant | Capture);
  const int16_t blackScore = positionScore[Black];
  const int32_t blackMaterial = material[Black];
  MakeMove(ep);
  EXPECT_EQ(cells[Sq("d5")], Empty);
  EXPECT_EQ(cells[Sq("d6")], Pawn | White);
  EXPECT_EQ(lastIrreversible[ply], ply);
  EXPECT_EQ(positionScore[Black], static_cast<int16_t>(blackScore - eval::GetEvalTable(Pawn | Black)[Sq("d5")]));
  EXPECT_EQ(material[Black], blackMaterial - eval::pieceValue[Pawn | Black]);
  EXPECT_TRUE(SameKey(hashSignature[ply], boardtest::SignatureFromScratch()));
  boardtest::ExpectConsistent();
  UnmakeMove();
  EXPECT_EQ(cells[Sq("d5")], Pawn | Black);
  EXPECT_EQ(positionScore[Black], blackScore);
  // Knights out and back: the signature of the start returns.
  SetUpFen(boardtest::StartFen);
  start = hashSignature[0];
  for (const char* text : {"g1f3", "g8f6", "f3g1", "f6g8"}) MakeMove(Find(text));
  EXPECT_TRUE(SameKey(hashSignature[ply], start));
  EXPECT_EQ(lastIrreversible[ply], 0);
}

TEST_F(BoardTest, PromotionWithCaptureAndItsUndo) {
  SetUpFen("1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1");
  captureBias = 40;
  const int32_t whiteMaterial = material[White];
  const int32_t blackMaterial = material[Black];
  Move m = Find("a7b8q");
  ASSERT_EQ(m.flags, Promotion | Capture);
  MakeMove(m);
  EXPECT_EQ(cells[Sq("b8")], Queen | White);
  EXPECT_EQ(material[White], whiteMaterial + eval::pieceValue[Queen | White] - eval::pieceValue[Pawn | White]);
  EXPECT_EQ(material[Black], blackMaterial - eval::pieceValue[Rook | Black]);
  EXPECT_TRUE(SameKey(hashSignature[ply], boardtest::SignatureFromScratch()));
  boardtest::ExpectConsistent();
  UnmakeMove();
  EXPECT_EQ(cells[Sq("a7")], Pawn | White);
  EXPECT_EQ(cells[Sq("b8")], Rook | Black);
  EXPECT_EQ(pieceList[Black][pieceCount[Black] - 1].square, Sq("b8"));  // back at the end of its list
  EXPECT_EQ(material[White], whiteMaterial);
  boardtest::ExpectConsistent();
}

TEST_F(BoardTest, QuietPieceMoveKeepsTheIrreversiblePly) {
  MakeMove(Find("e2e4"));
  EXPECT_EQ(lastIrreversible[ply], 1);
  MakeMove(Find("b8c6"));
  EXPECT_EQ(lastIrreversible[ply], 1);
}

TEST_F(BoardTest, FullPathChangesNothing) {
  const uint16_t savedPly = ply;
  ply = PathCapacity;
  Snapshot before = Snapshot::Take();
  MakeMove(Move{Sq("e2"), Sq("e4"), 0, 0, DoublePush});
  Snapshot after = Snapshot::Take();
  EXPECT_EQ(after.cells, before.cells);
  EXPECT_EQ(ply, PathCapacity);
  ply = savedPly;
}

// A code without a kind bit (only a corrupted board holds one) has no eval
// table and no key row: every read of them is reported, by MakeMove and by
// UnmakeMove, and the board still comes back as it was.
TEST_F(BoardTest, ACodeWithoutAKindIsReportedAtEveryTableRead) {
  struct Case {
    const char* name;
    const char* fen;
    const char* corrupted;  // given White's code without a kind bit
    Move move;
    const char* madeOutput;
    const char* unmadeOutput;
  };
  const Case cases[] = {
      {"mover", "4k3/8/8/8/4N3/8/8/4K3 w - - 0 1", "e4", Move{Sq("e4"), Sq("e5"), 0, 0, 0},
       "ERROR: wrong piece 1 in GetEvalTable\nERROR: wrong piece 1 in GetHashTable\n",
       "ERROR: wrong piece 1 in GetEvalTable\n"},
      {"victim", "r3k3/8/8/8/N7/8/8/4K3 b - - 0 1", "a4", Move{Sq("a8"), Sq("a4"), White, 0, Capture},
       "ERROR: wrong piece 1 in GetEvalTable\nERROR: wrong piece 1 in GetHashTable\n",
       "ERROR: wrong piece 1 in GetEvalTable\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUpFen(c.fen);
    const Square s = Sq(c.corrupted);
    cells[s] = White;
    pieceList[White][listIndex[s]].code = White;
#ifdef VORDANE_CHECKS
    // The checking build does not go on with a corrupted board: the check
    // after the make stops the process.
    EXPECT_DEATH(MakeMove(c.move), "");
    continue;
#endif
    Snapshot before = Snapshot::Take();
    io::StartCapture();
    MakeMove(c.move);
    EXPECT_EQ(io::StopCapture(), c.madeOutput);
    EXPECT_EQ(ply, before.ply + 1);
    io::StartCapture();
    UnmakeMove();
    EXPECT_EQ(io::StopCapture(), c.unmadeOutput);
    Snapshot after = Snapshot::Take();
    EXPECT_EQ(after.cells, before.cells);
    EXPECT_EQ(after.pieces[White].size(), before.pieces[White].size());
  }
}

TEST_F(BoardTest, LongRandomGamesKeepTheSignatureAndTheLists) {
  std::mt19937 random(devtools::FixedKeySeed);
  for (int game = 0; game < 6; ++game) {
    SetUpFen(boardtest::StartFen);
    for (int move = 0; move < 300; ++move) {
      std::vector<Move> moves = Generate();
      if (moves.empty()) break;
      MakeMove(moves[random() % moves.size()]);
      ASSERT_TRUE(SameKey(hashSignature[ply], boardtest::SignatureFromScratch())) << "game " << game << " ply " << ply;
      ComputeCheckInfo();
      // The side that has just moved never leaves its king attacked.
      ASSERT_FALSE(IsAttacked(kingSquare[1 - sideToMove], sideToMove)) << "game " << game << " ply " << ply;
    }
    boardtest::ExpectConsistent();
    while (ply > 0) UnmakeMove();
    boardtest::ExpectConsistent();
    // Taken all the way back, the game is at its start again.
    const std::vector<PieceCode> unwound = Snapshot::Take().cells;
    SetUpFen(boardtest::StartFen);
    EXPECT_EQ(unwound, Snapshot::Take().cells);
  }
}

}  // namespace
