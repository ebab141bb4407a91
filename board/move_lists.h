// Move-list blocks filled in place. A generator that finds a released block
// waiting writes its moves straight into it and hands that block out, so the
// moves are not built in a buffer first and copied (AllocateMoveList, for a
// list that already exists elsewhere, is declared with the position).
#pragma once

#include <cstddef>
#include <cstdint>

#include "board/poison.h"
#include "board/position.h"

namespace board {

// Every block, waiting or handed out, has room for a whole generation and
// some records more, which are never written. With room for exactly
// MoveCapacity records a block and the heap's header of 8 bytes filled 2 KB,
// so every other block the heap handed out began at the same offset within
// a 4 KB page; perft from the start position ran about 7% slower so
// (measured; from Kiwipete no difference). A likely cause: a write to one
// ply's list and a read from another's at the same page offset wait for
// each other until their full addresses are compared.
constexpr int MoveBlockPadding = 32;
constexpr int MoveBlockCapacity = MoveCapacity + MoveBlockPadding;

// The waiting blocks: released move lists kept for reuse (see
// move_lists.cpp), a stack of `waitingBlockCount` entries.
constexpr int MaxWaitingBlocks = 2 * PathCapacity;
constexpr size_t MoveBlockBytes = sizeof(Move) * MoveBlockCapacity;
// The stack is a pool of owned heap blocks, not settings: it is never reset.
struct WaitingMoveBlocks {
  int waitingBlockCount = 0;
  Move* waitingBlocks[MaxWaitingBlocks] = {};
};
extern WaitingMoveBlocks waitingMoveBlocks;
inline constexpr auto& waitingBlockCount = waitingMoveBlocks.waitingBlockCount;
inline constexpr auto& waitingBlocks = waitingMoveBlocks.waitingBlocks;

// A released block that is waiting for reuse, taken off the waiting stack
// and writable as a whole; nullptr when none waits (nothing is allocated
// then). The caller hands it out with HandOutMoveBlock or gives it back with
// ReturnMoveBlock. Inline: every generation asks.
inline Move* TakeWaitingMoveBlock() {
  if (waitingBlockCount == 0) return nullptr;
  Move* const block = waitingBlocks[--waitingBlockCount];
  VORDANE_UNPOISON(block, MoveBlockBytes);
  return block;
}

// Hands out a taken block that holds `count` moves (count > 0) as a move
// list, exactly as AllocateMoveList hands out a copy: it counts +1 in
// allocatedMoveLists and, in a sanitizer build, marks the rest of the block
// unreadable, so that a read past the list is still caught.
inline Move* HandOutMoveBlock(Move* block, uint8_t count) {
  VORDANE_POISON(block + count, MoveBlockBytes - sizeof(Move) * count);
  ++allocatedMoveLists;
  return block;
}

// Puts a taken block back on the waiting stack unused; no counter changes.
// Taking a block freed its place on the stack, so it always fits again.
inline void ReturnMoveBlock(Move* block) {
  VORDANE_POISON(block, MoveBlockBytes);
  waitingBlocks[waitingBlockCount++] = block;
}

}  // namespace board
