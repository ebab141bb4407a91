/*
 * Finds the listed pieces that could reach a square, choosing the scan at compile time.
 */
#include "board/reach_scan.h"

namespace board {

uint32_t PiecesReaching(uint8_t attacker, Square target) {
#if defined(__SSE2__)
  return PiecesReachingBySse2(attacker, target);
#else
  return PiecesReachingByTable(attacker, target);
#endif
}

}  // namespace board
