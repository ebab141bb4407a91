#include "board/move_text.h"

namespace board {

char pieceLetters[256];

// Fills all 256 entries with "#" (no real piece has that code) and then gives
// each of the twelve piece codes a blank, so the piece slot and the promotion
// slot of a move text are blank for every real piece.
void fillPieceLetters() {
  for (int code = 0; code < 256; ++code) pieceLetters[code] = '#';
  const PieceCode kinds[] = {Pawn, Knight, Bishop, Rook, Queen, King};
  for (PieceCode kind : kinds) {
    pieceLetters[kind] = ' ';
    pieceLetters[kind | ColourBit] = ' ';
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
void WriteCastlingText(const Move& move, char out[8]) {
  if (move.flags & CastleKingSide) {
    if (base::engineColor == sideToMove) {
      CopyText("  0-0  ", out);
    } else {
      CopyText(base::engineColor == Black ? " e1-g1 " : " e8-g8 ", out);
    }
    return;
  }
  if (base::engineColor == sideToMove) {
    CopyText(" 0-0-0 ", out);
  } else {
    CopyText(base::engineColor == White ? " e8-c8 " : " e1-c1 ", out);
  }
}

}  // namespace board
