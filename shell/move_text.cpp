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

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "a move text is assembled as a little-endian word");

// The two characters of a square's text as one little-endian 16-bit word:
// the file letter, then the rank digit ('?' for a rank that has no digit).
constexpr uint16_t SquareText(unsigned square) {
  const int rank = static_cast<int>(square >> 4) - 1;
  const unsigned fileChar = 0x60 + (square & 15);
  const unsigned rankChar = (rank >= 0 && rank <= 9) ? '0' + rank : '?';
  return static_cast<uint16_t>(fileChar | (rankChar << 8));
}

// The text of every square below 256, computed by the compiler. A square
// from 256 on has no rank digit; its text is that of (its file, rank 14),
// entry 0xF0 + file.
struct SquareTextTable {
  uint16_t text[256];
  constexpr SquareTextTable() : text() {
    for (unsigned s = 0; s < 256; ++s) text[s] = SquareText(s);
  }
};
constexpr SquareTextTable squareTexts;

inline uint64_t SquareWord(board::Square square) {
  const unsigned index = square < 256 ? square : (0xF0u | (square & 15u));
  return squareTexts.text[index];
}

inline void CopyText(const char* text, char out[8]) {
  for (int i = 0; i < 7; ++i) out[i] = text[i];
  out[7] = '\0';
}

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

}  // namespace

// Writes the seven-character text of `move` in the current position into out
// and terminates it. The engine's own moves during its turn (engineColor is
// the side to move and force mode is off) show captures with "x" and castling
// as 0-0 / 0-0-0; every other move shows "-" and castling as the king's move.
// The castling texts depend on engineColor rather than on the mover, because
// outside the engine's turn the mover is the opponent. Runs at nearly every
// search node, so it builds the eight bytes in one word from the square-text
// table and stores them at once.
void formatMoveText(const board::Move& move, char out[8]) {
  if (__builtin_expect((move.flags & (board::CastleKingSide | board::CastleQueenSide)) != 0, 0)) {
    WriteCastlingText(move, out);
    return;
  }
  // The from-square is read through a bound so a corrupt move cannot read
  // past the board.
  const board::PieceCode mover =
      move.from < board::BoardCells ? board::cells[move.from] : board::BorderCode;
  // Pawn or piece, and whose move it is, change from one call to the next,
  // so both choices are made by arithmetic, not by branches.
  const uint32_t letter = static_cast<uint8_t>(pieceLetters[static_cast<uint8_t>(mover | board::ColourBit)]);
  const uint32_t pieceMask = ((mover >> 1) & 1u) - 1u;  // 0 for a pawn, all ones otherwise
  const uint64_t piece = (letter & pieceMask) | (' ' & ~pieceMask);
  const uint32_t takes = static_cast<uint32_t>(engineColor == board::sideToMove) &
                         static_cast<uint32_t>(!forceMode) & static_cast<uint32_t>(move.captured != 0);
  const uint64_t separator = '-' + takes * ('x' - '-');
  const uint64_t promotion =
      (move.flags & board::Promotion)
          ? static_cast<uint8_t>(pieceLetters[static_cast<uint8_t>(move.promotion | board::ColourBit)])
          : ' ';
  const uint64_t text = piece | (SquareWord(move.from) << 8) | (separator << 24) | (SquareWord(move.to) << 32) |
                        (promotion << 48);
  // The top byte is 0: the terminator.
  std::memcpy(out, &text, sizeof text);
}

}  // namespace shell
