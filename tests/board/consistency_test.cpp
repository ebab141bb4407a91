// The position check the checking builds run after every make and unmake:
// it passes through whole games and finds each kind of disagreement.
#include <string>

#include "board_fixture.h"
#include "board/consistency.h"
#include "shell/settings.h"

namespace {

using namespace board;
using boardtest::BoardTest;
using boardtest::Sq;

const char* Check() {
  const char* what = "";
  return PositionIsConsistent(&what) ? "" : what;
}

TEST_F(BoardTest, EachKindOfDisagreementIsFound) {
  const struct {
    const char* name;
    void (*corrupt)();
    const char* what;
  } cases[] = {
      {"a piece missing from its list", [] { --pieceCount[White]; },
       "a piece on the board is not in its list at its index"},
      {"a stale index", [] { listIndex[Sq("e1")] = 0; }, "a piece on the board is not in its list at its index"},
      {"a stray cell", [] { cells[Sq("e4")] = Knight | Black; }, "a piece on the board is not in its list at its index"},
      {"a code without a kind", [] { cells[Sq("e1")] = White; }, "a cell holds no piece code"},
      {"the occupied squares", [] { colourOccupancy[Black] ^= 1; }, "the occupied-squares mask differs from the board"},
      {"a kind's occupied squares", [] { kindOccupancy[KindIndex(Rook)] ^= 1; },
       "a kind's occupied-squares mask differs from the board"},
      {"a square in the wrong kind's mask",
       [] {
         kindOccupancy[KindIndex(Rook)] ^= 1;
         kindOccupancy[KindIndex(Queen)] ^= 1;
       },
       "a kind's occupied-squares mask differs from the board"},
      {"the king square", [] { kingSquare[White] = Sq("d1"); }, "the king square is not the king's"},
      {"material", [] { material[Black] += 1; }, "material differs from the pieces' values"},
      {"a right without its rook", [] { castlingRights[ply] |= WhiteKingSideRight; },
       "a castling right is held without its king and rook at home"},
      {"an en-passant square without its pawn", [] { epSquare[ply] = Sq("d6"); },
       "the en-passant square has no pawn that passed it"},
      {"the signature", [] { hashSignature[ply].word[1] ^= 4; },
       "the signature differs from the keys of the position"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // White's h1 rook is gone, so no king-side right is held; Black to move.
    SetUpFen("r3k2r/ppp2ppp/8/3p4/8/8/PPPP1PPP/R3K3 b Qkq - 0 1");
    ASSERT_STREQ(Check(), "");
    c.corrupt();
    EXPECT_STREQ(Check(), c.what);
  }
}

// The material totals are not recounted when the survey changes the piece
// values; the check allows the difference noted then, and no other.
TEST_F(BoardTest, MaterialIsCheckedAgainstTheValuesInForceWhenTheyChanged) {
  SetUpFen(boardtest::KiwipeteFen);
  const int32_t pawn = settings::pawn_value;
  settings::pawn_value = 2 * pawn;
  eval::SetPieceValues();
  EXPECT_STREQ(Check(), "");
  // A capture of a pawn takes it away at its new value.
  MakeMove(boardtest::Find("e5f7"));
  EXPECT_STREQ(Check(), "");
  UnmakeMove();
  EXPECT_STREQ(Check(), "");
  material[White] -= pawn;
  EXPECT_STREQ(Check(), "material differs from the pieces' values");
  settings::pawn_value = pawn;
  eval::SetPieceValues();
}

TEST_F(BoardTest, AKingCaptureIsADisagreement) {
  // No generator offers this; it stands for a search that went on in a
  // position where the king could be taken.
  SetUpFen("k7/8/8/8/8/8/8/R3K3 w - - 0 1");
  const Move capture{Sq("a1"), Sq("a8"), King | Black, 0, Capture};
#ifdef VORDANE_CHECKS
  EXPECT_DEATH(MakeMove(capture), "");
#else
  MakeMove(capture);
  EXPECT_STREQ(Check(), "a king was captured");
#endif
}

}  // namespace
