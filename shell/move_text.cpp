#include "shell/move_text.h"

#include <cstring>

#include "shell/command_loop.h"

namespace shell {

char pieceLetters[256];

// Fills all 256 entries with "#" (no real piece has that code) and then gives
// each of the twelve piece codes a blank, so the piece slot and the promotion
// slot of a move text are blank for every real piece.
void fillPieceLetters() {
  for (int code = 0; code < 256; ++code) pieceLetters[code] = '#';
  const board::PieceCode kinds[] = {board::Pawn, board::Knight, board::Bishop,
                                    board::Rook, board::Queen,  board::King};
  for (board::PieceCode kind : kinds) {
    pieceLetters[kind] = ' ';
    pieceLetters[kind | board::ColourBit] = ' ';
  }
}

namespace {

inline void CopyText(const char* text, char out[8]) {
  for (int i = 0; i < 7; ++i) out[i] = text[i];
  out[7] = '\0';
}

}  // namespace

// Castling: "0-0" / "0-0-0" on the engine's turn (whatever force mode says),
// the king's move otherwise.
void WriteCastlingText(const board::Move& move, char out[8]) {
  if (move.flags & board::CastleKingSide) {
    if (engineColor == board::sideToMove) {
      CopyText("  0-0  ", out);
    } else {
      CopyText(engineColor == board::Black ? " e1-g1 " : " e8-g8 ", out);
    }
    return;
  }
  if (engineColor == board::sideToMove) {
    CopyText(" 0-0-0 ", out);
  } else {
    CopyText(engineColor == board::White ? " e8-c8 " : " e1-c1 ", out);
  }
}

void formatCoordinateMove(const board::Move& move, char out[6]) {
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
