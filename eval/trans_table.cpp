// STUB: replaced by the real transposition table.
#include "eval/trans_table.h"
namespace eval {
bool transpo, ref, twoLevelTable, ttValue, ttMove, timeStamp, useFlag;
int32_t nrTtBits;
int Keepmethod = KeepNew;
int32_t ageLimit = 720;
void InitTranspositionTable() {}
void ReleaseTranspositionTable() {}
void BuildMovePacking() {}
bool ProbeTable(TableEntry&) { return false; }
void StoreTable(int, uint8_t, int16_t, const board::Move&, uint32_t) {}
void SweepStaleEntries() {}
uint32_t CountFilled() { return 0; }
double FillPercentage() { return 0; }
uint32_t ExpectedCollisions(uint32_t) { return 0; }
}  // namespace eval
