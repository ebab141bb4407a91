#include "tools/fen.h"

#include <cctype>
#include <sstream>

#include "base/io.h"
#include "board/move_tables.h"
#include "board/movegen.h"
#include "eval/eval_tables.h"
#include "eval/hash_keys.h"
#include "eval/trans_table.h"
#include "search/records.h"
#include "shell/move_text.h"
#include "shell/settings.h"
#include "shell/startup.h"

namespace devtools {

void PrepareEngine(long seed, bool withTable, int tableBits) {
  io::StartCapture();
  if (withTable) {
    base::requestedTtBits = tableBits;
    eval::InitTranspositionTable();
  }
  eval::InitHashKeysFromSeed(seed);
  board::ClearBoard();
  search::ClearHistory();
  board::BuildMoveTables();
  shell::fillPieceLetters();
  eval::SetPieceValues();
  board::ResetAllocationCounters();
  board::SetupInitialPosition();
  eval::BuildMovePacking();
  io::StopCapture();
}

namespace {

bool Fail(std::string* error, const std::string& why) {
  if (error != nullptr) *error = why;
  io::StartCapture();
  board::ClearBoard();
  search::ClearHistory();
  io::StopCapture();
  return false;
}

board::PieceCode CodeOf(char c) {
  board::PieceCode colour = std::isupper(static_cast<unsigned char>(c)) ? board::White : board::Black;
  switch (std::tolower(static_cast<unsigned char>(c))) {
    case 'p': return board::Pawn | colour;
    case 'n': return board::Knight | colour;
    case 'b': return board::Bishop | colour;
    case 'r': return board::Rook | colour;
    case 'q': return board::Queen | colour;
    case 'k': return board::King | colour;
    default: return 0;
  }
}

}  // namespace

bool SetupFen(const std::string& fen, std::string* error) {
  using namespace board;
  std::istringstream in(fen);
  std::string placement, side, castling = "-", ep = "-", half = "0", full = "1";
  if (!(in >> placement >> side)) return Fail(error, "a FEN needs at least the placement and the side to move");
  in >> castling >> ep >> half >> full;

  io::StartCapture();
  ClearBoard();
  search::ClearHistory();
  io::StopCapture();

  int rank = 8, file = 1;
  int kings[2] = {0, 0};
  for (char c : placement) {
    if (c == '/') {
      if (file != 9) return Fail(error, "a rank of the placement does not have 8 squares");
      --rank;
      file = 1;
      if (rank < 1) return Fail(error, "the placement has more than 8 ranks");
    } else if (c >= '1' && c <= '8') {
      file += c - '0';
      if (file > 9) return Fail(error, "a rank of the placement has more than 8 squares");
    } else {
      PieceCode code = CodeOf(c);
      if (code == 0) return Fail(error, std::string("unknown piece letter '") + c + "'");
      if (file > 8) return Fail(error, "a rank of the placement has more than 8 squares");
      uint8_t colour = code & ColourBit;
      if (pieceCount[colour] >= 16) return Fail(error, "more than 16 pieces of one colour");
      if (code & King) ++kings[colour];
      PutPiece(code, MakeSquare(file, rank));
      ++file;
    }
  }
  if (rank != 1 || file != 9) return Fail(error, "the placement does not cover 8 ranks of 8 squares");
  if (kings[White] != 1 || kings[Black] != 1) return Fail(error, "each side needs exactly one king");

  if (side == "w") {
    sideToMove = White;
  } else if (side == "b") {
    sideToMove = Black;
  } else {
    return Fail(error, "the side to move must be w or b");
  }

  uint8_t rights = 0;
  if (castling != "-") {
    for (char c : castling) {
      switch (c) {
        case 'K': rights |= WhiteKingSideRight; break;
        case 'Q': rights |= WhiteQueenSideRight; break;
        case 'k': rights |= BlackKingSideRight; break;
        case 'q': rights |= BlackQueenSideRight; break;
        default: return Fail(error, std::string("unknown castling letter '") + c + "'");
      }
    }
  }
  for (uint8_t bit : {WhiteKingSideRight, WhiteQueenSideRight, BlackKingSideRight, BlackQueenSideRight}) {
    if (rights & bit) XorKey(hashSignature[0], eval::CastlingKey(bit));
  }
  castlingRights[0] = rights;

  if (ep != "-") {
    if (ep.size() != 2 || ep[0] < 'a' || ep[0] > 'h' || (ep[1] != '3' && ep[1] != '6')) {
      return Fail(error, "the en-passant square must be on rank 3 or 6");
    }
    int epFile = ep[0] - 'a' + 1;
    epSquare[0] = MakeSquare(epFile, ep[1] - '0');
    XorKey(hashSignature[0], eval::enPassantHashTable[epFile]);
  }
  for (const std::string* clock : {&half, &full}) {
    for (char c : *clock) {
      if (!std::isdigit(static_cast<unsigned char>(c))) return Fail(error, "the move clocks must be numbers");
    }
  }
  if (sideToMove == Black) XorKey(hashSignature[0], eval::movedHash);
  return true;
}

std::string CoordinateText(const board::Move& move) {
  std::string text;
  for (board::Square s : {move.from, move.to}) {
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
    if (CoordinateText(list[i]) == coordinates) found = list[i];
  }
  if (count > 0) board::ReleaseMoveList(list);
  return found;
}

}  // namespace devtools
