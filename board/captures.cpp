// STUB: replaced by the real capture generator.
#include "board/captures.h"
namespace board {
void GenerateCaptures(Move*& list, uint8_t& count) { MoveBuffer b; HandOutMoves(b, list, count); }
void GeneratePawnCaptures(MoveBuffer&, Square) {}
}  // namespace board
