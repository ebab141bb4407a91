#include "shell/setboard.h"

#include <cstring>

#include "base/io.h"
#include "board/position.h"
#include "eval/eval_tables.h"
#include "eval/hash_keys.h"
#include "eval/trans_table.h"
#include "search/records.h"
#include "shell/command_loop.h"
#include "shell/edit.h"
#include "shell/position_check.h"
#include "shell/text_scan.h"

namespace shell {

namespace {

// A FEN record as read, before anything is put on the board.
struct FenRecord {
  board::PieceCode squares[8][8] = {};  // [rank - 1][file - 1]
  uint8_t side = board::White;
  uint8_t rights = 0;
  int epFile = 0;  // 0: no en-passant square
  int epRank = 0;
};

// Copies the next blank-delimited field of *text into out (size bytes with
// the terminator) and advances *text; false when no field is left or the
// field does not fit.
bool NextField(const char** text, char* out, size_t size) {
  const char* p = *text;
  while (*p != '\0' && IsBlank(*p)) ++p;
  size_t length = 0;
  while (p[length] != '\0' && !IsBlank(p[length])) ++length;
  if (length == 0 || length >= size) return false;
  std::memcpy(out, p, length);
  out[length] = '\0';
  *text = p + length;
  return true;
}

board::PieceCode CodeOfLetter(char c) {
  using namespace board;
  switch (c) {
    case 'P': return Pawn | White;
    case 'N': return Knight | White;
    case 'B': return Bishop | White;
    case 'R': return Rook | White;
    case 'Q': return Queen | White;
    case 'K': return King | White;
    case 'p': return Pawn | Black;
    case 'n': return Knight | Black;
    case 'b': return Bishop | Black;
    case 'r': return Rook | Black;
    case 'q': return Queen | Black;
    case 'k': return King | Black;
    default: return 0;
  }
}

// Eight ranks from the eighth down, separated by "/", each of eight squares
// given by piece letters and digits counting empty squares. At most sixteen
// pieces of a colour fit the piece lists.
bool ReadPlacement(const char* text, FenRecord& record) {
  int rank = 8;
  int file = 1;
  int pieces[2] = {0, 0};
  for (const char* p = text; *p != '\0'; ++p) {
    const char c = *p;
    if (c == '/') {
      if (file != 9 || rank == 1) return false;
      --rank;
      file = 1;
    } else if (c >= '1' && c <= '8') {
      file += c - '0';
      if (file > 9) return false;
    } else {
      const board::PieceCode code = CodeOfLetter(c);
      if (code == 0 || file > 8) return false;
      if (++pieces[code & board::ColourBit] > 16) return false;
      record.squares[rank - 1][file - 1] = code;
      ++file;
    }
  }
  return rank == 1 && file == 9;
}

bool ReadCastling(const char* text, FenRecord& record) {
  if (std::strcmp(text, "-") == 0) return true;
  for (const char* p = text; *p != '\0'; ++p) {
    uint8_t bit = 0;
    switch (*p) {
      case 'K': bit = board::WhiteKingSideRight; break;
      case 'Q': bit = board::WhiteQueenSideRight; break;
      case 'k': bit = board::BlackKingSideRight; break;
      case 'q': bit = board::BlackQueenSideRight; break;
      default: return false;
    }
    if (record.rights & bit) return false;
    record.rights |= bit;
  }
  return true;
}

// The en-passant square: "-", or the square a pawn of the side not to move
// has just passed over with its double step. That pawn must stand in front
// of the square, and the square and the one the pawn came from must be empty;
// anything else is no position a game can be in.
bool ReadEnPassant(const char* text, FenRecord& record) {
  if (std::strcmp(text, "-") == 0) return true;
  if (std::strlen(text) != 2 || text[0] < 'a' || text[0] > 'h') return false;
  const int file = text[0] - 'a' + 1;
  const int rank = text[1] - '0';
  const bool whiteToMove = record.side == board::White;
  if (rank != (whiteToMove ? 6 : 3)) return false;
  const int pawnRank = whiteToMove ? 5 : 4;
  const int fromRank = whiteToMove ? 7 : 2;
  const board::PieceCode pawn = board::Pawn | (whiteToMove ? board::Black : board::White);
  if (record.squares[pawnRank - 1][file - 1] != pawn) return false;
  if (record.squares[rank - 1][file - 1] != 0 || record.squares[fromRank - 1][file - 1] != 0) return false;
  record.epFile = file;
  record.epRank = rank;
  return true;
}

bool IsCount(const char* text) {
  if (*text == '\0') return false;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9') return false;
  }
  return true;
}

// Reads the whole record; the fields after the placement default to White
// to move, no castling, no en-passant square and the counters 0 and 1. The
// counters are checked but not kept: the engine counts repetitions and the
// fifty moves from the set-up position on, as after an edit.
bool ReadFen(const char* text, FenRecord& record) {
  char field[128];
  if (!NextField(&text, field, sizeof field) || !ReadPlacement(field, record)) return false;
  if (NextField(&text, field, sizeof field)) {
    if (std::strcmp(field, "w") == 0) {
      record.side = board::White;
    } else if (std::strcmp(field, "b") == 0) {
      record.side = board::Black;
    } else {
      return false;
    }
  } else {
    return true;
  }
  if (!NextField(&text, field, sizeof field)) return true;
  if (!ReadCastling(field, record)) return false;
  if (!NextField(&text, field, sizeof field)) return true;
  if (!ReadEnPassant(field, record)) return false;
  for (int counter = 0; counter < 2; ++counter) {
    if (!NextField(&text, field, sizeof field)) return true;
    if (!IsCount(field)) return false;
  }
  return !NextField(&text, field, sizeof field);
}

// The position as it was, for a record that turns out to be no position a
// game can be in.
board::PositionState saved;

}  // namespace

bool PlaceFenPosition(const char* fen) {
  using namespace board;
  FenRecord record;
  if (fen == nullptr || !ReadFen(fen, record)) return false;
  saved = positionState;
  ClearBoard();
  search::ClearHistory();
  for (int rank = 1; rank <= 8; ++rank) {
    for (int file = 1; file <= 8; ++file) {
      const PieceCode code = record.squares[rank - 1][file - 1];
      if (code != 0) PutPiece(code, MakeSquare(file, rank));
    }
  }
  GrantHomeCastlingRights(record.rights);
  SetSideToMove(record.side);
  if (record.epFile != 0) {
    epSquare[ply] = MakeSquare(record.epFile, record.epRank);
    XorKey(hashSignature[ply], eval::enPassantHashTable[record.epFile]);
  }
  if (!SetUpPositionIsLegal()) {
    positionState = saved;
    return false;
  }
  return true;
}

bool setBoardFromFen(const char* fen) {
  if (!PlaceFenPosition(fen)) {
    io::Print("tellusererror Illegal position\n");
    return false;
  }
  positionEdited = true;
  SetPositionRefused(false);
  eval::BuildMovePacking();
  eval::ScaleEngineTables();
  return true;
}

}  // namespace shell
