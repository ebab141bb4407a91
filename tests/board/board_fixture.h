// Shared helpers of the board tests: a prepared engine with fixed keys and
// real square tables, FEN set-up, move lists as vectors and coordinate text,
// an independent recomputation of the signature, and a consistency check of
// the lists against the board.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/io.h"
#include "board/attacks.h"
#include "board/captures.h"
#include "board/consistency.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/position.h"
#include "eval/eval_tables.h"
#include "eval/hash_keys.h"
#include "tools/fen.h"
#include "tests/support/squares.h"

namespace boardtest {

using board::Move;

constexpr const char* StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
constexpr const char* KiwipeteFen = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";

using testsupport::Sq;

// Prepares the engine once per test with fixed keys and the middle-game
// square tables, so that positional totals move with every piece.
class BoardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    devtools::PrepareEngine(devtools::FixedKeySeed, false);
    io::StartCapture();
    eval::PrepareEvalTables();
    io::StopCapture();
  }

  // Sets up a FEN and fails the test when it is malformed.
  void SetUpFen(const std::string& fen) {
    std::string error;
    ASSERT_TRUE(devtools::SetupFen(fen, &error)) << fen << ": " << error;
  }
};

// The moves GenerateMoves hands out, with the list released again.
inline std::vector<Move> Generate() {
  Move* list = nullptr;
  uint8_t count = 0;
  board::GenerateMoves(list, count);
  std::vector<Move> moves(list, list + count);
  if (count > 0) board::ReleaseMoveList(list);
  return moves;
}

// The moves GenerateCaptures hands out; computes the check information
// first, as the evaluation does before the quiescence search asks.
inline std::vector<Move> Captures() {
  board::ComputeCheckInfo();
  Move* list = nullptr;
  uint8_t count = 0;
  board::GenerateCaptures(list, count);
  std::vector<Move> moves(list, list + count);
  if (count > 0) board::ReleaseMoveList(list);
  return moves;
}

inline std::vector<std::string> Texts(const std::vector<Move>& moves) {
  std::vector<std::string> texts;
  for (const Move& m : moves) texts.push_back(devtools::CoordinateText(m));
  return texts;
}

// Coordinate texts sorted, for comparisons where the order is not the point.
inline std::vector<std::string> SortedTexts(const std::vector<Move>& moves) {
  std::vector<std::string> texts = Texts(moves);
  std::sort(texts.begin(), texts.end());
  return texts;
}

// The generated move with this coordinate text; fails when there is none.
inline Move Find(const std::string& text) {
  for (const Move& m : Generate()) {
    if (devtools::CoordinateText(m) == text) return m;
  }
  ADD_FAILURE() << "no legal move " << text;
  return Move{};
}

inline bool SameMoves(const std::vector<Move>& a, const std::vector<Move>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (!board::SameMove(a[i], b[i])) return false;
  }
  return true;
}

// The signature of the current position rebuilt from the keys: every piece,
// every castling right held, the en-passant file, and the side-to-move key
// when an odd number of moves separates it from a position set up with White
// to move (that is, exactly when Black is to move in these tests).
inline board::HashKey SignatureFromScratch() {
  board::HashKey key;
  for (int c = 0; c < 2; ++c) {
    for (int i = 0; i < board::pieceCount[c]; ++i) {
      const board::PieceEntry& e = board::pieceList[c][i];
      board::XorKey(key, eval::GetHashTable(e.code)[e.square]);
    }
  }
  for (uint8_t bit : {1, 2, 4, 8}) {
    if (board::castlingRights[board::ply] & bit) board::XorKey(key, eval::CastlingKey(bit));
  }
  if (board::epSquare[board::ply] != board::NoEnPassant) {
    board::XorKey(key, eval::enPassantHashTable[board::FileOf(board::epSquare[board::ply])]);
  }
  if (board::sideToMove == board::Black) board::XorKey(key, eval::movedHash);
  return key;
}

// Lists, board, occupied squares of each colour and kind, king squares and
// material agree with one another.
inline void ExpectConsistent() {
  int onBoard = 0;
  uint64_t occupied[2] = {0, 0};
  uint64_t ofKind[6] = {};
  for (int s = 0; s < board::BoardCells; ++s) {
    if (!board::IsPlayingSquare(s) || board::cells[s] == board::Empty) continue;
    ++onBoard;
    const uint64_t bit = uint64_t{1} << ((board::RankOf(s) - 1) * 8 + board::FileOf(s) - 1);
    occupied[board::cells[s] & board::ColourBit] |= bit;
    for (int k = 0; k < 6; ++k) {
      if (board::KindOf(board::cells[s]) == (board::Pawn << k)) ofKind[k] |= bit;
    }
  }
  EXPECT_EQ(onBoard, board::pieceCount[0] + board::pieceCount[1]);
  for (int c = 0; c < 2; ++c) EXPECT_EQ(board::colourOccupancy[c], occupied[c]) << "occupied squares of colour " << c;
  for (int k = 0; k < 6; ++k) EXPECT_EQ(board::kindOccupancy[k], ofKind[k]) << "occupied squares of kind " << k;
  for (int c = 0; c < 2; ++c) {
    int32_t material = 0;
    for (int i = 0; i < board::pieceCount[c]; ++i) {
      const board::PieceEntry& e = board::pieceList[c][i];
      EXPECT_EQ(board::cells[e.square], e.code) << "list entry " << i << " of colour " << c;
      EXPECT_EQ(board::listIndex[e.square], i);
      EXPECT_EQ(e.code & board::ColourBit, c);
      if (e.code & board::King) {
        EXPECT_EQ(board::kingSquare[c], e.square);
      }
      material += eval::pieceValue[e.code];
    }
    EXPECT_EQ(board::material[c], material) << "colour " << c;
  }
  // The library's own check, which the checking builds run after every make
  // and unmake, agrees.
  const char* what = "";
  EXPECT_TRUE(board::PositionIsConsistent(&what)) << what;
}

// A snapshot of everything MakeMove and UnmakeMove must restore.
struct Snapshot {
  std::vector<board::PieceCode> cells;
  std::vector<std::pair<board::Square, board::PieceCode>> pieces[2];
  board::Square kings[2];
  int32_t material[2];
  int16_t score[2];
  uint8_t side;
  uint16_t ply;
  board::Square lastTo;

  static Snapshot Take() {
    Snapshot s;
    s.cells.assign(board::cells, board::cells + board::BoardCells);
    for (int c = 0; c < 2; ++c) {
      for (int i = 0; i < board::pieceCount[c]; ++i) {
        s.pieces[c].emplace_back(board::pieceList[c][i].square, board::pieceList[c][i].code);
      }
      s.kings[c] = board::kingSquare[c];
      s.material[c] = board::material[c];
      s.score[c] = board::positionScore[c];
    }
    s.side = board::sideToMove;
    s.ply = board::ply;
    s.lastTo = board::lastTo;
    return s;
  }
};

}  // namespace boardtest
