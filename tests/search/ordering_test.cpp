// Move ordering: each rule of MoveBefore, the lazy heap selection of the
// node searches, the root sort, and the history counters it reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "board/position.h"
#include "search/ordering.h"
#include "search/records.h"
#include "tests/search/move_heap.h"
#include "tests/support/squares.h"

namespace {

using board::Move;
using board::Square;
using testing_support::BuildMoveHeap;
using testing_support::MoveBefore;
using testing_support::SiftDownMove;

using testsupport::Sq;

Move M(const char* from, const char* to, board::PieceCode captured = 0, board::PieceCode promotion = 0) {
  Move m;
  m.from = Sq(from);
  m.to = Sq(to);
  m.captured = captured;
  m.promotion = promotion;
  m.flags = static_cast<uint8_t>((captured ? board::Capture : 0) | (promotion ? board::Promotion : 0));
  return m;
}

constexpr board::PieceCode WPawn = board::Pawn | board::White, WKnight = board::Knight | board::White,
                           WBishop = board::Bishop | board::White, WRook = board::Rook | board::White,
                           WQueen = board::Queen | board::White;
constexpr board::PieceCode BPawn = board::Pawn, BKnight = board::Knight, BRook = board::Rook, BQueen = board::Queen;

// White to move; Black's last move landed on d5. The cells are written
// directly: the ordering reads only the moving piece's code.
class OrderingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::fill(std::begin(board::cells), std::end(board::cells), board::BorderCode);
    for (int rank = 1; rank <= 8; ++rank)
      for (int file = 1; file <= 8; ++file) board::cells[board::MakeSquare(file, rank)] = board::Empty;
    const std::pair<const char*, board::PieceCode> pieces[] = {
        {"e4", WPawn},   {"c3", WKnight}, {"e3", WKnight}, {"b3", WBishop}, {"d1", WRook},
        {"h1", WQueen},  {"g7", WPawn},   {"a2", WPawn},   {"g1", WKnight}, {"d5", BPawn},
        {"f7", BQueen},  {"a6", BRook},   {"h6", BKnight}, {"f5", BKnight}, {"b8", BKnight}};
    for (const auto& [square, code] : pieces) board::cells[Sq(square)] = code;
    board::sideToMove = board::White;
    board::lastTo = Sq("d5");
    search::ClearHistory();
  }
  void TearDown() override {
    board::lastTo = 0;
    search::ClearHistory();
  }
  static void History(const Move& m, uint16_t value) { search::HistoryTable[board::White][m.from][m.to] = value; }
};

TEST_F(OrderingTest, EachRuleDecidesInItsTurn) {
  struct Case {
    const char* why;
    Move first, second;
  };
  const Case cases[] = {
      {"a recapture before a queen promotion", M("e4", "d5", BPawn), M("g7", "g8", 0, WQueen)},
      {"a recapture before taking a queen elsewhere", M("c3", "d5", BPawn), M("b3", "f7", BQueen)},
      {"recaptures: the pawn before the knight", M("e4", "d5", BPawn), M("c3", "d5", BPawn)},
      {"recaptures: the knight before the queen", M("c3", "d5", BPawn), M("h1", "d5", BPawn)},
      {"queen promotion before knight promotion", M("g7", "g8", 0, WQueen), M("g7", "g8", 0, WKnight)},
      {"any promotion before the capture of a queen", M("g7", "g8", 0, WKnight), M("b3", "f7", BQueen)},
      {"the higher victim first", M("b3", "a6", BRook), M("e3", "f5", BKnight)},
      {"equal victims: the cheaper attacker first", M("e4", "f5", BKnight), M("e3", "f5", BKnight)},
      {"a capture before a quiet move", M("e3", "f5", BKnight), M("a2", "a3")},
      {"quiet moves: pawn before knight", M("a2", "a3"), M("g1", "f3")},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(MoveBefore(c.first, c.second)) << c.why;
    EXPECT_FALSE(MoveBefore(c.second, c.first)) << c.why;
  }
}

TEST_F(OrderingTest, HistoryDecidesOnlyBetweenMovesOfTheSamePieceCode) {
  const Move pawnMove = M("a2", "a3"), knightMove = M("g1", "f3"), otherKnight = M("g1", "h3");
  History(knightMove, 60000);
  EXPECT_TRUE(MoveBefore(pawnMove, knightMove)) << "the piece code comes before history";
  EXPECT_TRUE(MoveBefore(knightMove, otherKnight));
  EXPECT_FALSE(MoveBefore(otherKnight, knightMove));

  // Two recaptures by the same kind of piece are told apart by history too.
  const Move fromC3 = M("c3", "d5", BPawn), fromE3 = M("e3", "d5", BPawn);
  History(fromE3, 3);
  EXPECT_TRUE(MoveBefore(fromE3, fromC3));

  // The history of the other colour is not read.
  search::HistoryTable[board::Black][otherKnight.from][otherKnight.to] = 65535;
  EXPECT_TRUE(MoveBefore(knightMove, otherKnight));
}

TEST_F(OrderingTest, RecapturesIgnorePromotionAndVictim) {
  // Both moves land on the last move's square: only the moving piece counts,
  // so the knight goes first although the queen's move records a queen taken.
  Move knight = M("c3", "d5", BPawn);
  Move queen = M("h1", "d5", BQueen);
  EXPECT_TRUE(MoveBefore(knight, queen));
  EXPECT_FALSE(MoveBefore(queen, knight));
}

TEST_F(OrderingTest, EqualMovesComeBeforeNeither) {
  const Move a = M("g1", "f3"), b = M("g1", "e2");
  EXPECT_FALSE(MoveBefore(a, b));
  EXPECT_FALSE(MoveBefore(b, a));
  EXPECT_FALSE(MoveBefore(a, a));
}

// Quiet knight moves told apart only by distinct history values: the order
// in which lazy selection or the root sort must hand them out is unique.
std::vector<Move> RankedMoves(int n) {
  std::vector<Move> moves;
  for (int k = 0; k < n; ++k) {
    Move m;
    m.from = Sq("g1");
    m.to = static_cast<Square>(Sq("a3") + k);  // distinct destinations, only the history matters
    moves.push_back(m);
    search::HistoryTable[board::White][m.from][m.to] = static_cast<uint16_t>(1000 - 7 * k);
  }
  return moves;  // best first
}

// The selection loop of the node and quiescence searches on the reference
// heap (move_heap.h).
std::vector<Move> SelectLazily(std::vector<Move> list) {
  std::vector<Move> taken;
  const int count = static_cast<int>(list.size());
  BuildMoveHeap(list.data(), count);
  for (int i = count - 1; i >= 0; --i) {
    if (i > 0) SiftDownMove(list.data(), 0, i);
    taken.push_back(list[0]);
    if (i > 0) list[0] = list[i];
  }
  return taken;
}

// `count` moves of the pool, drawn in a random order.
std::vector<Move> RandomList(const std::vector<Move>& pool, int count, std::mt19937& random) {
  std::vector<Move> list = pool;
  std::shuffle(list.begin(), list.end(), random);
  list.resize(count);
  return list;
}

bool SameOrder(const std::vector<Move>& a, const std::vector<Move>& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), board::SameMove);
}

// The order the move heap itself hands `list` out in, with addAfter(take)
// run after each take (history added while the moves are searched).
template <typename AddAfter>
std::vector<Move> HeapOrder(std::vector<Move> heap, AddAfter&& addAfter) {
  const int count = static_cast<int>(heap.size());
  std::vector<Move> order;
  BuildMoveHeap(heap.data(), count);
  for (int i = count - 1, take = 0; i >= 0; --i, ++take) {
    if (i > 0) SiftDownMove(heap.data(), 0, i);
    order.push_back(heap[0]);
    addAfter(take);
    if (i > 0) heap[0] = heap[i];
  }
  return order;
}

// The order MoveSelector hands `list` out in, with addAfter as above.
template <typename AddAfter>
std::vector<Move> SelectorOrder(const std::vector<Move>& list, search::MoveSelector::RunnerUp runnerUp,
                                AddAfter&& addAfter) {
  std::vector<Move> taken;
  search::MoveSelector selector(list.data(), static_cast<int>(list.size()), runnerUp);
  Move move;
  for (int take = 0; selector.Next(move); ++take) {
    taken.push_back(move);
    addAfter(take);
  }
  return taken;
}

TEST_F(OrderingTest, LazySelectionAndRootSortHandOutTheBestFirst) {
  board::lastTo = 0;  // the ranked moves' destinations include d5
  std::mt19937 random(7);
  for (int n = 1; n <= 40; ++n) {
    const std::vector<Move> ranked = RankedMoves(n);
    for (int round = 0; round < 5; ++round) {
      std::vector<Move> shuffled = ranked;
      std::shuffle(shuffled.begin(), shuffled.end(), random);
      EXPECT_TRUE(SameOrder(SelectLazily(shuffled), ranked)) << "reference heap of " << n << " moves";
      EXPECT_TRUE(SameOrder(SelectorOrder(shuffled, search::MoveSelector::RunnerUp::Wanted, [](int) {}), ranked))
          << "lazy selection of " << n << " moves";
      search::SortRootMoves(shuffled.data(), n);
      EXPECT_TRUE(SameOrder(shuffled, ranked)) << "root sort of " << n << " moves";
    }
    search::ClearHistory();
  }
}

TEST_F(OrderingTest, RootSortIsReproducibleAndFixedForEqualMoves) {
  // Three moves no rule separates: the heap sort leaves them as B, C, A.
  const Move a = M("g1", "f3"), b = M("g1", "e2"), c = M("g1", "h3");
  Move list[3] = {a, b, c};
  search::SortRootMoves(list, 3);
  EXPECT_TRUE(board::SameMove(list[0], b));
  EXPECT_TRUE(board::SameMove(list[1], c));
  EXPECT_TRUE(board::SameMove(list[2], a));

  // A mixed list with ties sorts the same way every time, first-coming move
  // at index 0 and no pair out of order.
  std::vector<Move> mixed = {M("a2", "a3"),         M("g1", "f3"),          M("e3", "f5", BKnight),
                             M("g1", "h3"),         M("g7", "g8", 0, WRook), M("e4", "d5", BPawn),
                             M("b3", "a6", BRook),  M("a2", "a4"),          M("g7", "g8", 0, WQueen),
                             M("e4", "f5", BKnight), M("d1", "d2"),         M("d1", "d3")};
  std::vector<Move> once = mixed, twice = mixed;
  search::SortRootMoves(once.data(), static_cast<int>(once.size()));
  search::SortRootMoves(twice.data(), static_cast<int>(twice.size()));
  EXPECT_TRUE(SameOrder(once, twice));
  EXPECT_TRUE(board::SameMove(once[0], M("e4", "d5", BPawn)));
  for (size_t k = 1; k < once.size(); ++k) EXPECT_FALSE(MoveBefore(once[k], once[k - 1])) << k;

  Move single[1] = {M("d1", "d4")};
  search::SortRootMoves(single, 1);
  EXPECT_TRUE(board::SameMove(single[0], M("d1", "d4")));
}

// The keyed selection must hand out the very order of the heap of moves,
// ties included (the tie order decides which of two equal moves the search
// tries first), and must follow history added between two takes, as a child
// search adds it. Lists mix captures, recaptures, promotions and many quiet
// moves with equal keys; between takes either side's counters may grow.
TEST_F(OrderingTest, KeyedSelectionHandsOutTheHeapOrderWhateverTheHistoryDoes) {
  // Distinct moves, so that any difference in the order among equal keys
  // shows: origins holding different pieces, any destination (d5 makes a
  // recapture), a victim or none, now and then a promotion.
  const char* const origins[] = {"a2", "g1", "c3", "d1", "h1", "b3"};
  const board::PieceCode victims[] = {0, 0, 0, BPawn, BKnight, BRook, BQueen};
  std::vector<Move> pool;
  std::mt19937 poolRandom(5);
  while (pool.size() < 120) {
    Move m = M(origins[poolRandom() % std::size(origins)], "a1", victims[poolRandom() % std::size(victims)],
               poolRandom() % 10 == 0 ? WQueen : 0);
    m.to = board::MakeSquare(1 + poolRandom() % 8, 1 + poolRandom() % 8);
    if (m.to == m.from) continue;
    if (std::none_of(pool.begin(), pool.end(), [&](const Move& p) { return board::SameMove(p, m); })) pool.push_back(m);
  }
  const auto pick = [&](std::mt19937& random) { return pool[random() % pool.size()]; };
  struct Addition {
    int afterTake;
    uint8_t side;
    Move move;
  };
  std::mt19937 random(11);
  for (int round = 0; round < 300; ++round) {
    const int count = 1 + static_cast<int>(random() % 60);
    const std::vector<Move> list = RandomList(pool, count, random);
    std::vector<Addition> start, later;
    for (int k = 0; k < 4; ++k) start.push_back({0, board::White, pick(random)});
    for (int k = 0; k < count; ++k)
      if (random() % 4 == 0) later.push_back({k, static_cast<uint8_t>(random() % 2), pick(random)});
    const auto addAfter = [&](int take) {
      for (const Addition& a : later)
        if (a.afterTake == take) search::AddHistory(a.side, a.move, 1 + take % 3);
    };

    search::ClearHistory();
    for (const Addition& a : start) search::AddHistory(a.side, a.move, 0);
    const std::vector<Move> expected = HeapOrder(list, addAfter);

    // With or without the runner-up looked for (node and quiescence search).
    for (const auto runnerUp : {search::MoveSelector::RunnerUp::Wanted, search::MoveSelector::RunnerUp::NotWanted}) {
      search::ClearHistory();
      for (const Addition& a : start) search::AddHistory(a.side, a.move, 0);
      EXPECT_TRUE(SameOrder(SelectorOrder(list, runnerUp, addAfter), expected))
          << "round " << round << ", " << count << " moves, runner-up "
          << (runnerUp == search::MoveSelector::RunnerUp::Wanted ? "wanted" : "not wanted");
    }
  }
}

// History alone tells the moves of pieces with one code apart, and a large
// addition lifts a move deep in the heap above the entries over it: the heap
// below the top is then no heap for the recomputed keys, and the selection
// must still move exactly the entries a sift of the moves themselves would
// (an entry sifted down stops at the first child that does not precede it,
// whatever lies further down).
TEST_F(OrderingTest, KeyedSelectionFollowsHistoryThatBreaksTheHeapBelow) {
  std::vector<Move> pool;
  for (const char* origin : {"c3", "e3", "g1"})
    for (int rank = 1; rank <= 8; ++rank)
      for (int file = 1; file <= 8; ++file) {
        Move m = M(origin, "a1");
        m.to = board::MakeSquare(file, rank);
        if (m.to != m.from && m.to != board::lastTo) pool.push_back(m);
      }
  std::mt19937 random(31);
  for (int round = 0; round < 200; ++round) {
    const int count = 2 + static_cast<int>(random() % 80);
    const std::vector<Move> list = RandomList(pool, count, random);
    std::vector<uint16_t> startHistory;
    for (int k = 0; k < count; ++k) startHistory.push_back(static_cast<uint16_t>(random() % 4 == 0 ? 0 : random() % 64));
    std::vector<std::pair<int, int>> additions;  // after which take, to which list index
    for (int take = 0; take < count; ++take)
      if (random() % 3 == 0) additions.push_back({take, static_cast<int>(random() % count)});
    const auto start = [&] {
      search::ClearHistory();
      for (int k = 0; k < count; ++k) History(list[k], startHistory[k]);
    };
    const auto addAfter = [&](int take) {
      for (const auto& [after, index] : additions)
        if (after == take) search::AddHistory(board::White, list[index], 8 + take % 8);
    };

    start();
    const std::vector<Move> expected = HeapOrder(list, addAfter);

    start();
    ASSERT_TRUE(SameOrder(SelectorOrder(list, search::MoveSelector::RunnerUp::Wanted, addAfter), expected))
        << "round " << round << ", " << count << " moves";
  }
}

// The keyed selection against that order on lists made almost only of ties,
// up to the longest list a generator may return: a few key values shared by
// many moves, so that every tie rule of the sift (left child on a tie, no
// move up past an equal entry) decides the order again and again, and list
// indices above 127, which the keyed heap keeps beside the keys.
TEST_F(OrderingTest, KeyedSelectionKeepsTheHeapTieOrderOnLongLists) {
  const char* const origins[] = {"a2", "e4", "c3", "g1", "b3", "d1", "h1"};
  std::vector<Move> pool;
  for (const char* origin : origins)
    for (int rank = 1; rank <= 8; ++rank)
      for (int file = 1; file <= 8; ++file) {
        Move m = M(origin, "a1");
        m.to = board::MakeSquare(file, rank);
        if (m.to != m.from) pool.push_back(m);
      }
  std::mt19937 random(23);
  const int counts[] = {1, 2, 3, 4, 5, 7, 8, 15, 16, 17, 31, 64, 127, 128, 129, 130, 200, 254, board::MoveCapacity};
  for (const int count : counts) {
    for (int round = 0; round < 20; ++round) {
      std::vector<Move> list = RandomList(pool, count, random);
      // Now and then a victim or a little history, from a handful of values.
      for (Move& m : list) {
        if (random() % 8 == 0) {
          m.captured = random() % 2 ? BKnight : BRook;
          m.flags = board::Capture;
        }
      }
      search::ClearHistory();
      for (int k = 0; k < count / 4; ++k) History(list[random() % count], static_cast<uint16_t>(1 + random() % 3));
      for (const auto runnerUp : {search::MoveSelector::RunnerUp::Wanted, search::MoveSelector::RunnerUp::NotWanted}) {
        std::vector<Move> taken;
        search::MoveSelector selector(list.data(), count, runnerUp);
        Move move;
        std::vector<Move> guesses;
        while (selector.Next(move)) {
          taken.push_back(move);
          if (taken.size() == 1 && count > 1) guesses.push_back(selector.Candidate(1));
        }
        const std::vector<Move> expected = SelectLazily(list);
        ASSERT_TRUE(SameOrder(taken, expected)) << count << " moves, round " << round;
        // The guess for the second move, made before the heap is built: a
        // move with the second move's key other than the first, or the first
        // itself when no runner-up was looked for.
        if (count > 1) {
          const Move& guess = guesses[0];
          if (runnerUp == search::MoveSelector::RunnerUp::Wanted) {
            EXPECT_FALSE(board::SameMove(guess, expected[0])) << count << " moves, round " << round;
            EXPECT_FALSE(MoveBefore(guess, expected[1]) || MoveBefore(expected[1], guess))
                << count << " moves, round " << round;
          } else {
            EXPECT_TRUE(board::SameMove(guess, expected[0])) << count << " moves, round " << round;
          }
        }
      }
    }
  }
}

TEST(HistoryTable, AddsPowersOfTwoModulo65536) {
  search::ClearHistory();
  Move m;
  m.from = 37;
  m.to = 53;
  search::AddHistory(board::White, m, 3);
  EXPECT_EQ(search::HistoryTable[board::White][37][53], 8);
  EXPECT_EQ(search::HistoryTable[board::Black][37][53], 0);
  search::AddHistory(board::White, m, 15);
  search::AddHistory(board::White, m, 15);
  EXPECT_EQ(search::HistoryTable[board::White][37][53], 8) << "two times 2^15 wrap around";
  search::AddHistory(board::White, m, 16);
  search::AddHistory(board::White, m, 40);
  EXPECT_EQ(search::HistoryTable[board::White][37][53], 8) << "from depth 16 on nothing is added";
  search::ClearHistory();
}

}  // namespace
