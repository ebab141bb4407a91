// The engine's seven-character move text.
#pragma once

#include "board/position.h"

namespace shell {

extern char pieceLetters[256];

// "#" everywhere, a blank for the twelve piece codes.
void fillPieceLetters();

// Writes the 7-character text of a move of the current position into out
// (8 bytes with the terminator). Called at nearly every search node: no printf.
void formatMoveText(const board::Move& move, char out[8]);

}  // namespace shell
