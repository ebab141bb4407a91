#include "shell/edit.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "base/io.h"
#include "board/make_move.h"
#include "board/position.h"
#include "eval/eval_tables.h"
#include "eval/hash_keys.h"
#include "eval/trans_table.h"
#include "search/records.h"
#include "shell/command_loop.h"
#include "shell/position_check.h"

namespace shell {

namespace {

// The kind a piece letter of the edit language names, 0 for any other letter.
board::PieceCode KindOfLetter(char letter) {
  switch (letter) {
    case 'B': return board::Bishop;
    case 'K': return board::King;
    case 'N': return board::Knight;
    case 'P': return board::Pawn;
    case 'Q': return board::Queen;
    case 'R': return board::Rook;
    default: return 0;
  }
}

bool IsFileLetter(char c) { return c >= 'a' && c <= 'h'; }
bool IsRankDigit(char c) { return c >= '1' && c <= '8'; }

// Reads the take-back count: 1 for an empty argument, the number at its
// start otherwise, held in 16 bits. A number beyond the 16-bit range is
// clamped instead of wrapped, so that "undo 65536" takes back everything
// rather than nothing. Returns false when the argument does not begin with a
// number.
bool ReadCount(const char* argument, int16_t& count) {
  const char* p = argument == nullptr ? "" : argument;
  while (std::isspace(static_cast<unsigned char>(*p))) ++p;
  if (*p == '\0') {
    // The command loop hands over an empty word when no count follows.
    count = 1;
    return true;
  }
  char* end = nullptr;
  long value = std::strtol(p, &end, 10);
  if (end == p) return false;
  if (value > INT16_MAX) value = INT16_MAX;
  if (value < INT16_MIN) value = INT16_MIN;
  count = static_cast<int16_t>(value);
  return true;
}

}  // namespace

// Grants those of the `wanted` castling rights of a position just set up
// whose king and rook stand on their home squares, with the matching keys, so
// that move generation never offers a castling that would move a rook that is
// not there.
void GrantHomeCastlingRights(uint8_t wanted) {
  using namespace board;
  struct Right {
    uint8_t bit;
    Square king;
    Square rook;
    PieceCode kingCode;
    PieceCode rookCode;
  };
  static const Right rights[4] = {
      {WhiteKingSideRight, 37, 40, King | White, Rook | White},
      {WhiteQueenSideRight, 37, 33, King | White, Rook | White},
      {BlackKingSideRight, 149, 152, King | Black, Rook | Black},
      {BlackQueenSideRight, 149, 145, King | Black, Rook | Black},
  };
  uint8_t granted = 0;
  for (const Right& r : rights) {
    if ((wanted & r.bit) != 0 && cells[r.king] == r.kingCode && cells[r.rook] == r.rookCode) {
      granted |= r.bit;
      XorKey(hashSignature[ply], eval::CastlingKey(r.bit));
    }
  }
  castlingRights[ply] = granted;
}

// Gives the move to `side` in a position just set up (an empty path, White to
// move), with the signature of a position Black is to move in.
void SetSideToMove(uint8_t side) {
  using namespace board;
  if (side == sideToMove) return;
  sideToMove = side;
  XorKey(hashSignature[ply], eval::movedHash);
}

// Takes back the number of half-moves the argument names (one when it is
// empty), at most as many as the path holds, printing one line per move with
// its move number and text. An empty path is reported and changes nothing; an
// argument that does not begin with a number is refused with an error line and
// changes nothing either, since guessing a count could lose moves the user
// meant to keep.
void takeBack(const char* argument) {
  using namespace board;
  if (ply == 0) {
    io::Print("ERROR: no moves to take back\n");
    return;
  }
  int16_t count = 0;
  if (!ReadCount(argument, count)) {
    io::Printf("Error (bad undo count): %s\n", argument == nullptr ? "" : argument);
    return;
  }
  if (count > static_cast<int>(ply)) count = static_cast<int16_t>(ply);
  for (int i = 0; i < count; ++i) {
    int last = ply;
    bool whiteStarted = (sideToMove == White && last % 2 == 0) || (sideToMove == Black && last % 2 == 1);
    int number;
    bool blacksMove;
    if (whiteStarted) {
      number = (last - 1) / 2 + 1;
      blacksMove = (last - 1) % 2 == 1;
    } else {
      number = last / 2 + 1;
      blacksMove = last % 2 == 1;
    }
    io::Printf("Undoing move %d.", number);
    if (blacksMove) io::Print("..");
    char text[8];
    std::memcpy(text, pathText[last - 1], 7);
    text[7] = '\0';
    io::Printf("%s\n", text);
    UnmakeMove();
  }
}

// Sets up a position from the edit sub-language read line by line: "#"
// (clear, already done), "c" (switch colour, White first), a piece letter with
// file and rank (place a piece of the current colour), "." (done). Every other
// line is ignored; the end of input ends the edit as "." does. The side to
// move stays the one the position had before the edit (the interface sets up
// a position with Black to move by making a move first), and the castling
// rights are those the placed kings and rooks allow. A position no game can
// reach is refused (see AcceptSetUpPosition).
void editPosition() {
  positionEdited = true;
  const uint8_t side = board::sideToMove;
  board::ClearBoard();
  search::ClearHistory();
  bool white = true;
  char line[256];
  while (io::ReadLine(line, sizeof line)) {
    if (line[0] == '.') break;
    if (line[0] == 'c') {
      white = !white;
    } else if (KindOfLetter(line[0]) != 0 && IsFileLetter(line[1]) && IsRankDigit(line[2])) {
      char text[5] = {white ? 'W' : 'B', line[0], line[1], line[2], '\0'};
      placePieceFromText(text);
    }
  }
  GrantHomeCastlingRights(board::WhiteKingSideRight | board::WhiteQueenSideRight | board::BlackKingSideRight |
                          board::BlackQueenSideRight);
  SetSideToMove(side);
  eval::BuildMovePacking();
  eval::ScaleEngineTables();
  AcceptSetUpPosition();
}

// Places the piece a four-character text names (colour W or B, piece letter,
// file, rank) on an empty square. An unknown colour or piece letter prints the
// wrong-piece message; an occupied or malformed square prints the wrong-square
// message; a seventeenth piece of one colour prints the too-many-pieces
// message, since the piece list has sixteen slots. Nothing is placed in those
// cases. Edit only passes well-formed texts; the checks guard other callers.
void placePieceFromText(const char* text) {
  using namespace board;
  size_t length = text == nullptr ? 0 : std::strlen(text);
  PieceCode kind = length >= 2 ? KindOfLetter(text[1]) : 0;
  if (length < 2 || (text[0] != 'W' && text[0] != 'B') || kind == 0) {
    io::Printf("ERROR: wrong piece in piece '%s'\n", text == nullptr ? "" : text);
    return;
  }
  char file = length >= 3 ? static_cast<char>(std::tolower(static_cast<unsigned char>(text[2]))) : '\0';
  char rank = length >= 4 ? text[3] : '\0';
  if (!IsFileLetter(file) || !IsRankDigit(rank)) {
    io::Printf("ERROR: wrong square in piece '%s'\n", text);
    return;
  }
  Square square = static_cast<Square>(16 * rank + file - 848);
  if (cells[square] != Empty) {
    io::Printf("ERROR: wrong square in piece '%s'\n", text);
    return;
  }
  uint8_t colour = text[0] == 'W' ? White : Black;
  if (pieceCount[colour] >= 16) {
    io::Printf("ERROR: too many pieces in piece '%s'\n", text);
    return;
  }
  PutPiece(static_cast<PieceCode>(kind | colour), square);
}

}  // namespace shell
