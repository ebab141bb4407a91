// The data behind the evaluation: the fourteen source square tables, the
// twelve eval tables built from them for the game phase, the piece values,
// the recount of the positional totals and the material survey.
#pragma once

#include <cstdint>

#include "board/position.h"

namespace eval {

constexpr int TableSize = board::SquareTableSize;

// Source square tables (changed at run time only by ScaleEngineTables).
extern int16_t whitePawnEndTable[TableSize];
extern int16_t blackPawnEndTable[TableSize];
extern int16_t knightTable[TableSize];
extern int16_t whiteBishopTable[TableSize];
extern int16_t blackBishopTable[TableSize];
extern int16_t whiteRookTable[TableSize];
extern int16_t blackRookTable[TableSize];
extern int16_t whiteQueenTable[TableSize];
extern int16_t blackQueenTable[TableSize];
extern int16_t kingTable[TableSize];
extern int16_t whitePawnLongTable[TableSize];
extern int16_t blackPawnLongTable[TableSize];
extern int16_t whitePawnTable[TableSize];
extern int16_t blackPawnTable[TableSize];

// Puts every source table back to the program's fixed data (tests only; the
// engine changes them only by scaling).
void RestoreSourceTables();

// Eval tables [kind index 0 pawn .. 5 king][colour][square].
extern int16_t evalTables[6][2][TableSize];

// Value per piece code; both colours of a kind hold the same value.
extern uint16_t pieceValue[256];

// Phase and survey state: process-wide, never reset by a new game.
extern bool endgameReached;
extern bool longCastlingEntered;
extern bool bishopPairBonus;
extern bool bishopDoubleBonus;
extern bool rookPairBonus;
extern bool pawnValuesDoubled;
extern bool whiteBareKing;
extern bool blackBareKing;
extern bool whitePawnsOnly;
extern bool blackPawnsOnly;
extern bool insufficientMaterial;

void PrepareEvalTables();

// Out-of-line error path of GetEvalTable: prints the wrong-piece message and
// returns a table of zeros.
const int16_t* WrongEvalPiece(board::PieceCode code);

// The eval table of every piece code: the table of the lowest set kind bit
// (pawn first) and the colour bit, nullptr for a code without a kind bit.
// Built by the compiler from evalTables' address, so it is valid before any
// start-up code runs.
struct EvalTableIndex {
  const int16_t* byCode[256];
};
extern const EvalTableIndex evalTableIndex;

// The eval table of a code's kind and colour. A code without a kind bit prints
// "ERROR: wrong piece %d in GetEvalTable" and yields a table of zeros, so the
// caller's update of a positional total changes nothing. Called several times
// per move, hence inline and one load.
inline const int16_t* GetEvalTable(board::PieceCode code) {
  const int16_t* table = evalTableIndex.byCode[code];
  if (__builtin_expect(table == nullptr, 0)) return WrongEvalPiece(code);
  return table;
}

// Recomputes both positional totals from the piece lists (White, an empty
// line, Black).
void SumEvalTables();

// Fills pieceValue from the material settings for the current phase, with
// the bishop and rook bonuses that the survey flags ask for.
void SetPieceValues();

// The material survey run before every engine search: sets the bare-king,
// pawns-only and draw-related flags, doubles the pawn settings once when a
// single pawn is left, adjusts the bonus flags and refills pieceValue.
void SurveyMaterial();

// Divides the engine colour's phase tables by 1000 / pawn value. Skipped when
// that divisor would be 0 (pawn value 0 or above 1000).
void ScaleEngineTables();

}  // namespace eval
