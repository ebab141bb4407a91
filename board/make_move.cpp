// STUB: replaced by the real make and unmake.
#include "board/make_move.h"
namespace board {
void MakeMove(const Move&) {}
void UnmakeMove() {}
}  // namespace board
