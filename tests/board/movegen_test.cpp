// Legal move generation: the fixed order, promotions, pins, check evasions,
// en passant with its rank test, castling and its guards, and the bounds of
// the move buffer.
#include <set>
#include <string>
#include <vector>

#include "board/generation_parts.h"
#include "board/occupancy.h"
#include "board_fixture.h"

namespace {

using namespace board;
using boardtest::BoardTest;
using boardtest::Generate;
using boardtest::Sq;
using boardtest::Texts;
using Texts_t = std::vector<std::string>;

bool Contains(const Texts_t& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

TEST_F(BoardTest, StartPositionTwentyMovesInOrder) {
  std::vector<Move> moves = Generate();
  EXPECT_EQ(Texts(moves), (Texts_t{"b1c3", "b1a3", "g1h3", "g1f3", "a2a3", "a2a4", "b2b3", "b2b4", "c2c3", "c2c4",
                                   "d2d3", "d2d4", "e2e3", "e2e4", "f2f3", "f2f4", "g2g3", "g2g4", "h2h3", "h2h4"}));
  for (const Move& m : moves) {
    const bool isDouble = FileOf(m.from) == FileOf(m.to) && RankOf(m.to) - RankOf(m.from) == 2;
    EXPECT_EQ(m.flags, isDouble ? DoublePush : 0) << devtools::CoordinateText(m);
    EXPECT_EQ(m.captured, 0);
  }
}

TEST_F(BoardTest, PromotionsPushesFirstThenCapturesTowardsTheHFileFirst) {
  SetUpFen("3r1r1k/4P3/8/8/8/8/8/K7 w - - 0 1");
  std::vector<Move> moves = Generate();
  moves.resize(12);
  EXPECT_EQ(Texts(moves), (Texts_t{"e7e8q", "e7e8n", "e7e8r", "e7e8b", "e7f8q", "e7f8n", "e7f8r", "e7f8b", "e7d8q",
                                   "e7d8n", "e7d8r", "e7d8b"}));
  EXPECT_EQ(moves[0].flags, Promotion);
  EXPECT_EQ(moves[0].promotion, Queen | White);
  EXPECT_EQ(moves[0].captured, 0);
  EXPECT_EQ(moves[4].flags, Promotion | Capture);
  EXPECT_EQ(moves[4].captured, Rook | Black);
  EXPECT_EQ(moves[7].promotion, Bishop | White);

  SetUpFen("k7/8/8/8/8/8/3p4/2R1R2K b - - 0 1");
  moves.clear();
  for (const Move& m : Generate()) {
    if (m.from == Sq("d2")) moves.push_back(m);
  }
  EXPECT_EQ(Texts(moves), (Texts_t{"d2d1q", "d2d1n", "d2d1r", "d2d1b", "d2e1q", "d2e1n", "d2e1r", "d2e1b", "d2c1q",
                                   "d2c1n", "d2c1r", "d2c1b"}));
  EXPECT_EQ(moves[1].promotion, Knight | Black);
}

TEST_F(BoardTest, PinnedPiecesMoveOnlyAlongTheirLine) {
  struct Case {
    const char* fen;
    const char* piece;
    Texts_t moves;
  } cases[] = {
      {"4r2k/8/8/8/8/8/4R3/4K3 w - - 0 1", "e2", {"e2e3", "e2e4", "e2e5", "e2e6", "e2e7", "e2e8"}},
      {"4r2k/8/8/8/8/8/4N3/4K3 w - - 0 1", "e2", {}},
      {"7k/8/5q2/8/8/2B5/8/K7 w - - 0 1", "c3", {"c3d4", "c3e5", "c3f6", "c3b2"}},
      {"7k/8/8/8/8/8/8/K1B4r w - - 0 1", "c1", {}},
      // A pawn pinned on its file still pushes, twice from the start rank.
      {"4r2k/8/8/8/8/3p1p2/4P3/4K3 w - - 0 1", "e2", {"e2e3", "e2e4"}},
      // A pawn pinned on a diagonal takes only the pinner.
      {"7k/8/8/8/7b/4p3/5P2/4K3 w - - 0 1", "f2", {}},
      {"7k/8/8/8/8/4p1b1/5P2/4K3 w - - 0 1", "f2", {"f2g3"}},
  };
  for (const Case& c : cases) {
    SetUpFen(c.fen);
    Texts_t found;
    for (const Move& m : Generate()) {
      if (m.from == Sq(c.piece)) found.push_back(devtools::CoordinateText(m));
    }
    EXPECT_EQ(found, c.moves) << c.fen;
  }
}

TEST_F(BoardTest, CheckEvasionsInTheirOrder) {
  struct Case {
    const char* name;
    const char* fen;
    Texts_t moves;
  } cases[] = {
      // The rook on e8 checks from afar: the queen takes it, then the blocks
      // square by square from the king outwards (rook on e4; knight, bishop
      // and queen on e5), then the king's steps, orthogonal ones first.
      {"distant rook",
       "k3r3/8/8/7Q/R7/2B2N2/8/4K3 w - - 0 1",
       {"h5e8", "a4e4", "f3e5", "c3e5", "h5e5", "e1f1", "e1d1", "e1f2", "e1d2"}},
      // An adjacent checker cannot be blocked.
      {"adjacent rook", "4k3/8/8/8/8/8/4r3/R3K1N1 w - - 0 1", {"g1e2", "e1e2", "e1f1", "e1d1"}},
      {"double push block", "7k/8/8/7r/K6r/7r/3P4/8 w - - 0 1", {"d2d4"}},
      // Taking the checker with promotion comes before blocking with one; the
      // king may not step along the rank, away from or towards the rook.
      {"promotions",
       "r3K2k/1P6/8/8/8/8/8/8 w - - 0 1",
       {"b7a8q", "b7a8n", "b7a8r", "b7a8b", "b7b8q", "b7b8n", "b7b8r", "b7b8b", "e8e7", "e8f7", "e8d7"}},
      // Double check: king moves only, although Bb3xc2 would answer the knight.
      {"double check", "4k3/8/8/8/8/1B6/2nPP3/r3K3 w - - 0 1", {"e1f2"}},
  };
  for (const Case& c : cases) {
    SetUpFen(c.fen);
    std::vector<Move> moves = Generate();
    EXPECT_EQ(Texts(moves), c.moves) << c.name;
    for (const Move& m : moves) {
      if (devtools::CoordinateText(m) == "d2d4") {
        EXPECT_EQ(m.flags, DoublePush);
      }
    }
  }
}

TEST_F(BoardTest, EnPassantAndTheKingsRank) {
  struct Case {
    const char* name;
    const char* fen;
    const char* capture;
    bool generated;
  } cases[] = {
      {"rook beyond both pawns", "4k3/8/8/KPp4r/8/8/8/8 w - c6 0 1", "b5c6", false},
      {"nothing beyond", "4k3/8/8/KPp5/8/8/8/8 w - c6 0 1", "b5c6", true},
      {"rook on the other side", "4k3/8/8/r1pP3K/8/8/8/8 w - c6 0 1", "d5c6", false},
      {"queen beyond, Black to take", "8/8/8/8/k2Pp2Q/8/8/4K3 b - d3 0 1", "e4d3", false},
      {"a piece between shields", "4k3/8/8/KPp1N2r/8/8/8/8 w - c6 0 1", "b5c6", true},
      {"bishop beyond on the rank", "4k3/8/8/KPp4b/8/8/8/8 w - c6 0 1", "b5c6", true},
      // As an evasion: the pawn that just moved gives check; the pawn pinned
      // on its file may not take it, the free one may.
      {"evasion by a free pawn", "4r1k1/8/8/2PpP3/4K3/8/8/8 w - d6 0 1", "c5d6", true},
      {"evasion by a pawn pinned on its file", "4r1k1/8/8/2PpP3/4K3/8/8/8 w - d6 0 1", "e5d6", false},
      // Out of check, a pawn pinned on a diagonal takes along it only.
      {"along the pin line", "1b2k3/8/8/3pP3/8/6K1/8/8 w - d6 0 1", "e5d6", true},
      {"across the pin line", "4k3/6b1/8/3pP3/8/2K5/8/8 w - d6 0 1", "e5d6", false},
  };
  for (const Case& c : cases) {
    SetUpFen(c.fen);
    std::vector<Move> moves = Generate();
    Texts_t texts = Texts(moves);
    EXPECT_EQ(Contains(texts, c.capture), c.generated) << c.name;
    for (const Move& m : moves) {
      if (devtools::CoordinateText(m) == c.capture) {
        EXPECT_EQ(m.flags, EnPassant | Capture) << c.name;
        EXPECT_EQ(m.captured, Pawn | (1 - sideToMove)) << c.name;
      }
    }
    EXPECT_EQ(HasNoLegalMove(), moves.empty()) << c.name;
  }
}

TEST_F(BoardTest, CastlingNeedsFreeSafeSquaresAndItsPieces) {
  struct Case {
    const char* name;
    const char* fen;
    bool kingSide, queenSide;
  } cases[] = {
      {"both free", "4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", true, true},
      {"only b1 attacked", "1r2k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", true, true},
      {"c1 attacked", "2r1k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", true, false},
      {"d1 attacked", "3rk3/8/8/8/8/8/8/R3K2R w KQ - 0 1", true, false},
      {"f1 attacked", "4kr2/8/8/8/8/8/8/R3K2R w KQ - 0 1", false, true},
      {"g1 attacked", "4k1r1/8/8/8/8/8/8/R3K2R w KQ - 0 1", false, true},
      {"h1 attacked only", "4k2r/8/8/8/8/8/8/R3K2R w KQ - 0 1", true, true},
      {"in check", "4r1k1/8/8/8/8/8/8/R3K2R w KQ - 0 1", false, false},
      {"b1 occupied", "4k3/8/8/8/8/8/8/RN2K2R w KQ - 0 1", true, false},
      {"g1 occupied", "4k3/8/8/8/8/8/8/R3K1NR w KQ - 0 1", false, true},
      {"no rights", "4k3/8/8/8/8/8/8/R3K2R w - - 0 1", false, false},
      // Edited positions may hold rights without their pieces in place.
      {"rook missing", "4k3/8/8/8/8/8/8/4K2R w KQ - 0 1", true, false},
      {"enemy piece on the corner", "4k3/8/8/8/8/8/8/n3K2R w KQ - 0 1", true, false},
      {"own knight on the corner", "4k3/8/8/8/8/8/8/R3K2N w KQ - 0 1", false, true},
      {"king off its square", "4k3/8/8/8/8/8/8/R2K3R w KQ - 0 1", false, false},
      {"Black, both", "r3k2r/8/8/8/8/8/8/4K3 b kq - 0 1", true, true},
      {"Black, only b8 attacked", "r3k2r/8/8/8/8/8/8/1R2K3 b kq - 0 1", true, true},
  };
  for (const Case& c : cases) {
    SetUpFen(c.fen);
    std::vector<Move> moves = Generate();
    const Square e = sideToMove == White ? 37 : 149;
    bool kingSide = false, queenSide = false;
    for (const Move& m : moves) {
      if (m.flags == CastleKingSide && m.from == e && m.to == e + 2) kingSide = true;
      if (m.flags == CastleQueenSide && m.from == e && m.to == e - 2) queenSide = true;
    }
    EXPECT_EQ(kingSide, c.kingSide) << c.name;
    EXPECT_EQ(queenSide, c.queenSide) << c.name;
    // Castling closes the king's moves, king side first.
    if (c.kingSide && c.queenSide) {
      std::vector<uint8_t> kingFlags;
      for (const Move& m : moves) {
        if (m.from == e) kingFlags.push_back(m.flags);
      }
      ASSERT_GE(kingFlags.size(), 2u);
      EXPECT_EQ(kingFlags[kingFlags.size() - 2], CastleKingSide) << c.name;
      EXPECT_EQ(kingFlags.back(), CastleQueenSide) << c.name;
    }
  }
}

TEST_F(BoardTest, KingStepsOutOfCheckInTheirOrder) {
  struct Case {
    const char* name;
    const char* fen;
    Texts_t moves;
    const char* capture;  // the one step that takes, if any
  } cases[] = {
      // The rook attacks the d-file and the third rank; the king takes it on
      // d3, orthogonal steps first, then the diagonal ones.
      {"steps around a rook", "4k3/8/8/8/8/3r4/4K3/8 w - - 0 1", {"e2e1", "e2f2", "e2d3", "e2f1"}, "e2d3"},
      // A defended piece cannot be taken; the king's own pieces block.
      {"defended piece", "4k3/8/8/8/2b5/3r4/3NK3/8 w - - 0 1", {"e2e1", "e2f2", "e2f1", "e2d1"}, nullptr},
      // One free square, tested alone.
      {"one free square", "4k3/8/8/8/8/8/PPPP1PPP/RNBQKBNR w - - 0 1", {"e1e2"}, nullptr},
      // The other king's squares are out of reach.
      {"kings apart", "8/8/8/3k4/8/3K4/8/8 w - - 0 1", {"d3d2", "d3e3", "d3c3", "d3e2", "d3c2"}, nullptr},
  };
  for (const Case& c : cases) {
    SetUpFen(c.fen);
    std::vector<Move> kingMoves;
    for (const Move& m : Generate()) {
      if (m.from == kingSquare[sideToMove]) kingMoves.push_back(m);
    }
    EXPECT_EQ(Texts(kingMoves), c.moves) << c.name;
    for (const Move& m : kingMoves) {
      const bool takes = c.capture != nullptr && devtools::CoordinateText(m) == c.capture;
      EXPECT_EQ(m.flags, takes ? Capture : 0) << c.name << " " << devtools::CoordinateText(m);
      EXPECT_EQ(m.captured, cells[m.to]) << c.name;
    }
  }
}

TEST_F(BoardTest, AnEditedPositionsSecondKingMovesFromItsOwnSquare) {
  // Only the later king is the side's recorded king; each king still moves
  // from where it stands.
  ClearBoard();
  PutPiece(King | Black, Sq("h8"));
  PutPiece(King | White, Sq("a1"));
  PutPiece(King | White, Sq("h1"));
  sideToMove = White;
  Texts_t fromA1, fromH1;
  for (const Move& m : Generate()) {
    if (m.from == Sq("a1")) fromA1.push_back(devtools::CoordinateText(m));
    if (m.from == Sq("h1")) fromH1.push_back(devtools::CoordinateText(m));
  }
  EXPECT_EQ(fromA1, (Texts_t{"a1a2", "a1b1", "a1b2"}));
  EXPECT_EQ(fromH1, (Texts_t{"h1h2", "h1g1", "h1g2"}));
}

TEST_F(BoardTest, MoreThanTwoCheckersReportAnErrorAndNoMoves) {
  SetUpFen("4r2k/8/3n1n2/8/4K3/8/5n2/8 w - - 0 1");
  Move* list = nullptr;
  uint8_t count = 7;
  io::StartCapture();
  GenerateMoves(list, count);
  ComputeCheckInfo();
  GenerateCaptures(list, count);
  std::string out = io::StopCapture();
  EXPECT_EQ(out, "Error (times in check): 4\nError (times in check): 4\n");
  EXPECT_EQ(count, 0);
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(allocatedMoveLists, 0);
}

TEST_F(BoardTest, LargeMoveCountsStayInsideTheBuffer) {
  // The largest known legal count.
  SetUpFen("R6R/3Q4/1Q4Q1/4Q3/2Q4Q/Q4Q2/pp1Q4/kBNN1KB1 w - - 0 1");
  std::vector<Move> moves = Generate();
  EXPECT_EQ(moves.size(), 218u);
  // Fifteen queens of an edited position: every move once, none lost.
  SetUpFen("1Q3Q2/3Q4/Q6Q/Q7/4Q1Q1/K2Q2Q1/QQ5k/2QQ1Q2 w - - 0 1");
  moves = Generate();
  EXPECT_GT(moves.size(), 200u);
  std::set<std::string> distinct;
  for (const Move& m : moves) distinct.insert(devtools::CoordinateText(m));
  EXPECT_EQ(distinct.size(), moves.size());
  // At capacity the writer drops further moves instead of writing past.
  Move room[MoveCapacity + 1];
  room[MoveCapacity] = Move{1, 2, 3, 4, 5};
  MoveWriter writer(room);
  for (int i = 0; i < MoveCapacity + 10; ++i) writer.Add(33, 34, 0, 0, 0);
  EXPECT_EQ(writer.next - room, MoveCapacity);
  EXPECT_TRUE(SameMove(room[MoveCapacity - 1], Move{33, 34, 0, 0, 0}));
  EXPECT_TRUE(SameMove(room[MoveCapacity], Move{1, 2, 3, 4, 5}));
}

}  // namespace

namespace boardtest {
namespace {

// The king steps orthogonally first, then diagonally, each in the order of
// the step tables.
TEST(GeneratorSteps, TheKingStepsFollowTheStepTables) {
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(board::kingStepOrder[i], board::orthogonalSteps[i]) << i;
    EXPECT_EQ(board::kingStepOrder[4 + i], board::diagonalSteps[i]) << i;
  }
}

// The occupied-square masks find along every line what a walk cell by cell
// finds: the first piece, or none up to the edge; and the squares between a
// square and any square on one of its lines are exactly those the walk
// passes.
TEST_F(BoardTest, TheLineMasksAgreeWithAWalkAlongEveryLine) {
  for (const char* fen : {KiwipeteFen, "4k3/8/8/8/8/8/8/4K3 w - - 0 1", "rn2k1nr/8/8/pPpPpPpP/8/8/8/R3K2R w - - 0 1"}) {
    SetUpFen(fen);
    for (int rank = 1; rank <= 8; ++rank) {
      for (int file = 1; file <= 8; ++file) {
        const board::Square s = board::MakeSquare(file, rank);
        for (int d = 0; d < 8; ++d) {
          const int step = board::directionSteps[d];
          uint64_t passed = 0;
          int t = s + step;
          for (; board::cells[t] == board::Empty; t += step) {
            const board::Square q = static_cast<board::Square>(t + step);
            if (board::IsPlayingSquare(q)) {
              passed |= board::BitOf(static_cast<board::Square>(t));
              EXPECT_EQ(board::SquaresBetween(s, q, step), passed) << fen << " from " << s << " to " << q;
            }
          }
          const uint64_t nearest = board::NearestOnRay(board::OccupiedSquares() & board::RayFrom(s, d), d);
          const uint64_t walked = board::IsPlayingSquare(t) ? board::BitOf(static_cast<board::Square>(t)) : 0;
          EXPECT_EQ(nearest, walked) << fen << " square " << s << " step " << step;
        }
      }
    }
  }
}

}  // namespace
}  // namespace boardtest
