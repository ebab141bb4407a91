// Move-list blocks filled in place. A generator that finds a released block
// waiting writes its moves straight into it and hands that block out, so the
// moves are not built in a buffer first and copied (AllocateMoveList, for a
// list that already exists elsewhere, is declared with the position).
#pragma once

#include <cstdint>

#include "board/position.h"

namespace board {

// Every block, waiting or handed out, has room for a whole generation.
constexpr int MoveBlockCapacity = MoveCapacity;

// A released block that is waiting for reuse, taken off the waiting stack
// and writable as a whole; nullptr when none waits (nothing is allocated
// then). The caller hands it out with HandOutMoveBlock or gives it back with
// ReturnMoveBlock.
Move* TakeWaitingMoveBlock();

// Hands out a taken block that holds `count` moves (count > 0) as a move
// list, exactly as AllocateMoveList hands out a copy: it counts +1 in
// allocatedMoveLists and, in a sanitizer build, marks the rest of the block
// unreadable.
Move* HandOutMoveBlock(Move* block, uint8_t count);

// Puts a taken block back on the waiting stack unused; no counter changes.
// Taking a block freed its place on the stack, so it always fits again.
void ReturnMoveBlock(Move* block);

}  // namespace board
