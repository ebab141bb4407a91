// The attack test, the check and pin analysis, the piece mask they start
// from, and the mate/stalemate query against plain definitions that step
// along the board cells themselves: on every node of the first plies of the
// perft suite's trees and along random games (with a fixed seed) that reach
// promotions, bare kings and multiple checks. The engine's versions look
// pieces up by their offset from the square and order their findings
// afterwards; these walk out from the square as the rules are written.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "board/line_table.h"
#include "board/move_tables.h"
#include "board/occupancy.h"
#include "board_fixture.h"

namespace {

using namespace board;
using boardtest::BoardTest;
using boardtest::Sq;

constexpr int16_t kDiagonal[4] = {17, 15, -15, -17};
constexpr int16_t kStraight[4] = {16, -16, 1, -1};
constexpr int16_t kKnight[8] = {33, 31, -31, -33, 18, -14, 14, -18};
constexpr int16_t kPawnTakes[2][2] = {{-15, -17}, {17, 15}};  // [colour][k], towards the h-file first

bool Off(int s) { return (cells[s] & BorderCode) != 0; }
bool Is(int s, PieceCode kind, int colour) {
  return !Off(s) && cells[s] != Empty && (cells[s] & kind) != 0 && (cells[s] & ColourBit) == colour;
}

// The first occupied square from s along step, 0 when the edge comes first.
int FirstAlong(int s, int step) {
  for (int t = s + step; !Off(t); t += step) {
    if (cells[t] != Empty) return t;
  }
  return 0;
}

bool ReferenceAttacked(int s, int a) {
  for (int d = 0; d < 4; ++d) {
    for (int line = 0; line < 2; ++line) {
      const int step = line == 0 ? kDiagonal[d] : kStraight[d];
      const int q = FirstAlong(s, step);
      if (q == 0) continue;
      if (Is(q, line == 0 ? Bishop | Queen : Rook | Queen, a)) return true;
      if (q == s + step && Is(q, King, a)) return true;
    }
  }
  for (int16_t step : kKnight) {
    if (Is(s + step, Knight, a)) return true;
  }
  for (int16_t take : kPawnTakes[a]) {
    if (Is(s - take, Pawn, a)) return true;
  }
  return false;
}

struct ReferenceCheckInfo {
  int count = 0;
  CheckRecord first[2] = {{0, 0}, {0, 0}};
  int16_t pin[SquareTableSize] = {};

  void Add(int square, int step) {
    if (count < 2) first[count] = CheckRecord{static_cast<Square>(square), static_cast<int16_t>(step)};
    ++count;
  }
};

// Out from the king: each diagonal direction d, then orthogonal direction d;
// the knights in step order; the two pawn squares.
ReferenceCheckInfo ReferenceChecks() {
  ReferenceCheckInfo info;
  const int c = sideToMove, o = 1 - c, k = kingSquare[c];
  if (k == 0) return info;
  for (int d = 0; d < 4; ++d) {
    for (int line = 0; line < 2; ++line) {
      const int step = line == 0 ? kDiagonal[d] : kStraight[d];
      const PieceCode movers = line == 0 ? Bishop | Queen : Rook | Queen;
      const int q = FirstAlong(k, step);
      if (q == 0) continue;
      if (Is(q, movers, o)) {
        info.Add(q, step);
      } else if ((cells[q] & ColourBit) == c) {
        const int p = FirstAlong(q, step);
        if (p != 0 && Is(p, movers, o)) info.pin[q] = static_cast<int16_t>(step);
      }
    }
  }
  for (int16_t step : kKnight) {
    if (Is(k + step, Knight, o)) info.Add(k + step, 0);
  }
  for (int16_t take : kPawnTakes[c]) {
    if (Is(k + take, Pawn, o)) info.Add(k + take, 0);
  }
  return info;
}

// Plays from -> to on the cells alone (the victim of an en-passant capture
// on `taken`), asks whether the mover's king stands attacked, and puts the
// cells back.
bool LeavesKingSafe(int from, int to, int taken = 0) {
  const int c = sideToMove;
  const PieceCode mover = cells[from], target = cells[to], victim = taken ? cells[taken] : 0;
  cells[to] = mover;
  cells[from] = Empty;
  if (taken) cells[taken] = Empty;
  const int king = (mover & King) ? to : kingSquare[c];
  const bool safe = king == 0 || !ReferenceAttacked(king, 1 - c);
  cells[from] = mover;
  cells[to] = target;
  if (taken) cells[taken] = victim;
  return safe;
}

bool CanCastle(int c, bool kingSide) {
  const int e = c == White ? 37 : 149;
  const uint8_t right = kingSide ? (c == White ? 1 : 4) : (c == White ? 2 : 8);
  if (!(castlingRights[ply] & right) || kingSquare[c] != e || ReferenceAttacked(e, 1 - c)) return false;
  const int step = kingSide ? 1 : -1;
  if (cells[kingSide ? e + 3 : e - 4] != (Rook | c)) return false;
  for (int t = e + step; t != (kingSide ? e + 3 : e - 4); t += step) {
    if (cells[t] != Empty) return false;
  }
  return LeavesKingSafe(e, e + step) && LeavesKingSafe(e, e + 2 * step);
}

// Whether any move of the side to move keeps its king out of attack, tried
// piece by piece on the cells.
bool ReferenceHasLegalMove() {
  const int c = sideToMove, o = 1 - c;
  const auto enemyOrEmpty = [&](int t) { return !Off(t) && (cells[t] == Empty || (cells[t] & ColourBit) == o); };
  for (int i = 0; i < pieceCount[c]; ++i) {
    const int s = pieceList[c][i].square;
    const PieceCode code = pieceList[c][i].code;
    if (code & Pawn) {
      const int ahead = c == White ? 16 : -16;
      if (cells[s + ahead] == Empty) {
        if (LeavesKingSafe(s, s + ahead)) return true;
        const int start = c == White ? 2 : 7;
        if (RankOf(s) == start && cells[s + 2 * ahead] == Empty && LeavesKingSafe(s, s + 2 * ahead)) return true;
      }
      for (int16_t take : kPawnTakes[c]) {
        const int t = s + take;
        if (Off(t)) continue;
        if (cells[t] != Empty && (cells[t] & ColourBit) == o && LeavesKingSafe(s, t)) return true;
        if (t == epSquare[ply] && cells[t] == Empty && cells[t - ahead] == (Pawn | o) && LeavesKingSafe(s, t, t - ahead))
          return true;
      }
    } else if (code & Knight) {
      for (int16_t step : kKnight) {
        if (enemyOrEmpty(s + step) && LeavesKingSafe(s, s + step)) return true;
      }
    } else if (code & King) {
      for (int line = 0; line < 2; ++line) {
        for (int d = 0; d < 4; ++d) {
          const int t = s + (line == 0 ? kDiagonal[d] : kStraight[d]);
          if (enemyOrEmpty(t) && LeavesKingSafe(s, t)) return true;
        }
      }
      if (CanCastle(c, true) || CanCastle(c, false)) return true;
    } else {
      for (int line = 0; line < 2; ++line) {
        if (!(code & (line == 0 ? Bishop | Queen : Rook | Queen))) continue;
        for (int d = 0; d < 4; ++d) {
          const int step = line == 0 ? kDiagonal[d] : kStraight[d];
          for (int t = s + step; enemyOrEmpty(t); t += step) {
            if (LeavesKingSafe(s, t)) return true;
            if (cells[t] != Empty) break;
          }
        }
      }
    }
  }
  return false;
}

struct Tally {
  long positions = 0;
  long inCheck = 0;      // counted for both kings
  long doubleCheck = 0;  // likewise
  long withPins = 0;
  long noMove = 0;
};

// Compares everything at the current position; fatal on the first mismatch
// so that the position is named once.
void CompareHere(Tally& tally, const std::string& where) {
  ++tally.positions;
  // Every square's attacks from one pass, as the king-move generator asks
  // for its squares.
  const uint64_t attackedBy[2] = {AttackedAmong(~uint64_t{0}, Black, OccupiedSquares()),
                                  AttackedAmong(~uint64_t{0}, White, OccupiedSquares())};
  for (int s = 0; s < BoardCells; ++s) {
    if (!IsPlayingSquare(s)) continue;
    for (int a = 0; a < 2; ++a) {
      const Square square = static_cast<Square>(s);
      const uint8_t attacker = static_cast<uint8_t>(a);
      ASSERT_EQ(IsAttacked(square, attacker), ReferenceAttacked(s, a)) << where << ": square " << s << " attacker " << a;
      ASSERT_EQ((attackedBy[a] & BitOf(square)) != 0, ReferenceAttacked(s, a))
          << where << ": square " << s << " attacker " << a << " (one pass)";
    }
  }
  // The check analysis from the other king's side too (a position that no
  // game reaches with that side to move, which the analysis does not care
  // about), then from the side to move's.
  bool pinned = false;
  for (int view = 0; view < 2; ++view) {
    sideToMove = static_cast<uint8_t>(1 - sideToMove);
    const ReferenceCheckInfo expected = ReferenceChecks();
    ComputeCheckInfo();
    const std::string side = where + (view == 0 ? " (other side)" : "");
    ASSERT_EQ(checkCount, expected.count) << side;
    for (int i = 0; i < 2; ++i) {
      ASSERT_EQ(checkers[i].square, expected.first[i].square) << side << ": checker " << i;
      ASSERT_EQ(checkers[i].step, expected.first[i].step) << side << ": checker " << i;
    }
    for (int s = 0; s < SquareTableSize; ++s) {
      ASSERT_EQ(pinDirection[s], expected.pin[s]) << side << ": square " << s;
      pinned |= expected.pin[s] != 0;
    }
    tally.inCheck += expected.count > 0;
    tally.doubleCheck += expected.count > 1;
  }
  const bool none = !ReferenceHasLegalMove();
  ASSERT_EQ(HasNoLegalMove(), none) << where;
  tally.withPins += pinned;
  tally.noMove += none;
}

void WalkTree(int depth, Tally& tally, const std::string& fen) {
  CompareHere(tally, fen);
  if (depth == 0 || ::testing::Test::HasFatalFailure()) return;
  for (const Move& m : boardtest::Generate()) {
    MakeMove(m);
    WalkTree(depth - 1, tally, fen + " " + devtools::CoordinateText(m));
    UnmakeMove();
    if (::testing::Test::HasFatalFailure()) return;
  }
}

const char* const kSuite[] = {
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    boardtest::KiwipeteFen,
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P3/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    boardtest::StartFen,
};

TEST_F(BoardTest, AttackAnalysisMatchesTheRayWalksThroughoutTheSuiteTrees) {
  Tally tally;
  for (const char* fen : kSuite) {
    SetUpFen(fen);
    WalkTree(3, tally, fen);
    ASSERT_FALSE(HasFatalFailure());
  }
  // The trees hold checks, pins and mates (double checks come from the
  // random games below).
  EXPECT_GT(tally.inCheck, 4000);
  EXPECT_GT(tally.withPins, 50000);
  EXPECT_GT(tally.noMove, 50);
}

TEST_F(BoardTest, AttackAnalysisMatchesTheRayWalksAlongRandomGames) {
  // Long random games thin the board out: lone kings, promoted pieces, many
  // sliders of one colour. std::mt19937 gives the same numbers everywhere.
  std::mt19937 random(devtools::FixedKeySeed);
  Tally tally;
  for (int game = 0; game < 240; ++game) {
    const char* fen = kSuite[game % 6];
    SetUpFen(fen);
    std::string where = std::string(fen) + " game " + std::to_string(game) + ":";
    int played = 0;
    for (; played < 300 && !PathFull(); ++played) {
      CompareHere(tally, where);
      ASSERT_FALSE(HasFatalFailure());
      const std::vector<Move> moves = boardtest::Generate();
      if (moves.empty()) break;
      // Half the time a checking move when there is one, a double check
      // first, so that several checkers and mates come up often.
      std::vector<Move> checking, doubleChecking;
      if (random() % 2 == 0) {
        for (const Move& candidate : moves) {
          MakeMove(candidate);
          const int count = ReferenceChecks().count;
          if (count > 0) checking.push_back(candidate);
          if (count > 1) doubleChecking.push_back(candidate);
          UnmakeMove();
        }
      }
      const std::vector<Move>& pool =
          !doubleChecking.empty() ? doubleChecking : !checking.empty() ? checking : moves;
      const Move m = pool[random() % pool.size()];
      where += " " + devtools::CoordinateText(m);
      MakeMove(m);
    }
    while (played-- > 0 && ply > 0) UnmakeMove();
  }
  EXPECT_GT(tally.positions, 40000);
  EXPECT_GT(tally.inCheck, 5000);
  EXPECT_GT(tally.doubleCheck, 30);
  EXPECT_GT(tally.noMove, 50);
}

TEST_F(BoardTest, AttackAnalysisMatchesTheRayWalksInEditedPositions) {
  // Positions no game reaches: more than two checkers, the same line holding
  // two sliders, a king surrounded by every kind.
  const char* const fens[] = {
      "4r2k/8/3n1n2/8/4K3/8/5n2/8 w - - 0 1",
      "4q2k/4r3/8/8/1b2K2r/8/2n2p2/b7 w - - 0 1",
      "7k/8/2q5/3B4/4K1Rr/8/8/8 w - - 0 1",
      "q2r2bk/8/6N1/1N1R1Q2/2PPK3/1b1BNb2/8/4r2b w - - 0 1",
      "k7/8/8/3ppp2/3pKp2/3ppp2/8/7q w - - 0 1",
      "1k6/8/8/8/8/8/8/RrRrKrRr b - - 0 1",
  };
  Tally tally;
  for (const char* fen : fens) {
    SetUpFen(fen);
    CompareHere(tally, fen);
    ASSERT_FALSE(HasFatalFailure());
  }
  EXPECT_GT(tally.doubleCheck, 2);
}

TEST_F(BoardTest, SideWithoutAKingHasNoChecksOrPins) {
  // An edited position may lack a king: its square reads 0, which neither
  // the attack test nor the check analysis may take for a square.
  ClearBoard();
  PutPiece(Rook | Black, Sq("e8"));
  PutPiece(Bishop | White, Sq("e4"));
  PutPiece(King | Black, Sq("a8"));
  ComputeCheckInfo();
  EXPECT_EQ(checkCount, 0);
  for (int s = 0; s < SquareTableSize; ++s) EXPECT_EQ(pinDirection[s], 0) << s;
  EXPECT_FALSE(IsAttacked(0, Black));
  EXPECT_FALSE(IsAttacked(0, White));
  EXPECT_FALSE(HasNoLegalMove());  // the bishop moves
}

}  // namespace
