// STUB: replaced by the real move ordering.
#include "search/ordering.h"
namespace search {
bool MoveBefore(const board::Move&, const board::Move&) { return false; }
void SiftDownMove(board::Move*, int, int) {}
void BuildMoveHeap(board::Move*, int) {}
void SortRootMoves(board::Move*, int) {}
}  // namespace search
