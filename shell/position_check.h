// Whether a set-up position (from edit or a FEN) is one a game can be in, and
// the refusal of one that is not.
#pragma once

namespace shell {

// True when each colour has exactly one king, the side that is not to move
// is not in check, the side to move is checked by at most two pieces, and
// the position agrees with itself (castling rights only with king and rook
// at home, an en-passant square only behind the pawn that passed it; see
// board::PositionIsConsistent). A king in check from the wrong side would
// let the search capture a king, which the piece lists and the evaluation
// are not built to survive, and three checkers leave the generator no move
// although the king may have one; other oddities (pawns on the first or
// last rank) do no harm and pass.
bool SetUpPositionIsLegal();

// Ends a set-up (edit, setboard): a legal position is accepted and lifts any
// refusal; any other is refused with "tellusererror Illegal position" and
// force mode on. Returns whether the position was accepted.
bool AcceptSetUpPosition();

// True while the position on the board is one a set-up refused. Only a
// legal set-up or a new game lifts it (SetPositionRefused(false)).
bool PositionRefused();
void SetPositionRefused(bool refused);

// The gate in front of every search and every move: while the position is
// refused it repeats the refusal, puts the engine in force mode and returns
// true, and the caller does nothing more. Returns false otherwise.
bool RefuseWhileIllegal();

}  // namespace shell
