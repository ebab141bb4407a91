// STUB: replaced by the real evaluation tables.
#include "eval/eval_tables.h"
namespace eval {
int16_t whitePawnEndTable[TableSize];
int16_t blackPawnEndTable[TableSize];
int16_t knightTable[TableSize];
int16_t whiteBishopTable[TableSize];
int16_t blackBishopTable[TableSize];
int16_t whiteRookTable[TableSize];
int16_t blackRookTable[TableSize];
int16_t whiteQueenTable[TableSize];
int16_t blackQueenTable[TableSize];
int16_t kingTable[TableSize];
int16_t whitePawnLongTable[TableSize];
int16_t blackPawnLongTable[TableSize];
int16_t whitePawnTable[TableSize];
int16_t blackPawnTable[TableSize];
int16_t evalTables[6][2][TableSize];
uint16_t pieceValue[256];
bool endgameReached, longCastlingEntered, bishopPairBonus = true, bishopDoubleBonus, rookPairBonus,
    pawnValuesDoubled, whiteBareKing, blackBareKing, whitePawnsOnly, blackPawnsOnly, insufficientMaterial;
void RestoreSourceTables() {}
void PrepareEvalTables() {}
const int16_t* GetEvalTable(board::PieceCode) { return evalTables[0][0]; }
void SumEvalTables() {}
void SetPieceValues() {}
void SurveyMaterial() {}
void ScaleEngineTables() {}
}  // namespace eval
