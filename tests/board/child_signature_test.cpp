// The guessed signature of a child position, which decides which table slots
// the search asks for ahead of time: exact for every move that changes no
// castling right and is no promotion or en-passant capture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/io.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "eval/eval_tables.h"
#include "tools/fen.h"

namespace {

using board::Move;

TEST(ChildSignature, GuessMatchesTheSignatureOfOrdinaryMoves) {
  devtools::PrepareEngine(devtools::FixedKeySeed, false);
  io::StartCapture();
  eval::PrepareEvalTables();
  io::StopCapture();
  // Captures, double pushes, a position with an en-passant square (its key
  // leaves the child's signature), castling rights still held.
  const char* fens[] = {
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
      "r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2PP1N2/PP3PPP/RNBQ1RK1 b - - 0 7",
  };
  int exact = 0;
  for (const char* fen : fens) {
    std::string error;
    ASSERT_TRUE(devtools::SetupFen(fen, &error)) << fen << ": " << error;
    Move* list = nullptr;
    uint8_t count = 0;
    board::GenerateMoves(list, count);
    const std::vector<Move> moves(list, list + count);
    if (count > 0) board::ReleaseMoveList(list);
    const uint8_t rights = board::castlingRights[board::ply];
    for (const Move& m : moves) {
      const uint32_t base = board::ChildSignatureBase();
      uint32_t guess = 0;
      ASSERT_TRUE(board::GuessChildSignatureWord(base, m, guess));
      board::MakeMove(m);
      const uint32_t actual = board::hashSignature[board::ply].word[0];
      const bool rare = (m.flags & (board::Promotion | board::EnPassant | board::CastleKingSide |
                                    board::CastleQueenSide)) != 0 ||
                        board::castlingRights[board::ply] != rights;
      board::UnmakeMove();
      if (rare) continue;
      EXPECT_EQ(guess, actual) << fen << " move " << int(m.from) << "-" << int(m.to);
      ++exact;
    }
  }
  EXPECT_GT(exact, 60);
}

TEST(ChildSignature, NoGuessFromAnEmptyOrigin) {
  devtools::PrepareEngine(devtools::FixedKeySeed, false);
  std::string error;
  ASSERT_TRUE(devtools::SetupFen("4k3/8/8/8/8/8/8/4K3 w - - 0 1", &error)) << error;
  Move m;
  m.from = board::MakeSquare(1, 1);
  m.to = board::MakeSquare(1, 2);
  uint32_t word = 0;
  EXPECT_FALSE(board::GuessChildSignatureWord(board::ChildSignatureBase(), m, word));
}

}  // namespace
