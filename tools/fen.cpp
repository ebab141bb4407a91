/*
 * Thin layer over the engine's own set-up and move generator. Moves are matched through their
 * text: FindLegalMove renders the generated moves with CoordinateText and compares strings, so
 * both share one notation.
 */
#include "tools/fen.h"

#include "board/movegen.h"
#include "shell/bench.h"

namespace devtools {

void PrepareEngine(long seed, bool withTable, int tableBits) { shell::PrepareFixedEngine(seed, withTable, tableBits); }

bool SetupFen(const std::string& fen, std::string* error) { return shell::PlaceFenAsGiven(fen, error); }

std::string CoordinateText(const board::Move& move) {
  std::string text;
  for (board::Square s : {move.from, move.to}) {
    // Files and ranks count from 1, so file 5, rank 4 gives "e4".
    text += static_cast<char>('a' + board::FileOf(s) - 1);
    text += static_cast<char>('0' + board::RankOf(s));
  }
  if (move.flags & board::Promotion) {
    switch (board::KindOf(move.promotion)) {
      case board::Queen: text += 'q'; break;
      case board::Knight: text += 'n'; break;
      case board::Rook: text += 'r'; break;
      case board::Bishop: text += 'b'; break;
      default: break;
    }
  }
  return text;
}

board::Move FindLegalMove(const std::string& coordinates) {
  board::Move* list = nullptr;
  uint8_t count = 0;
  board::GenerateMoves(list, count);
  board::Move found;
  for (int i = 0; i < count; ++i) {
    // A promotion is found only with its letter: "e7e8" does not match "e7e8q".
    if (CoordinateText(list[i]) == coordinates) found = list[i];
  }
  // The match was copied out, so it outlives the list.
  if (count > 0) board::ReleaseMoveList(list);
  return found;
}

}  // namespace devtools
