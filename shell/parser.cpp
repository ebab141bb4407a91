#include "shell/parser.h"

#include <cstring>

#include "base/io.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/position.h"
#include "eval/eval_tables.h"
#include "shell/command_loop.h"
#include "shell/move_text.h"
#include "shell/position_check.h"

namespace shell {

namespace {

// Room for the normalised text: an input word is at most 255 characters.
constexpr int TextSize = 256;

// True for the letters that may follow a coordinate move as its promotion.
bool IsPromotionLetter(char c) { return c != '\0' && std::strchr("qQrRnNbB", c) != nullptr; }

// The promotion kind a letter names; IsPromotionLetter(c) must hold.
board::PieceCode PromotionKind(char c) {
  switch (c) {
    case 'q': case 'Q': return board::Queen;
    case 'r': case 'R': return board::Rook;
    case 'n': case 'N': return board::Knight;
    default: return board::Bishop;
  }
}

// Copies at most size - 1 characters of `from` into `to` and terminates it.
void CopyBounded(char* to, const char* from, size_t size) {
  size_t n = std::strlen(from);
  if (n > size - 1) n = size - 1;
  std::memcpy(to, from, n);
  to[n] = '\0';
}

// Rewrites a coordinate word into the move text form: its first two
// characters, a hyphen, its third and fourth characters, and the fifth when
// it names a promotion piece. A shorter word simply ends earlier, so "d4"
// becomes "d4-". `out` needs 7 bytes.
void RewriteCoordinates(const char* word, char* out) {
  size_t length = std::strlen(word);
  int n = 0;
  for (size_t i = 0; i < 2 && i < length; ++i) out[n++] = word[i];
  out[n++] = '-';
  for (size_t i = 2; i < 4 && i < length; ++i) out[n++] = word[i];
  if (length >= 5 && IsPromotionLetter(word[4])) out[n++] = word[4];
  out[n] = '\0';
}

// Normalises the opponent's word into `text` (TextSize bytes).
void Normalise(const char* word, char* text) {
  using namespace board;
  if (!forceMode && std::strchr(word, '-') != nullptr) {
    // The interface may send hyphenated coordinates such as e2-e4.
    CopyBounded(text, word, TextSize);
    return;
  }
  if (sideToMove != engineColor) {
    RewriteCoordinates(word, text);
    return;
  }
  // Force mode with the engine's own colour to move: the castling forms are
  // accepted for either colour, but only the mover's rights are consulted.
  uint8_t rights = castlingRights[ply];
  uint8_t kingSide = sideToMove == White ? WhiteKingSideRight : BlackKingSideRight;
  uint8_t queenSide = sideToMove == White ? WhiteQueenSideRight : BlackQueenSideRight;
  if ((std::strcmp(word, "e8g8") == 0 || std::strcmp(word, "e1g1") == 0 || std::strcmp(word, "O-O") == 0) &&
      (rights & kingSide)) {
    std::strcpy(text, "0-0");
  } else if ((std::strcmp(word, "e8c8") == 0 || std::strcmp(word, "e1c1") == 0 ||
              std::strcmp(word, "O-O-O") == 0) &&
             (rights & queenSide)) {
    std::strcpy(text, "0-0-0");
    eval::longCastlingEntered = true;
  } else {
    RewriteCoordinates(word, text);
  }
}

// Writes the move text of `move` into `out` without its leading and trailing
// blanks.
void TrimmedText(const board::Move& move, char out[8]) {
  char raw[8];
  formatMoveText(move, raw);
  raw[7] = '\0';
  const char* start = raw;
  while (*start == ' ') ++start;
  size_t n = std::strlen(start);
  while (n > 0 && start[n - 1] == ' ') --n;
  std::memcpy(out, start, n);
  out[n] = '\0';
}

}  // namespace

// Normalises the opponent's word, generates the legal moves and plays the
// first whose trimmed move text equals it (for a text ending in a promotion
// letter: a promotion to that piece whose text equals the rest). A move is
// counted in moveCounter; a word that matches nothing is reported with its
// normalised text and leaves the game unchanged. A full game path refuses
// every move, since MakeMove has no room left for it.
void parseOpponentMove(const char* word) {
  if (RefuseWhileIllegal()) return;
  if (word == nullptr) word = "";
  char input[TextSize];
  CopyBounded(input, word, TextSize);
  if (board::PathFull()) {
    io::Printf("Error (game too long): %s\n", input);
    return;
  }
  char text[TextSize];
  Normalise(input, text);

  size_t length = std::strlen(text);
  board::PieceCode wantedKind = 0;
  if (length > 0 && IsPromotionLetter(text[length - 1])) {
    wantedKind = PromotionKind(text[length - 1]);
    --length;
  }

  board::Move* list = nullptr;
  uint8_t count = 0;
  board::GenerateMoves(list, count);

  int found = -1;
  for (int i = 0; i < count && found < 0; ++i) {
    const board::Move& move = list[i];
    if (wantedKind != 0 &&
        (!(move.flags & board::Promotion) || board::KindOf(move.promotion) != wantedKind)) {
      continue;
    }
    char trimmed[8];
    TrimmedText(move, trimmed);
    if (std::strlen(trimmed) == length && std::strncmp(trimmed, text, length) == 0) found = i;
  }

  if (found >= 0) {
    board::Move chosen = list[found];
    board::ReleaseMoveList(list);
    board::MakeMove(chosen);
    ++moveCounter;
    return;
  }
  if (count > 0) board::ReleaseMoveList(list);
  io::Printf("Error (ambiguous move): %s\n", text);
}

}  // namespace shell
