/*
 * Turns fixed 8x8 diagrams into the positional tables and piece values that the evaluation's
 * running totals are built from, and adapts them to the game phase and the men left. Data goes
 * from the diagrams to the source tables, which may be divided down, and from there into the
 * per-phase eval tables. The steps share phaseState and depend on order: the survey sets bonus
 * flags that the piece values read, scaling reads the pawn value just filled, and a scaled source
 * table takes effect only when the eval tables are built again. The phase flags themselves are
 * only read here.
 */
#include "eval/eval_tables.h"

#include <cstring>
#include <initializer_list>

#include "base/engine_flags.h"
#include "base/io.h"
#include "base/settings_values.h"
#include "board/consistency.h"

namespace eval {

using board::Black;
using board::White;

// Zero-initialised first; the initialiser of sourceTablesLoaded further down then fills it, so
// that constant must stay in this file and below this definition.
SquareTables squareTables;
PhaseState phaseState;

namespace {

// Kind indices of the eval tables.
enum { PawnIndex = 0, KnightIndex, BishopIndex, RookIndex, QueenIndex, KingIndex };

// The program's fixed square tables, one row per rank with rank 8 first and
// files a to h from left to right, as a chess player reads a diagram from
// White's side.
const int16_t whitePawnEndTableData[8][8] = {
    {   0,    0,    0,    0,    0,    0,    0,    0},  // 8
    {   0,    0,    0,    0,    0,    0,    0,    0},  // 7
    {  20,   20,   20,   20,   20,   20,   20,   20},  // 6
    {  25,   25,   25,   25,   25,   25,   25,   25},  // 5
    {  30,   30,   30,   30,   30,   30,   30,   30},  // 4
    {  35,   35,   35,   35,   35,   35,   35,   35},  // 3
    {  40,   40,   40,   40,   40,   40,   40,   40},  // 2
    {  45,   45,   45,   45,   45,   45,   45,   45},  // 1
};

// The entries drop by 5 for each rank a Black pawn advances, while the rank term in
// PrepareEvalTables gains 6, so a step is worth one point net: 50 + 12 = 62 on rank 7, 45 + 18 =
// 63 on rank 6.
const int16_t blackPawnEndTableData[8][8] = {
    {   0,    0,    0,    0,    0,    0,    0,    0},  // 8
    {  50,   50,   50,   50,   50,   50,   50,   50},  // 7
    {  45,   45,   45,   45,   45,   45,   45,   45},  // 6
    {  40,   40,   40,   40,   40,   40,   40,   40},  // 5
    {  35,   35,   35,   35,   35,   35,   35,   35},  // 4
    {  30,   30,   30,   30,   30,   30,   30,   30},  // 3
    {  25,   25,   25,   25,   25,   25,   25,   25},  // 2
    {  20,   20,   20,   20,   20,   20,   20,   20},  // 1
};

// One table serves both colours without mirroring, so a knight on a given square gets the same
// entry whether it is White's or Black's.
const int16_t knightTableData[8][8] = {
    {   0,    0,    0,    0,    0,    0,    0,    0},  // 8
    { -16,  -10,   -8,   -8,   -8,   -8,  -10,  -16},  // 7
    { -10,    0,    3,    4,    4,    3,    0,  -10},  // 6
    {  -8,    4,   16,   16,   16,    7,    4,   -8},  // 5
    {  -8,    4,   16,   16,   16,    6,    4,   -8},  // 4
    {  -8,    2,   16,   16,   16,    5,    2,   -8},  // 3
    {  -8,    1,    5,    5,    5,    5,    1,   -8},  // 2
    { -10,   -3,    1,    3,    3,    1,   -3,  -10},  // 1
};

// The bishop, knight and queen tables are read in every phase and are not touched by
// ScaleEngineTables.
const int16_t whiteBishopTableData[8][8] = {
    {   0,    0,    0,    0,    0,    0,    0,    0},  // 8
    {  13,   10,   10,   10,   10,   10,   10,   13},  // 7
    {  11,   14,   12,   12,   12,   12,   14,   11},  // 6
    {  13,   14,   16,   16,   16,   16,   14,   13},  // 5
    {  12,   13,   15,   17,   17,   15,   14,   12},  // 4
    {  11,   12,   13,   14,   14,   13,   12,   11},  // 3
    {  10,   10,   11,   11,   11,   11,   10,   10},  // 2
    {   8,   12,    8,    9,    9,    8,   12,    8},  // 1
};

const int16_t blackBishopTableData[8][8] = {
    {   0,    0,    0,    0,    0,    0,    0,    0},  // 8
    {  10,    8,    6,    4,    4,    6,    8,   10},  // 7
    {   8,   12,    8,    9,    9,    8,   12,    8},  // 6
    {  10,   10,   11,   11,   11,   11,   10,   10},  // 5
    {  11,   12,   13,   14,   14,   13,   12,   11},  // 4
    {  12,   13,   15,   17,   17,   15,   14,   12},  // 3
    {  13,   14,   16,   16,   16,   16,   14,   13},  // 2
    {  11,   14,   12,   12,   12,   12,   14,   11},  // 1
};

// Read in every phase, but divided by ScaleEngineTables only once the end-game is reached.
const int16_t whiteRookTableData[8][8] = {
    {   0,    0,    0,    0,    0,    0,    0,    0},  // 8
    {  30,   30,   30,   30,   30,   30,   30,   30},  // 7
    {  30,   30,   30,   30,   30,   30,   30,   30},  // 6
    {  30,   30,   30,   30,   30,   30,   30,   30},  // 5
    {   0,    1,    2,   30,   30,   30,    1,    0},  // 4
    {   0,    1,    2,   30,   30,   30,    1,    0},  // 3
    {   0,    1,    2,   30,   30,   30,    1,    0},  // 2
    {   8,    8,    8,   30,   30,   30,    8,    8},  // 1
};

const int16_t blackRookTableData[8][8] = {
    {   0,    0,    0,    0,    0,    0,    0,    0},  // 8
    {   0,    0,    0,   30,   30,   30,    0,    0},  // 7
    {   8,    8,    8,   30,   30,   30,    8,    8},  // 6
    {   0,    1,    2,   30,   30,   30,    1,    0},  // 5
    {   0,    1,    2,   30,   30,   30,    1,    0},  // 4
    {   0,    1,    2,   30,   30,   30,    1,    0},  // 3
    {  30,   30,   30,   30,   30,   30,   30,   30},  // 2
    {  30,   30,   30,   30,   30,   30,   30,   30},  // 1
};

const int16_t whiteQueenTableData[8][8] = {
    {   0,    0,    0,    0,    0,    0,    0,    0},  // 8
    {   5,    6,    7,    8,    8,    7,    6,    5},  // 7
    {   5,    6,    7,    8,    8,    7,    6,    5},  // 6
    {   5,    6,   16,   16,   16,    7,    6,    5},  // 5
    {   6,    7,   16,   16,   16,    8,    7,    6},  // 4
    {   6,    7,    8,    9,    9,    8,    7,    6},  // 3
    {   5,    6,    7,    8,    8,    7,    6,    5},  // 2
    {   8,    8,    8,    8,    8,    8,    8,    8},  // 1
};

const int16_t blackQueenTableData[8][8] = {
    {   0,    0,    0,    0,    0,    0,    0,    0},  // 8
    {   0,    1,    2,    3,    3,    2,    1,    0},  // 7
    {   8,    8,    8,    8,    8,    8,    8,    8},  // 6
    {   5,    6,    7,    8,    8,    7,    6,    5},  // 5
    {   6,    7,    8,    9,    9,    8,    7,    6},  // 4
    {   6,    7,   16,   16,   16,    8,    7,    6},  // 3
    {   5,    6,   16,   16,   16,    7,    6,    5},  // 2
    {   5,    6,    7,    8,    8,    7,    6,    5},  // 1
};

// Shared by both kings and read unmirrored, like the knight table.
const int16_t kingTableData[8][8] = {
    {   0,    0,    0,    0,    0,    0,    0,    0},  // 8
    {  10,   30,   50,   70,   70,   50,   30,   10},  // 7
    {  20,   50,   80,  110,  110,   80,   50,   20},  // 6
    {  40,   70,  110,  160,  160,  110,   70,   40},  // 5
    {  40,   70,  110,  160,  160,  110,   70,   40},  // 4
    {  20,   50,   80,  110,  110,   80,   50,   20},  // 3
    {  40,   70,  110,  160,  160,  110,   70,   40},  // 2
    {  20,   50,   80,  110,  110,   80,   50,   20},  // 1
};

// The two long tables are used while longCastlingEntered is set and the end-game has not been
// reached.
const int16_t whitePawnLongTableData[8][8] = {
    {   0,    0,    0,    0,    0,    0,    0,    0},  // 8
    {   0,    0,    0,    0,    0,    0,    0,    0},  // 7
    {  16,   16,    6,    6,   16,    0,   16,    0},  // 6
    { -10,  -20,   16,   12,   17,   16,   17,    0},  // 5
    {  -5,   -5,   -5,   16,   12,   20,   20,   20},  // 4
    {   6,    6,    6,   16,   12,   24,   24,   24},  // 3
    {   6,    6,    6,   16,   12,   28,   28,   28},  // 2
    {  16,   16,   16,   16,   12,   30,   30,   30},  // 1
};

const int16_t blackPawnLongTableData[8][8] = {
    {   0,    0,    0,    0,    0,    0,    0,    0},  // 8
    {   0,    0,    0,    0,    0,    0,    0,    0},  // 7
    {  16,   16,   16,   16,   12,   30,   30,   30},  // 6
    {   6,    6,    6,   16,   12,   28,   28,   28},  // 5
    {   6,    6,    6,   16,   12,   24,   24,   24},  // 4
    {  -5,   -5,   -5,   16,   12,   20,   20,   20},  // 3
    { -10,  -10,  -10,   16,   12,   17,   16,   17},  // 2
    {  16,   16,   16,    6,    6,   16,    0,   16},  // 1
};

// The middle-game default: used while neither endgameReached nor longCastlingEntered is set.
const int16_t whitePawnTableData[8][8] = {
    {   0,    0,    0,    0,    0,    0,    0,    0},  // 8
    {   0,    0,    0,    0,    0,    0,    0,    0},  // 7
    {  16,    0,   16,    6,    6,   16,   16,   16},  // 6
    {  17,   16,   17,   16,   12,  -10,  -10,  -10},  // 5
    {  20,   20,   20,   16,   12,   -5,   -5,   -5},  // 4
    {  24,   24,   24,   16,   12,    6,    6,    6},  // 3
    {  28,   28,   20,   16,   12,    6,    6,    6},  // 2
    {  30,   30,   30,   16,   12,   16,   16,   16},  // 1
};

const int16_t blackPawnTableData[8][8] = {
    {   0,    0,    0,    0,    0,    0,    0,    0},  // 8
    {   0,    0,    0,    0,    0,    0,    0,    0},  // 7
    {  30,   30,   30,   16,   12,   16,   16,   16},  // 6
    {  28,   28,   28,   16,   12,    6,    6,    6},  // 5
    {  24,   24,   24,   16,   12,    6,    6,    6},  // 4
    {  20,   20,   20,   16,   12,   -5,   -5,   -5},  // 3
    {  17,   16,   17,   16,   12,  -10,  -10,  -10},  // 2
    {  16,    0,   16,    6,    6,   16,   16,   16},  // 1
};

// Pairs a writable source table, indexed by board square, with the constant diagram it is filled
// from.
struct SourceTable {
  int16_t* table;
  // Points at the first of eight rows; only the row length is part of the type, so a diagram must
  // have all eight rows.
  const int16_t (*data)[8];
};

// Every source table needs an entry here, since RestoreSourceTables fills only what is listed; one
// left out would stay all zero. The order of the entries does not matter.
const SourceTable sourceTables[14] = {
    {whitePawnEndTable, whitePawnEndTableData},   {blackPawnEndTable, blackPawnEndTableData},
    {knightTable, knightTableData},               {whiteBishopTable, whiteBishopTableData},
    {blackBishopTable, blackBishopTableData},     {whiteRookTable, whiteRookTableData},
    {blackRookTable, blackRookTableData},         {whiteQueenTable, whiteQueenTableData},
    {blackQueenTable, blackQueenTableData},       {kingTable, kingTableData},
    {whitePawnLongTable, whitePawnLongTableData}, {blackPawnLongTable, blackPawnLongTableData},
    {whitePawnTable, whitePawnTableData},         {blackPawnTable, blackPawnTableData},
};

// The source tables hold their fixed data from program start, before any
// game is initialised.
const bool sourceTablesLoaded = (RestoreSourceTables(), true);

// Divides every entry of a source table by d (truncating toward zero).
void DivideTable(int16_t* table, int d) {
  // With d = 10 an entry of 16 becomes 1, -16 becomes -1 and -8 becomes 0, so small differences
  // between squares vanish. The caller must rule out d = 0.
  for (int s = 0; s < TableSize; ++s) table[s] = static_cast<int16_t>(table[s] / d);
}

}  // namespace

// Writes the fixed data into the 153-entry source tables; the entries of the
// border and of the unused indices are 0. Row 0 of the data is rank 8.
void RestoreSourceTables() {
  (void)sourceTablesLoaded;
  // Undoes any scaling, but only in the source tables; the eval tables keep their old content
  // until PrepareEvalTables runs.
  for (const SourceTable& source : sourceTables) {
    std::memset(source.table, 0, sizeof(int16_t) * TableSize);
    for (int row = 0; row < 8; ++row) {
      int rank = 8 - row;
      // Files count from 1 and diagram columns from 0: row 2 with file 3 puts data[2][2] on file 3
      // of rank 6.
      for (int file = 1; file <= 8; ++file) source.table[board::MakeSquare(file, rank)] = source.data[row][file - 1];
    }
  }
}

// Builds the twelve eval tables for the current phase. Pawn tables carry a
// rank term that pulls pawns forward: in the end-game White's rises with the
// rank and Black's falls; in the middle-game it is the other way round, so the
// pawns in front of the king are kept back. Then recounts both totals.
void PrepareEvalTables() {
  // Clears the border and unused indices too, which the loops below do not visit.
  std::memset(evalTables, 0, sizeof evalTables);
  for (int file = 1; file <= 8; ++file) {
    for (int rank = 1; rank <= 8; ++rank) {
      board::Square s = board::MakeSquare(file, rank);
      int16_t whitePawn, blackPawn;
      // The end-game is tested first, so it overrides longCastlingEntered, which may still be set
      // from earlier in the game.
      if (endgameReached) {
        // With the unscaled table, rank 4 gives 30 + 24 = 54 and rank 5 gives 25 + 30 = 55.
        whitePawn = static_cast<int16_t>(whitePawnEndTable[s] + 6 * rank);
        // The 54 mirrors White's term: 54 - 6 * rank equals 6 * (9 - rank), so Black on rank 7
        // gets 12, just as White does on rank 2.
        blackPawn = static_cast<int16_t>(blackPawnEndTable[s] - 6 * rank + 54);
      } else if (longCastlingEntered) {
        // The terms swap sides here: a White pawn gets 42 on rank 2 and only 12 on rank 7, so each
        // step forward costs 6 points before the table entry is added.
        whitePawn = static_cast<int16_t>(whitePawnLongTable[s] - 6 * rank + 54);
        blackPawn = static_cast<int16_t>(blackPawnLongTable[s] + 6 * rank);
      } else {
        whitePawn = static_cast<int16_t>(whitePawnTable[s] - 6 * rank + 54);
        blackPawn = static_cast<int16_t>(blackPawnTable[s] + 6 * rank);
      }
      evalTables[PawnIndex][White][s] = whitePawn;
      evalTables[PawnIndex][Black][s] = blackPawn;
      evalTables[KnightIndex][White][s] = knightTable[s];
      evalTables[KnightIndex][Black][s] = knightTable[s];
      evalTables[BishopIndex][White][s] = whiteBishopTable[s];
      evalTables[BishopIndex][Black][s] = blackBishopTable[s];
      evalTables[RookIndex][White][s] = whiteRookTable[s];
      evalTables[RookIndex][Black][s] = blackRookTable[s];
      evalTables[QueenIndex][White][s] = whiteQueenTable[s];
      evalTables[QueenIndex][Black][s] = blackQueenTable[s];
      evalTables[KingIndex][White][s] = kingTable[s];
      evalTables[KingIndex][Black][s] = kingTable[s];
    }
  }
  // Must come last: the running totals have to be summed from the finished tables, or later
  // incremental updates would build on sums from the old ones.
  SumEvalTables();
}

// Fills pieceValue for the current phase. Half a pawn (middle-game pawn
// value, both phases) is added to the rooks with the rook-pair bonus and to
// the bishops with the bishop-pair bonus, a whole pawn with the double bonus.
void SetPieceValues() {
  using namespace settings;
  // Integer division drops the odd point: a pawn value of 101 gives a half of 50 and a double
  // bonus of 100.
  int half = pawn_value / 2;
  // bishopDoubleBonus only raises an active pair bonus; without bishopPairBonus it adds nothing.
  int bishopBonus = !bishopPairBonus ? 0 : (bishopDoubleBonus ? 2 * half : half);
  int rookBonus = rookPairBonus ? half : 0;
  bool end = endgameReached;
  // The order must match kinds below, as the two arrays are walked with one index.
  int values[6] = {
      end ? pawn_value_endgame : pawn_value,
      end ? knight_value_endgame : knight_value,
      (end ? bishop_value_endgame : bishop_value) + bishopBonus,
      (end ? rook_value_endgame : rook_value) + rookBonus,
      end ? queen_value_endgame : queen_value,
      end ? king_value_endgame : king_value,
  };
  // Codes that are not a kind combined with a colour keep the value 0.
  std::memset(pieceValue, 0, sizeof pieceValue);
  const board::PieceCode kinds[6] = {board::Pawn, board::Knight, board::Bishop,
                                     board::Rook, board::Queen,  board::King};
  for (int k = 0; k < 6; ++k) {
    // Both colours get the same value, bonuses included, although the survey picks the bonuses
    // from the engine's side. Entries are 16 bits wide, so a value plus its bonus must fit.
    pieceValue[kinds[k] | White] = static_cast<uint16_t>(values[k]);
    pieceValue[kinds[k] | Black] = static_cast<uint16_t>(values[k]);
  }
  // Called only after every entry of pieceValue is in place.
  board::NoteMaterialBaseline();
}

// The material survey before an engine search; see the header. Counts the
// men (kings excluded) on the 64 squares and reacts to the balance.
MaterialFound SurveyMaterial() {
  // Each pair is indexed by colour, which relies on White and Black being 0 and 1.
  int pawns[2] = {0, 0}, knights[2] = {0, 0}, bishops[2] = {0, 0}, rooks[2] = {0, 0}, queens[2] = {0, 0};
  for (int file = 1; file <= 8; ++file) {
    for (int rank = 1; rank <= 8; ++rank) {
      board::PieceCode code = board::cells[board::MakeSquare(file, rank)];
      int c = code & board::ColourBit;
      switch (board::KindOf(code)) {
        case board::Pawn: ++pawns[c]; break;
        case board::Knight: ++knights[c]; break;
        case board::Bishop: ++bishops[c]; break;
        case board::Rook: ++rooks[c]; break;
        case board::Queen: ++queens[c]; break;
        default: break;
      }
    }
  }
  int men[2], pieces[2];
  for (int c = 0; c < 2; ++c) {
    pieces[c] = knights[c] + bishops[c] + rooks[c] + queens[c];
    men[c] = pieces[c] + pawns[c];
  }
  // These four flags are only ever set here, so they stay set in later surveys. The pawns-only
  // test needs at least one pawn, which keeps it apart from the bare king.
  if (men[White] == 0) whiteBareKing = true;
  if (pieces[White] == 0 && pawns[White] > 0) whitePawnsOnly = true;
  if (men[Black] == 0) blackBareKing = true;
  if (pieces[Black] == 0 && pawns[Black] > 0) blackPawnsOnly = true;
  int total = men[White] + men[Black];
  MaterialFound found;
  // Pieces do not matter: one pawn beside several rooks still counts.
  found.onePawnLeft = pawns[White] + pawns[Black] == 1;

  uint8_t own = base::engineColor;
  // engineColor can hold something other than the two colours; the bonus flags are then left as
  // they were.
  if (own == White || own == Black) {
    int opp = 1 - own;
    // Facing more queens, the engine values its own pairs higher. The tests ask for exactly two,
    // so three rooks do not switch the bonus on.
    if (queens[opp] > queens[own]) {
      if (rooks[own] == 2) rookPairBonus = true;
      if (bishops[own] == 2) bishopDoubleBonus = true;
    }
    if (bishops[own] < bishops[opp] && rooks[own] == 2) rookPairBonus = true;
    if (rooks[opp] > rooks[own] && bishops[own] == 2) bishopPairBonus = true;
    if (knights[own] < knights[opp] && bishops[own] == 2) bishopPairBonus = true;
    // Runs after the tests above and withdraws the bonus once the pair is broken. bishopPairBonus
    // starts out true, so this is also what first turns it off.
    if (bishopPairBonus && bishops[own] < 2) {
      bishopPairBonus = false;
      bishopDoubleBonus = false;
    }
    // Three rooks keep a bonus that is already set; only falling below two clears it.
    if (rookPairBonus && rooks[own] < 2) rookPairBonus = false;
    board::captureBias = 40;
  } else {
    board::captureBias = 1;
  }

  // Needs both the setting and the end-game phase; like the flags above, insufficientMaterial is
  // never cleared here.
  if (settings::use_insuf_draw && endgameReached) {
    if (total == 0) insufficientMaterial = true;
    // The single man must be a knight or bishop: a lone bishop makes the sum 1, while a lone pawn,
    // rook or queen leaves it at 0.
    if (total == 1 && knights[White] + knights[Black] + bishops[White] + bishops[Black] == 1)
      insufficientMaterial = true;
  }

  // Worked out afresh on each call, and independent of both the game phase and use_insuf_draw.
  found.futile = total == 2 && (rooks[Black] + rooks[White] == 2 || rooks[White] + bishops[Black] == 2 ||
                                knights[White] + knights[Black] == 2 || knights[White] == 2 ||
                                knights[Black] == 2);
  return found;
}

// Divides the engine colour's tables of the current phase by 1000 / pawn
// value, so that positional terms shrink as the pawn (and with it every
// material difference) is valued higher. Each call divides again. A pawn
// value of 0 or above 1000 gives a divisor of 0; the tables are then left as
// they are rather than divided by zero.
void ScaleEngineTables() {
  // SetPieceValues stores the same pawn value for both colours, so White's entry serves either
  // side. It must have run for the current phase; before the first fill the value is not usable.
  int pawn = pieceValue[board::Pawn | White];
  if (pawn == 0) return;
  // Rounds down: a pawn value of 100 gives 10, 300 gives 3, and anything from 501 to 1000 gives 1,
  // which leaves the tables unchanged.
  int d = 1000 / pawn;
  if (d == 0) return;
  uint8_t colour = base::engineColor;
  if (colour != White && colour != Black) return;
  bool white = colour == White;
  // The phase is chosen in the same order as in PrepareEvalTables, so the pawn table divided is
  // the one that function will read.
  if (endgameReached) {
    DivideTable(white ? whitePawnEndTable : blackPawnEndTable, d);
    DivideTable(white ? whiteRookTable : blackRookTable, d);
  } else if (longCastlingEntered) {
    DivideTable(white ? whitePawnLongTable : blackPawnLongTable, d);
  } else {
    DivideTable(white ? whitePawnTable : blackPawnTable, d);
  }
  // Done in every phase; since both colours read this one table, the division applies to both
  // kings.
  DivideTable(kingTable, d);
}

}  // namespace eval
