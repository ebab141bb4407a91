// STUB: replaced by the real move tables.
#include "board/move_tables.h"
namespace board {
const int16_t pawnCaptureSteps[2][2] = {{-15, -17}, {17, 15}};
const int16_t knightSteps[8] = {33, 31, -31, -33, 18, -14, 14, -18};
const int16_t diagonalSteps[4] = {17, 15, -15, -17};
const int16_t orthogonalSteps[4] = {16, -16, 1, -1};
Square knightTargets[SquareTableSize][KnightRoom];
Square diagonalRays[SquareTableSize][4][RayRoom];
Square orthogonalRays[SquareTableSize][4][RayRoom];
Square pawnPushTargets[2][SquareTableSize][2];
Square pawnCaptureTargets[2][SquareTableSize][2];
void BuildMoveTables() {}
}  // namespace board
