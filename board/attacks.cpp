// STUB: replaced by the real attack and check analysis.
#include "board/attacks.h"
namespace board {
uint8_t checkCount;
CheckRecord checkers[2];
int16_t pinDirection[SquareTableSize];
bool IsAttacked(Square, uint8_t) { return false; }
void ComputeCheckInfo() {}
bool FirstPieceOnRay(const Square*, int, Square&, PieceCode&) { return false; }
bool EnPassantKeepsRankSafe(Square, Square) { return true; }
bool HasNoLegalMove() { return true; }
bool PawnHasMove(Square) { return false; }
bool CanCaptureChecker(const CheckRecord&) { return false; }
bool CanBlockCheck(const CheckRecord&) { return false; }
bool KingHasMove(Square) { return false; }
}  // namespace board
