// The engine's moves in the protocol's coordinate notation. The
// seven-character move text of the game path is the board's
// (board/move_text.h); its names are used here as the shell's own.
#pragma once

#include "board/move_text.h"
#include "board/position.h"

namespace shell {

using board::fillPieceLetters;
using board::formatBoardMoveText;
using board::formatMoveText;
using board::formatUncastledBoardMoveText;
using board::pieceLetters;
using board::SquareWord;
using board::WriteCastlingText;

// The engine's own move in the protocol's coordinate notation, for the line
// that sends it: from and to square ("e2e4", castling as the king's step
// "e1g1") and the lower-case letter of a promotion piece ("e7e8q"). Every
// interface reads this form; the seven-character text is ours alone.
void formatCoordinateMove(const board::Move& move, char out[6]);

}  // namespace shell
