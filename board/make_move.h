// Making and unmaking moves on the game path, with every incremental update:
// board, lists, king squares, material, positional totals, castling rights,
// en-passant state, last irreversible ply and the signature.
#pragma once

#include "board/position.h"

namespace board {

// Plays a legal move of the current position. The caller makes sure the path
// is not full (PathFull); at the end of the path MakeMove changes nothing.
void MakeMove(const Move& m);

// The same for the search: the path's move text is left unwritten (the
// entry then is not reused for its text), everything else is as MakeMove
// leaves it. Moves that are printed from the path, the game's moves, are
// made with MakeMove.
void MakeSearchMove(const Move& m);

// Takes back pathMove[ply - 1]; pairs with MakeMove in last-in first-out order.
void UnmakeMove();

}  // namespace board
