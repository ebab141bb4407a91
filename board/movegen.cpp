// STUB: replaced by the real move generator.
#include "board/movegen.h"
namespace board {
void GenerateMoves(Move*& list, uint8_t& count) { MoveBuffer b; HandOutMoves(b, list, count); }
void GenerateKingMoves(MoveBuffer&, Square) {}
void GeneratePawnMoves(MoveBuffer&, Square) {}
void GenerateCheckerCaptures(MoveBuffer&, const CheckRecord&) {}
void GenerateBlocks(MoveBuffer&, const CheckRecord&) {}
void HandOutMoves(const MoveBuffer& buffer, Move*& list, uint8_t& count) {
  count = buffer.count;
  ++generationCalls;
  generatedMoveTotal += count;
  if (count > 0) list = AllocateMoveList(buffer.moves, count);
}
}  // namespace board
