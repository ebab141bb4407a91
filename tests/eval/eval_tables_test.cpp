// Source square tables, eval tables, piece values, the positional recount, the
// material survey and the scaling step.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>

#include "base/io.h"
#include "board/position.h"
#include "eval/eval_tables.h"
#include "search/records.h"
#include "shell/command_loop.h"
#include "shell/engine_turn.h"
#include "shell/settings.h"
#include "tools/fen.h"
#include "tools/process_state.h"

namespace {

using board::Black;
using board::White;

// Checks the evaluation's tables and piece values against fixed numbers, with Sq turning names
// such as "e4" into the board's own square index. Nearly everything tested is process-wide state:
// a test sets the phase flags, settings, engine colour or board, calls the step under test, then
// reads the globals it filled. Inputs therefore have to be in place before Prepare, Survey,
// SetPieceValues or ScaleEngineTables runs. The fixture puts that state back around each test, but
// several tests run more than one survey without a reset on purpose, to see which flags carry over
// and which are cleared.
board::Square Sq(const char* name) { return board::MakeSquare(name[0] - 'a' + 1, name[1] - '0'); }

// Puts the phase, bonus and survey state, the settings this file changes,
// the engine colour and the source tables back to their start values, so
// every test starts from a fresh process's state.
class EvalTablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    devtools::PrepareEngine();
    Reset();
  }
  // Resetting here as well as in SetUp keeps changed settings and scaled tables from reaching
  // tests of other fixtures that run later in the same process.
  void TearDown() override { Reset(); }
  static void Reset() {
    devtools::ResetProcessState();
    // Piece values are computed from the settings and the phase and bonus flags, so they are
    // refilled only after those are back at their start values.
    eval::SetPieceValues();
  }
  // The assertion returns from this helper only. A FEN that is refused marks the test failed, but
  // the calling test still runs on with whatever board is there.
  static void Fen(const char* fen) {
    std::string error;
    ASSERT_TRUE(devtools::SetupFen(fen, &error)) << error;
  }
  // The survey with the piece values refilled after it, as the engine turn
  // runs it, but without the turn's own part; what it found is in `found`.
  static std::string Survey() {
    io::StartCapture();
    found = eval::SurveyMaterial();
    // The survey can switch the bishop and rook bonuses on or off, and the piece values follow
    // those flags only when refilled. Without this call the tests would read the values of the
    // previous flags.
    eval::SetPieceValues();
    return io::StopCapture();
  }
  // Overwritten by each Survey call and not cleared by Reset, so it is meaningful only after a
  // Survey in the same test.
  inline static eval::MaterialFound found;
  // Builds evalTables from the source tables for the current phase flags and also leaves the side
  // totals in positionScore. Returns what was printed meanwhile.
  static std::string Prepare() {
    io::StartCapture();
    eval::PrepareEvalTables();
    return io::StopCapture();
  }
};

// Entries read from the listings, chosen where a wrong orientation (rank 8 at
// the bottom, files mirrored) or a wrong square formula would show.
TEST_F(EvalTablesTest, SourceTablesHoldTheListedValues) {
  struct Case {
    const int16_t* table;
    const char* square;
    int value;
  };
  // The g4 and b4 entries of whiteBishopTable are such a pair: file g mirrors to file b, so a
  // table with its files reversed would give 13 and 14 instead of 14 and 13.
  const Case cases[] = {
      {eval::whitePawnEndTable, "a1", 45},   {eval::whitePawnEndTable, "h6", 20},
      {eval::blackPawnEndTable, "c7", 50},   {eval::blackPawnEndTable, "d1", 20},
      {eval::knightTable, "g1", -3},         {eval::knightTable, "b8", 0},
      {eval::knightTable, "f5", 7},          {eval::knightTable, "f3", 5},
      {eval::knightTable, "a7", -16},        {eval::whiteBishopTable, "b1", 12},
      {eval::whiteBishopTable, "g4", 14},    {eval::whiteBishopTable, "b4", 13},
      {eval::blackBishopTable, "g3", 14},    {eval::blackBishopTable, "d7", 4},
      {eval::whiteRookTable, "d1", 30},      {eval::whiteRookTable, "c4", 2},
      {eval::whiteRookTable, "g2", 1},       {eval::blackRookTable, "a2", 30},
      {eval::blackRookTable, "b6", 8},       {eval::blackRookTable, "c7", 0},
      {eval::whiteQueenTable, "c5", 16},     {eval::whiteQueenTable, "f4", 8},
      {eval::blackQueenTable, "c2", 16},     {eval::blackQueenTable, "f5", 7},
      {eval::kingTable, "d5", 160},          {eval::kingTable, "a3", 20},
      {eval::kingTable, "e2", 160},          {eval::whitePawnLongTable, "b5", -20},
      {eval::whitePawnLongTable, "f6", 0},   {eval::whitePawnLongTable, "g6", 16},
      {eval::blackPawnLongTable, "g1", 0},   {eval::blackPawnLongTable, "h1", 16},
      {eval::blackPawnLongTable, "g2", 16},  {eval::whitePawnTable, "c2", 20},
      {eval::whitePawnTable, "b6", 0},       {eval::whitePawnTable, "f5", -10},
      {eval::blackPawnTable, "b1", 0},       {eval::blackPawnTable, "a2", 17},
      {eval::blackPawnTable, "f3", -5},
  };
  for (const Case& c : cases) EXPECT_EQ(c.table[Sq(c.square)], c.value) << c.square;

  const int16_t* all[] = {eval::whitePawnEndTable, eval::blackPawnEndTable, eval::knightTable,
                          eval::whiteBishopTable,  eval::blackBishopTable,  eval::whiteRookTable,
                          eval::blackRookTable,    eval::whiteQueenTable,   eval::blackQueenTable,
                          eval::kingTable,         eval::whitePawnLongTable, eval::blackPawnLongTable,
                          eval::whitePawnTable,    eval::blackPawnTable};
  for (const int16_t* table : all) {
    for (int s = 0; s < eval::TableSize; ++s) {
      // The tables have more cells than the board has playing squares. The extra cells must stay
      // zero in all the source tables, so that nothing built from them picks up a value off the
      // board.
      if (!board::IsPlayingSquare(s)) {
        ASSERT_EQ(table[s], 0) << s;
      }
    }
  }
}

TEST_F(EvalTablesTest, PawnEvalEntriesCarryTheRankTermOfThePhase) {
  struct Case {
    bool endgame;
    bool longCastling;
    int colour;
    const char* square;
    int value;
  };
  // A pawn entry is the source table's value plus a term for the rank. For White on b5 with long
  // castling the source holds -20 and the term is -30 + 54, so 4 is expected; for Black on g1 the
  // source holds 0 and the term is 6.
  const Case cases[] = {
      {false, false, White, "e2", 54}, {false, false, Black, "e7", 42},
      {true, false, White, "a6", 56},  {true, false, White, "a7", 42},
      {true, false, Black, "a7", 62},  {true, false, Black, "a2", 67},
      // The long-castling tables replace the usual ones in the middle-game only.
      {false, true, White, "b5", -20 - 30 + 54}, {false, true, Black, "g1", 0 + 6},
      {true, true, White, "a6", 56},
  };
  for (const Case& c : cases) {
    eval::endgameReached = c.endgame;
    eval::longCastlingEntered = c.longCastling;
    // Has to follow the two flags, which choose the pawn table and rank term. There is no Reset
    // between cases, so each call must rebuild the entries rather than add to them: White's a6 is
    // 56 in two separate rows.
    Prepare();
    EXPECT_EQ(eval::evalTables[0][c.colour][Sq(c.square)], c.value)
        << c.square << " endgame " << c.endgame << " long " << c.longCastling;
  }
  // The rank term must not leak into the cells off the board, so the built tables are checked for
  // zeros there too, for each kind and colour.
  for (int kind = 0; kind < 6; ++kind) {
    for (int c = 0; c < 2; ++c) {
      for (int s = 0; s < eval::TableSize; ++s) {
        if (!board::IsPlayingSquare(s)) {
          ASSERT_EQ(eval::evalTables[kind][c][s], 0);
        }
      }
    }
  }
  // Pieces other than pawns get no rank term here: these entries equal the source values listed in
  // the test above.
  EXPECT_EQ(eval::evalTables[1][White][Sq("g1")], -3);
  EXPECT_EQ(eval::evalTables[1][Black][Sq("b8")], 0);
  EXPECT_EQ(eval::evalTables[2][Black][Sq("g3")], 14);
}

// No FEN is set up, so the totals rely on the start position that SetUp leaves on the board. They
// differ between the sides although the position is symmetric, because White and Black have
// separate tables for several kinds.
TEST_F(EvalTablesTest, InitialPositionTotalsAndTheSingleEmptyLine) {
  EXPECT_EQ(Prepare(), "\n");
  EXPECT_EQ(board::positionScore[White], 602);
  EXPECT_EQ(board::positionScore[Black], 336);

  io::StartCapture();
  board::ClearBoard();
  search::ClearHistory();
  io::StopCapture();
  // A non-zero start shows that summing clears the totals first. If it only added to them, the
  // empty board would leave 99 instead of 0.
  board::positionScore[White] = board::positionScore[Black] = 99;
  io::StartCapture();
  eval::SumEvalTables();
  EXPECT_EQ(io::StopCapture(), "\n");
  EXPECT_EQ(board::positionScore[White], 0);
  EXPECT_EQ(board::positionScore[Black], 0);
}

TEST_F(EvalTablesTest, GetEvalTablePicksKindAndColourAndRejectsCodesWithoutKind) {
  io::StartCapture();
  EXPECT_EQ(eval::GetEvalTable(board::Pawn | White), eval::evalTables[0][White]);
  EXPECT_EQ(eval::GetEvalTable(board::Knight), eval::evalTables[1][Black]);
  EXPECT_EQ(eval::GetEvalTable(board::Bishop | White), eval::evalTables[2][White]);
  EXPECT_EQ(eval::GetEvalTable(board::Rook), eval::evalTables[3][Black]);
  EXPECT_EQ(eval::GetEvalTable(board::Queen | White), eval::evalTables[4][White]);
  EXPECT_EQ(eval::GetEvalTable(board::King), eval::evalTables[5][Black]);
  // With two kind bits set the lower kind index wins: bishop, index 2, is chosen over king, index
  // 5.
  EXPECT_EQ(eval::GetEvalTable(board::King | board::Bishop | White), eval::evalTables[2][White]);
  EXPECT_EQ(io::StopCapture(), "");
  // No piece at all, the White bit alone, and a bit that belongs to no kind. Each prints one error
  // line and still yields a table of zeros, so a caller can index the result without a null check.
  for (int code : {0, 1, 128}) {
    io::StartCapture();
    const int16_t* table = eval::GetEvalTable(static_cast<board::PieceCode>(code));
    EXPECT_EQ(io::StopCapture(), "ERROR: wrong piece " + std::to_string(code) + " in GetEvalTable\n");
    ASSERT_NE(table, nullptr);
    for (int s = 0; s < eval::TableSize; ++s) ASSERT_EQ(table[s], 0);
  }
}

TEST_F(EvalTablesTest, SetPieceValuesByPhaseAndBonus) {
  // Endgame values are made different from the middle-game 325 and 500, so that reading the wrong
  // phase's setting shows up.
  settings::bishop_value_endgame = 330;
  settings::rook_value_endgame = 520;
  struct Case {
    bool endgame, pair, twice, rookPair;
    int bishop, rook;
  };
  // Each bonus is half a pawn, 40 with a pawn of 80. The pair gives 325 + 40 = 365 and the double
  // bonus adds 40 more for 405, but the double flag without the pair flag adds nothing. In the
  // endgame row the same 40 goes on top of 330 and 520.
  const Case cases[] = {
      {false, false, false, false, 325, 500}, {false, true, false, false, 365, 500},
      {false, true, true, false, 405, 500},   {false, false, true, false, 325, 500},
      {false, false, false, true, 325, 540},  {true, true, false, true, 370, 560},
  };
  for (const Case& c : cases) {
    eval::endgameReached = c.endgame;
    eval::bishopPairBonus = c.pair;
    eval::bishopDoubleBonus = c.twice;
    eval::rookPairBonus = c.rookPair;
    eval::SetPieceValues();
    for (int colour : {White, Black}) {
      EXPECT_EQ(eval::pieceValue[board::Bishop | colour], c.bishop);
      EXPECT_EQ(eval::pieceValue[board::Rook | colour], c.rook);
      EXPECT_EQ(eval::pieceValue[board::Pawn | colour], 80);
      EXPECT_EQ(eval::pieceValue[board::King | colour], 3200);
    }
  }
  settings::bishop_value_endgame = 325;
  settings::rook_value_endgame = 500;
  // Half a pawn is the middle-game pawn value halved, toward zero.
  settings::pawn_value = 81;
  eval::endgameReached = false;
  eval::bishopPairBonus = true;
  eval::bishopDoubleBonus = false;
  eval::SetPieceValues();
  EXPECT_EQ(eval::pieceValue[board::Bishop], 325 + 40);
  EXPECT_EQ(eval::pieceValue[board::Knight | White], 325);
  EXPECT_EQ(eval::pieceValue[board::Queen], 975);
  int nonZero = 0;
  for (int code = 0; code < 256; ++code) nonZero += eval::pieceValue[code] != 0;
  // Six kinds in two colours. Every other code must be zero, including one with two kind bits,
  // which GetEvalTable would resolve to a kind.
  EXPECT_EQ(nonZero, 12);
  EXPECT_EQ(eval::pieceValue[0], 0);
  EXPECT_EQ(eval::pieceValue[board::Pawn | board::Knight], 0);
}

TEST_F(EvalTablesTest, SurveySetsSideFlagsForTheBalance) {
  struct Case {
    const char* fen;
    bool whiteBare, blackBare, whitePawns, blackPawns;
  };
  // A side with only its king is bare and does not count as pawns only; pawns only needs at least
  // one pawn and no other piece. A side that has a piece sets neither flag, as White with its rook
  // in the second row.
  const Case cases[] = {
      {"4k3/8/8/8/8/8/8/4K2R w - - 0 1", false, true, false, false},
      {"4k3/pppp4/8/8/8/8/8/4KR2 w - - 0 1", false, false, false, true},
      {"4k3/pp6/8/8/8/8/PP6/4K3 w - - 0 1", false, false, true, true},
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", true, true, false, false},
      {"4k3/q7/8/8/8/8/P7/4K3 w - - 0 1", false, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fen);
    // The side flags are never cleared by a survey, so without this the bare black king of the
    // first row would still be reported in the second.
    Reset();
    Fen(c.fen);
    EXPECT_EQ(Survey(), "");
    EXPECT_EQ(eval::whiteBareKing, c.whiteBare);
    EXPECT_EQ(eval::blackBareKing, c.blackBare);
    EXPECT_EQ(eval::whitePawnsOnly, c.whitePawns);
    EXPECT_EQ(eval::blackPawnsOnly, c.blackPawns);
  }
  // The side flags are only ever set: a later survey with more material
  // leaves them on.
  Fen("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
  Survey();
  Fen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  Survey();
  EXPECT_TRUE(eval::whiteBareKing);
  EXPECT_TRUE(eval::blackBareKing);
}

// The survey reports a lone pawn and leaves the settings alone: doubling
// them is the engine turn's decision.
TEST_F(EvalTablesTest, TheSurveyReportsALonePawn) {
  const struct {
    const char* fen;
    bool onePawnLeft;
  } cases[] = {
      {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", true},
      {"4k3/4p3/8/8/8/8/8/4K3 w - - 0 1", true},
      {"4k3/8/8/8/8/8/3PP3/4K3 w - - 0 1", false},
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", false},
  };
  // There is no Reset between rows, so the change from true to false also shows that each survey
  // works the answer out afresh. The pawn may be of either colour; it is the total that counts.
  for (const auto& c : cases) {
    Fen(c.fen);
    Survey();
    EXPECT_EQ(found.onePawnLeft, c.onePawnLeft) << c.fen;
    EXPECT_EQ(settings::pawn_value, 80) << c.fen;
  }
}

// At the top of the settings' range the doubled pawn and the bishop with its
// double bonus still fit the piece-value table exactly.
TEST_F(EvalTablesTest, TheLargestSettingsFitThePieceValuesExactly) {
  io::StartCapture();
  for (const char* key : {"pawn_value", "pawn_value_endgame", "bishop_value", "rook_value"}) {
    // Far above the accepted range, so each setting ends at its cap of 16000, as the sums below
    // imply.
    settings::applySetting(key, "2147483647");
  }
  io::StopCapture();
  // Doubled as the engine turn doubles them for a lone pawn.
  settings::pawn_value *= 2;
  settings::pawn_value_endgame *= 2;
  eval::bishopPairBonus = true;
  eval::bishopDoubleBonus = true;
  eval::rookPairBonus = true;
  eval::SetPieceValues();
  EXPECT_EQ(eval::pieceValue[board::Pawn], 32000);
  // Half of the doubled pawn is 16000 and it is added twice, giving 48000. That is more than a
  // signed 16-bit value can hold, so the table's element type must not be narrowed to one.
  EXPECT_EQ(eval::pieceValue[board::Bishop | White], 16000 + 32000);
  EXPECT_EQ(eval::pieceValue[board::Rook], 16000 + 16000);
}

TEST_F(EvalTablesTest, RookPairBonusAgainstAQueenAndItsClearing) {
  // The bonus rules look at the engine's own pieces, so the colour has to be set before the
  // survey. Here White's two rooks face a queen.
  base::engineColor = White;
  Fen("3qk3/8/8/8/8/8/8/R3K2R w - - 0 1");
  Survey();
  EXPECT_TRUE(eval::rookPairBonus);
  EXPECT_EQ(eval::pieceValue[board::Rook | White], 540);
  // The bonus is earned by the engine's rooks, but the raised value applies to rooks of both
  // colours.
  EXPECT_EQ(eval::pieceValue[board::Rook], 540);
  EXPECT_EQ(board::captureBias, 40);
  Fen("3qk3/8/8/8/8/8/8/4K2R w - - 0 1");
  // Surveyed without a Reset, so it is the survey itself that must drop the bonus once one rook is
  // gone.
  Survey();
  EXPECT_FALSE(eval::rookPairBonus);
  EXPECT_EQ(eval::pieceValue[board::Rook | White], 500);
}

// The three positions share one run of state on purpose: flags left by one survey are the starting
// point of the next, so both clearing and setting again are covered.
TEST_F(EvalTablesTest, BishopBonusesFollowTheOwnBishops) {
  // Engine Black with two bishops against a queen: double bonus; it keeps the
  // pair bonus it starts with.
  base::engineColor = Black;
  Fen("2b1kb2/8/8/8/8/8/8/3QK3 b - - 0 1");
  Survey();
  EXPECT_TRUE(eval::bishopPairBonus);
  EXPECT_TRUE(eval::bishopDoubleBonus);
  EXPECT_EQ(eval::pieceValue[board::Bishop], 325 + 80);
  // One bishop left: both bishop flags are cleared.
  Fen("2b1k3/8/8/8/8/8/8/3QK3 b - - 0 1");
  Survey();
  EXPECT_FALSE(eval::bishopPairBonus);
  EXPECT_FALSE(eval::bishopDoubleBonus);
  EXPECT_EQ(eval::pieceValue[board::Bishop], 325);
  // Two bishops against an extra enemy rook bring the pair bonus back.
  Fen("2b1kb2/8/8/8/8/8/8/R3K3 b - - 0 1");
  Survey();
  EXPECT_TRUE(eval::bishopPairBonus);
  EXPECT_FALSE(eval::bishopDoubleBonus);
  EXPECT_EQ(eval::pieceValue[board::Bishop | White], 365);
}

TEST_F(EvalTablesTest, NoColourSkipsTheBonusRules) {
  base::engineColor = 2;
  Fen("3qk3/8/8/8/8/8/8/R3K2R w - - 0 1");
  // Uses the position that earned White the rook bonus above. Starting the bias at 40 shows that
  // the survey puts it back to 1 even when the bonus rules are skipped.
  board::captureBias = 40;
  Survey();
  EXPECT_FALSE(eval::rookPairBonus);
  EXPECT_EQ(board::captureBias, 1);
}

TEST_F(EvalTablesTest, InsufficientMaterialAndFutilePositions) {
  struct Case {
    const char* fen;
    bool useInsuf, endgame;
    bool insufficient, futile;
  };
  // Insufficient material needs both the setting and the endgame flag, as the first three rows
  // show with the same lone bishop. Futile depends on neither: it holds for two knights against a
  // bare king and for one piece each, such as rook against bishop, but not for bishop and knight
  // or three knights against a bare king.
  const Case cases[] = {
      {"4k3/8/8/8/8/8/8/2B1K3 w - - 0 1", true, true, true, false},
      {"4k3/8/8/8/8/8/8/2B1K3 w - - 0 1", false, true, false, false},
      {"4k3/8/8/8/8/8/8/2B1K3 w - - 0 1", true, false, false, false},
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", true, true, true, false},
      {"4kn2/8/8/8/8/8/8/4K3 w - - 0 1", true, true, true, false},
      {"4k3/8/8/8/8/8/8/3RK3 w - - 0 1", true, true, false, false},
      {"4k3/8/8/8/8/8/8/1N2K1N1 w - - 0 1", true, true, false, true},
      {"4k3/8/8/8/8/8/8/1N2K1N1 w - - 0 1", false, false, false, true},
      {"1n2k3/8/8/8/8/8/8/1N2K3 w - - 0 1", false, false, false, true},
      {"r3k3/8/8/8/8/8/8/R3K3 w - - 0 1", false, false, false, true},
      {"2b1k3/8/8/8/8/8/8/R3K3 w - - 0 1", false, false, false, true},
      {"4k3/8/8/8/8/8/8/1B2K1N1 w - - 0 1", false, false, false, false},
      {"4k3/8/8/8/8/8/8/NN2K1N1 w - - 0 1", false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fen);
    Reset();
    // Set after Reset, which would otherwise put the setting and the phase flag back to their
    // start values.
    settings::use_insuf_draw = c.useInsuf;
    eval::endgameReached = c.endgame;
    Fen(c.fen);
    Survey();
    EXPECT_EQ(eval::insufficientMaterial, c.insufficient);
    EXPECT_EQ(found.futile, c.futile);
  }
}

TEST_F(EvalTablesTest, ScalingDividesTheEngineColoursPhaseTables) {
  struct Case {
    int colour;
    bool endgame, longCastling;
    // Two or three tables are scaled, depending on the phase. An unused slot is null and matches
    // none of the tables compared below.
    const int16_t* scaled[3];
  };
  // The king table is always among the scaled ones and the rook table joins only in the endgame.
  // The pawn table is the one in use for the phase, so in the last row the endgame table wins over
  // the long-castling one.
  const Case cases[] = {
      {White, false, false, {eval::whitePawnTable, eval::kingTable, nullptr}},
      {White, false, true, {eval::whitePawnLongTable, eval::kingTable, nullptr}},
      {White, true, false, {eval::whitePawnEndTable, eval::whiteRookTable, eval::kingTable}},
      {Black, false, false, {eval::blackPawnTable, eval::kingTable, nullptr}},
      {Black, true, true, {eval::blackPawnEndTable, eval::blackRookTable, eval::kingTable}},
  };
  int16_t* all[] = {eval::whitePawnEndTable, eval::blackPawnEndTable, eval::knightTable,
                    eval::whiteBishopTable,  eval::blackBishopTable,  eval::whiteRookTable,
                    eval::blackRookTable,    eval::whiteQueenTable,   eval::blackQueenTable,
                    eval::kingTable,         eval::whitePawnLongTable, eval::blackPawnLongTable,
                    eval::whitePawnTable,    eval::blackPawnTable};
  for (const Case& c : cases) {
    // Scaling overwrites the source tables in place, so they are restored before the snapshot.
    // Otherwise the king's 160 would become 13 in one case and be divided again in the next.
    Reset();
    int16_t before[14][eval::TableSize];
    for (int t = 0; t < 14; ++t) std::memcpy(before[t], all[t], sizeof before[t]);
    base::engineColor = static_cast<uint8_t>(c.colour);
    eval::endgameReached = c.endgame;
    eval::longCastlingEntered = c.longCastling;
    eval::SetPieceValues();
    eval::ScaleEngineTables();  // default pawn 80: divisor 12
    for (int t = 0; t < 14; ++t) {
      bool scaled = all[t] == c.scaled[0] || all[t] == c.scaled[1] || all[t] == c.scaled[2];
      for (int s = 0; s < eval::TableSize; ++s) {
        // Tables outside the list must be unchanged, which catches scaling the other colour's or
        // another phase's table.
        int expected = scaled ? before[t][s] / 12 : before[t][s];
        ASSERT_EQ(all[t][s], expected) << "table " << t << " square " << s;
      }
    }
  }
  // Negative entries truncate toward zero.
  Reset();
  base::engineColor = White;
  eval::longCastlingEntered = true;
  eval::ScaleEngineTables();
  // Rounding down, as an arithmetic shift does, would give -2 here and -1 on a4.
  EXPECT_EQ(eval::whitePawnLongTable[Sq("b5")], -1);  // -20 / 12
  EXPECT_EQ(eval::whitePawnLongTable[Sq("a4")], 0);   // -5 / 12
}

TEST_F(EvalTablesTest, ScalingIsSkippedWithoutAUsableDivisor) {
  // The divisor is 1000 divided by the pawn value, in whole numbers. A pawn of 0 has no quotient,
  // and 1001 and 2000 give 0, so in each case the tables must keep their source values.
  for (int pawn : {0, 2000, 1001}) {
    Reset();
    base::engineColor = White;
    settings::pawn_value = pawn;
    eval::SetPieceValues();
    eval::ScaleEngineTables();
    EXPECT_EQ(eval::whitePawnTable[Sq("a1")], 30) << pawn;
    EXPECT_EQ(eval::kingTable[Sq("d5")], 160) << pawn;
  }
  // A colour that is neither side changes nothing.
  Reset();
  base::engineColor = 7;
  eval::ScaleEngineTables();
  EXPECT_EQ(eval::kingTable[Sq("d5")], 160);
  // Pawn value 1000 is the largest with a divisor (1).
  Reset();
  base::engineColor = White;
  // A pawn of 500 gives the divisor 2, so the king's 160 on d5 becomes 80.
  settings::pawn_value = 500;
  eval::SetPieceValues();
  eval::ScaleEngineTables();
  EXPECT_EQ(eval::kingTable[Sq("d5")], 80);
}

}  // namespace
