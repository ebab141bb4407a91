// The data behind the evaluation: the fourteen source square tables, the
// twelve eval tables built from them for the game phase, the piece values,
// the recount of the positional totals and the material survey.
#pragma once

#include <cstdint>

#include "board/increments.h"
#include "board/position.h"

namespace eval {

constexpr int TableSize = board::SquareTableSize;

// The fourteen source tables (changed at run time only by ScaleEngineTables
// and by RestoreSourceTables), from which the twelve eval tables are built for
// the game phase. One object, so the evaluation reaches every table from one
// base address; each table keeps its own name through a reference to its
// member. The eval tables and the piece values are the board's
// (board/increments.h): the evaluation fills them, the board's incremental
// totals read them.
struct SquareTables {
  int16_t whitePawnEndTable[TableSize] = {};
  int16_t blackPawnEndTable[TableSize] = {};
  int16_t knightTable[TableSize] = {};
  int16_t whiteBishopTable[TableSize] = {};
  int16_t blackBishopTable[TableSize] = {};
  int16_t whiteRookTable[TableSize] = {};
  int16_t blackRookTable[TableSize] = {};
  int16_t whiteQueenTable[TableSize] = {};
  int16_t blackQueenTable[TableSize] = {};
  int16_t kingTable[TableSize] = {};
  int16_t whitePawnLongTable[TableSize] = {};
  int16_t blackPawnLongTable[TableSize] = {};
  int16_t whitePawnTable[TableSize] = {};
  int16_t blackPawnTable[TableSize] = {};
};
extern SquareTables squareTables;

inline constexpr auto& whitePawnEndTable = squareTables.whitePawnEndTable;
inline constexpr auto& blackPawnEndTable = squareTables.blackPawnEndTable;
inline constexpr auto& knightTable = squareTables.knightTable;
inline constexpr auto& whiteBishopTable = squareTables.whiteBishopTable;
inline constexpr auto& blackBishopTable = squareTables.blackBishopTable;
inline constexpr auto& whiteRookTable = squareTables.whiteRookTable;
inline constexpr auto& blackRookTable = squareTables.blackRookTable;
inline constexpr auto& whiteQueenTable = squareTables.whiteQueenTable;
inline constexpr auto& blackQueenTable = squareTables.blackQueenTable;
inline constexpr auto& kingTable = squareTables.kingTable;
inline constexpr auto& whitePawnLongTable = squareTables.whitePawnLongTable;
inline constexpr auto& blackPawnLongTable = squareTables.blackPawnLongTable;
inline constexpr auto& whitePawnTable = squareTables.whitePawnTable;
inline constexpr auto& blackPawnTable = squareTables.blackPawnTable;
using board::evalTables;
using board::pieceValue;

// Puts every source table back to the program's fixed data (tests only; the
// engine changes them only by scaling). The source tables hold that data
// from program start.
void RestoreSourceTables();

// The game phase and the material survey's flags: process-wide, never reset
// by a new game; `phaseState = {}` puts them back to a fresh process's.
struct PhaseState {
  bool endgameReached = false;
  bool longCastlingEntered = false;
  bool bishopPairBonus = true;
  bool bishopDoubleBonus = false;
  bool rookPairBonus = false;
  bool whiteBareKing = false;
  bool blackBareKing = false;
  bool whitePawnsOnly = false;
  bool blackPawnsOnly = false;
  bool insufficientMaterial = false;
};
extern PhaseState phaseState;

inline constexpr auto& endgameReached = phaseState.endgameReached;
inline constexpr auto& longCastlingEntered = phaseState.longCastlingEntered;
inline constexpr auto& bishopPairBonus = phaseState.bishopPairBonus;
inline constexpr auto& bishopDoubleBonus = phaseState.bishopDoubleBonus;
inline constexpr auto& rookPairBonus = phaseState.rookPairBonus;
inline constexpr auto& whiteBareKing = phaseState.whiteBareKing;
inline constexpr auto& blackBareKing = phaseState.blackBareKing;
inline constexpr auto& whitePawnsOnly = phaseState.whitePawnsOnly;
inline constexpr auto& blackPawnsOnly = phaseState.blackPawnsOnly;
inline constexpr auto& insufficientMaterial = phaseState.insufficientMaterial;

void PrepareEvalTables();

using board::EvalTableIndex;
using board::evalTableIndex;
using board::GetEvalTable;
using board::SumEvalTables;
using board::WrongEvalPiece;

// Fills pieceValue from the material settings for the current phase, with
// the bishop and rook bonuses that the survey flags ask for.
void SetPieceValues();

// What the material survey found that is the engine turn's to act on.
struct MaterialFound {
  bool onePawnLeft = false;  // exactly one pawn is on the board
  bool futile = false;       // two men are left of a kind with which neither side can win
};

// The material survey run before every engine search: sets the bare-king,
// pawns-only, insufficient-material and bonus flags (the bonuses for the
// engine's colour) and returns what the engine turn acts on. pieceValue is
// not refilled: the caller does that (SetPieceValues) once it has acted.
MaterialFound SurveyMaterial();

// Divides the engine colour's phase tables by 1000 / pawn value. Skipped when
// that divisor would be 0 (pawn value 0 or above 1000).
void ScaleEngineTables();

}  // namespace eval
