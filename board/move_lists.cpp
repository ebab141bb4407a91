#include "board/move_lists.h"

#include <cstdlib>
#include <cstring>

#include "base/io.h"
#include "board/poison.h"
#include "board/position.h"

namespace board {

// Released move lists are kept for the next request instead of going back to
// the heap: the search hands out and releases a list at nearly every node,
// and a list never outlives the node that asked for it, so a handful of
// blocks serve the whole search. Every block has room for a full generation,
// so any block serves any request. The waiting blocks are held in a stack of
// pointers outside the blocks, so that a block can be marked unreadable as a
// whole while it waits (and a leak checker still sees it as reachable). A
// block released while the stack is full goes back to the heap.
WaitingMoveBlocks waitingMoveBlocks;

// Hands out a block holding a copy of the `count` moves; in a sanitizer
// build every block is marked unreadable while it waits for reuse, so that
// a read after its release is still caught. The heap is asked only when no
// released block is waiting, and its failure ends the process as before.
Move* AllocateMoveList(const Move* moves, uint8_t count) {
  Move* list = TakeWaitingMoveBlock();
  if (list == nullptr) {
    list = static_cast<Move*>(std::malloc(MoveBlockBytes));
    if (list == nullptr) {
      io::Print("ERROR: malloc van ptr mislukt\n");
      io::EndProcess(0);
    }
  }
  std::memcpy(list, moves, sizeof(Move) * count);
  return HandOutMoveBlock(list, count);
}

// Keeps the block for the next request (or returns it to the heap when
// enough are waiting); the counter drops exactly as when every block went
// back to the heap.
void ReleaseMoveList(Move* list) {
  --allocatedMoveLists;
  if (list == nullptr) return;  // like releasing a null pointer to the heap
  if (waitingBlockCount < MaxWaitingBlocks) {
    VORDANE_POISON(list, MoveBlockBytes);
    waitingBlocks[waitingBlockCount++] = list;
  } else {
    VORDANE_UNPOISON(list, MoveBlockBytes);
    std::free(list);
  }
}

}  // namespace board
