// Small piece and line tests shared by the attack analysis and the two move
// generators. Internal to board/: the hot loops inline them.
#pragma once

#include <cstdint>

#include "board/position.h"

namespace board {

constexpr PieceCode DiagonalMovers = Bishop | Queen;
constexpr PieceCode StraightMovers = Rook | Queen;

// True when `code` is a piece of `colour` whose kind is one of `kinds`. Border
// and empty cells carry no kind bit, so they never match.
inline bool IsPieceOf(PieceCode code, PieceCode kinds, uint8_t colour) {
  return (code & kinds) != 0 && (code & ColourBit) == colour;
}

// True when a piece pinned along `pin` may move by `step`.
inline bool PinAllows(int16_t pin, int step) { return pin == 0 || pin == step || pin == -step; }

}  // namespace board
