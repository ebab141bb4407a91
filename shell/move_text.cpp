#include "shell/move_text.h"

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

// Writes a square as its file letter and rank digit. A square outside the
// board still yields exactly two characters ('?' for a digit that does not
// exist), so the text can never grow past seven characters.
inline void WriteSquare(board::Square square, char* out) {
  out[0] = static_cast<char>(0x60 + (square & 15));
  int rank = (square >> 4) - 1;
  out[1] = (rank >= 0 && rank <= 9) ? static_cast<char>('0' + rank) : '?';
}

inline void CopyText(const char* text, char out[8]) {
  for (int i = 0; i < 7; ++i) out[i] = text[i];
  out[7] = '\0';
}

}  // namespace

// Writes the seven-character text of `move` in the current position into out
// and terminates it. The engine's own moves during its turn (engineColor is
// the side to move and force mode is off) show captures with "x" and castling
// as 0-0 / 0-0-0; every other move shows "-" and castling as the king's move.
// The castling texts depend on engineColor rather than on the mover, because
// outside the engine's turn the mover is the opponent. Runs at nearly every
// search node, so it formats by hand.
void formatMoveText(const board::Move& move, char out[8]) {
  const bool enginesOwnMove = engineColor == board::sideToMove && !forceMode;

  if (move.flags & board::CastleKingSide) {
    if (engineColor == board::sideToMove) {
      CopyText("  0-0  ", out);
    } else {
      CopyText(engineColor == board::Black ? " e1-g1 " : " e8-g8 ", out);
    }
    return;
  }
  if (move.flags & board::CastleQueenSide) {
    if (engineColor == board::sideToMove) {
      CopyText(" 0-0-0 ", out);
    } else {
      CopyText(engineColor == board::White ? " e8-c8 " : " e1-c1 ", out);
    }
    return;
  }

  // The from-square is read through a bound so a corrupt move cannot read
  // past the board.
  board::PieceCode mover =
      move.from < board::BoardCells ? board::cells[move.from] : board::BorderCode;
  out[0] = board::KindOf(mover) == board::Pawn
               ? ' '
               : pieceLetters[static_cast<uint8_t>(mover | board::ColourBit)];
  WriteSquare(move.from, out + 1);
  out[3] = move.captured != 0 ? (enginesOwnMove ? 'x' : '-') : '-';
  WriteSquare(move.to, out + 4);
  out[6] = (move.flags & board::Promotion)
               ? pieceLetters[static_cast<uint8_t>(move.promotion | board::ColourBit)]
               : ' ';
  out[7] = '\0';
}

}  // namespace shell
