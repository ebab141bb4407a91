// Take-back (undo, remove) and the position edit sub-language.
#pragma once

#include <cstdint>

namespace shell {

// Grants those of the `wanted` castling rights (board::WhiteKingSideRight
// ...) whose king and rook stand at home, in a position just set up.
void GrantHomeCastlingRights(uint8_t wanted);

// Gives the move to `side` (board::White or board::Black) in a position that
// was just set up, with the matching signature.
void SetSideToMove(uint8_t side);

void takeBack(const char* argument);
void editPosition();
void placePieceFromText(const char* text);

}  // namespace shell
