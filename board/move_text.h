// The engine's seven-character move text, which the game path keeps for
// every move made on it: the piece letter, both squares, "-" or "x", and the
// promotion piece.
#pragma once

#include <cstdint>

#include "base/engine_flags.h"
#include "board/bits.h"
#include "board/position.h"

namespace board {

extern char pieceLetters[256];

// "#" everywhere, a blank for the twelve piece codes.
void fillPieceLetters();

// The text of a castling move (the rare path of formatMoveText).
void WriteCastlingText(const Move& move, char out[8]);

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
inline constexpr SquareTextTable squareTexts;

inline uint64_t SquareWord(Square square) {
  const unsigned index = square < 256 ? square : (0xF0u | (square & 15u));
  return squareTexts.text[index];
}

// The eight bytes of a non-castling move's text, from the mover's code and
// the texts of both squares. Pawn or piece, and whose move it is, change from
// one call to the next, so both choices are made by arithmetic, not by
// branches. The engine's own moves during its turn (engineColor is the side
// to move and force mode is off) show captures with "x", every other move
// shows "-". The top byte is 0: the terminator.
inline uint64_t MoveTextWord(const Move& move, PieceCode mover, uint64_t fromText, uint64_t toText) {
  const uint32_t letter = static_cast<uint8_t>(pieceLetters[static_cast<uint8_t>(mover | ColourBit)]);
  const uint32_t pieceMask = ((mover >> 1) & 1u) - 1u;  // 0 for a pawn, all ones otherwise
  const uint64_t piece = (letter & pieceMask) | (' ' & ~pieceMask);
  const uint32_t takes = static_cast<uint32_t>(base::engineColor == sideToMove) &
                         static_cast<uint32_t>(!base::forceMode) & static_cast<uint32_t>(move.captured != 0);
  const uint64_t separator = '-' + takes * ('x' - '-');
  const uint64_t promotion =
      (move.flags & Promotion)
          ? static_cast<uint8_t>(pieceLetters[static_cast<uint8_t>(move.promotion | ColourBit)])
          : ' ';
  return piece | (fromText << 8) | (separator << 24) | (toText << 32) | (promotion << 48);
}

// Writes the seven-character text of `move` in the current position into out
// (8 bytes with the terminator). Castling shows as 0-0 / 0-0-0 in the
// engine's own turn and as the king's move otherwise; see WriteCastlingText.
// The from-square is read through a bound so a corrupt move cannot read past
// the board.
inline void formatMoveText(const Move& move, char out[8]) {
  if (__builtin_expect((move.flags & (CastleKingSide | CastleQueenSide)) != 0, 0)) {
    WriteCastlingText(move, out);
    return;
  }
  const PieceCode mover = move.from < BoardCells ? cells[move.from] : BorderCode;
  const uint64_t text = MoveTextWord(move, mover, SquareWord(move.from), SquareWord(move.to));
  WriteWord(out, text);
}

// The same for a move of the current position whose squares are board cells
// and whose mover the caller has read already: MakeMove writes the text of
// nearly every move it makes, so this runs at nearly every search node, and
// without the bounds its square texts are plain table entries. The bytes
// are built in one word and stored at once. The move is not castling.
inline void formatUncastledBoardMoveText(const Move& move, PieceCode mover, char out[8]) {
  static_assert(BoardCells <= 256, "a board cell's text is a plain table entry");
  const uint64_t text = MoveTextWord(move, mover, squareTexts.text[move.from], squareTexts.text[move.to]);
  WriteWord(out, text);
}

// The same for any move of the current position, castling included.
inline void formatBoardMoveText(const Move& move, PieceCode mover, char out[8]) {
  if (__builtin_expect((move.flags & (CastleKingSide | CastleQueenSide)) != 0, 0)) {
    WriteCastlingText(move, out);
    return;
  }
  formatUncastledBoardMoveText(move, mover, out);
}

}  // namespace board
