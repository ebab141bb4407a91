// Small piece and line tests shared by the attack analysis and the two move
// generators. Internal to board/: the hot loops inline them.
#pragma once

#include <cstdint>

#include "board/move_tables.h"
#include "board/position.h"

namespace board {

constexpr PieceCode DiagonalMovers = Bishop | Queen;
constexpr PieceCode StraightMovers = Rook | Queen;

// True when `code` is a piece of `colour` whose kind is one of `kinds`. Border
// and empty cells carry no kind bit, so they never match.
inline bool IsPieceOf(PieceCode code, PieceCode kinds, uint8_t colour) {
  return (code & kinds) != 0 && (code & ColourBit) == colour;
}

// True when `code` is a piece of the colour opposing `colour`.
inline bool IsEnemyOf(PieceCode code, uint8_t colour) {
  return code != Empty && (code & BorderCode) == 0 && (code & ColourBit) != colour;
}

// The first occupied square of a ray list, 0 when the ray is empty to the
// edge. Ray rows always end with a 0 entry inside their room.
inline Square FirstOccupied(const Square* ray) {
  for (Square t = *ray; t != 0; t = *++ray) {
    if (cells[t] != Empty) return t;
  }
  return 0;
}

// True when a piece pinned along `pin` may move by `step`.
inline bool PinAllows(int16_t pin, int step) { return pin == 0 || pin == step || pin == -step; }

// Calls walk(ray) for each of a slider's four rays of one kind (`steps` in
// their fixed order) that its pin allows. Most sliders are not pinned and
// take all four rays without a pin test per ray.
template <typename Walk>
inline void ForEachAllowedRay(const Square (*rays)[RayRoom], const int16_t* steps, int16_t pin, Walk&& walk) {
  if (pin == 0) {
    walk(rays[0]);
    walk(rays[1]);
    walk(rays[2]);
    walk(rays[3]);
    return;
  }
  for (int d = 0; d < 4; ++d) {
    if (PinAllows(pin, steps[d])) walk(rays[d]);
  }
}

}  // namespace board
