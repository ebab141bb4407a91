/*
 * Spells a move as its from square, its to square and an optional promotion letter, ending in a
 * null.
 */
#include "shell/move_text.h"

namespace shell {

void formatCoordinateMove(const board::Move& move, char out[6]) {
  // The word holds the file letter in its low byte and the rank digit in its high byte: e2 is
  // 0x3265.
  const uint16_t from = SquareWord(move.from);
  const uint16_t to = SquareWord(move.to);
  out[0] = static_cast<char>(from & 0xFF);
  out[1] = static_cast<char>(from >> 8);
  out[2] = static_cast<char>(to & 0xFF);
  out[3] = static_cast<char>(to >> 8);
  out[4] = '\0';
  if (move.flags & board::Promotion) {
    switch (board::KindOf(move.promotion)) {
      case board::Queen: out[4] = 'q'; break;
      case board::Rook: out[4] = 'r'; break;
      case board::Bishop: out[4] = 'b'; break;
      case board::Knight: out[4] = 'n'; break;
      default: break;
    }
  }
  out[5] = '\0';
}

}  // namespace shell
