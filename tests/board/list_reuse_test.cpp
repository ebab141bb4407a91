// Reuse of released move lists and line records: the counters stay exact,
// a reused block never hands a live list's moves to someone else, a reused
// line record comes out blank, and heap exhaustion still ends the process
// with the allocation message.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "base/io.h"
#include "board/poison.h"
#include "board/position.h"
#include "search/records.h"

namespace {

using board::Move;

// A recognisable list of `count` moves, different for every `tag`.
std::vector<Move> Pattern(int tag, int count) {
  std::vector<Move> moves;
  for (int i = 0; i < count; ++i) {
    moves.push_back(Move{static_cast<board::Square>(33 + (tag + i) % 120), static_cast<board::Square>(34 + tag % 100),
                         static_cast<board::PieceCode>(tag & 255), static_cast<board::PieceCode>(i & 255),
                         static_cast<uint8_t>((tag + i) & 63)});
  }
  return moves;
}

bool Holds(const Move* list, const std::vector<Move>& moves) {
  for (size_t i = 0; i < moves.size(); ++i) {
    if (!board::SameMove(list[i], moves[i])) return false;
  }
  return true;
}

TEST(ListReuse, LiveListsKeepTheirMovesWhileOthersComeAndGoAndTheCounterIsExact) {
  const uint16_t before = board::allocatedMoveLists;
  // Lists of every size, many live at once as along a deep search line;
  // every other one is released and asked for again, so released blocks are
  // reused while their neighbours stay live.
  std::vector<Move*> lists;
  std::vector<std::vector<Move>> expected;
  for (int tag = 0; tag < 300; ++tag) {
    expected.push_back(Pattern(tag, 1 + tag % board::MoveCapacity));
    lists.push_back(board::AllocateMoveList(expected.back().data(), static_cast<uint8_t>(expected.back().size())));
  }
  EXPECT_EQ(board::allocatedMoveLists, before + 300);
  for (int tag = 0; tag < 300; tag += 2) board::ReleaseMoveList(lists[tag]);
  EXPECT_EQ(board::allocatedMoveLists, before + 150);
  for (int tag = 0; tag < 300; tag += 2) {
    expected[tag] = Pattern(tag + 1000, board::MoveCapacity - tag % 7);
    lists[tag] = board::AllocateMoveList(expected[tag].data(), static_cast<uint8_t>(expected[tag].size()));
  }
  EXPECT_EQ(board::allocatedMoveLists, before + 300);
  EXPECT_EQ(std::set<Move*>(lists.begin(), lists.end()).size(), lists.size()) << "a block was handed out twice";
  for (int tag = 0; tag < 300; ++tag) EXPECT_TRUE(Holds(lists[tag], expected[tag])) << "list " << tag;
  for (Move* list : lists) board::ReleaseMoveList(list);
  EXPECT_EQ(board::allocatedMoveLists, before);
}

TEST(ListReuse, ReusedLineRecordsComeOutBlankAndTheCounterIsExact) {
  const uint16_t before = board::allocatedPathMoves;
  search::PathMove* line = nullptr;
  for (int i = 0; i < 5; ++i) {
    search::PathMove* record = search::NewPathMove();
    std::snprintf(record->text, sizeof record->text, "e2-e%d", i);
    record->move = Move{52, 68, 3, 5, 16};
    record->next = line;
    line = record;
  }
  EXPECT_EQ(board::allocatedPathMoves, before + 5);
  search::ClearSlot(line);
  EXPECT_EQ(line, nullptr);
  EXPECT_EQ(board::allocatedPathMoves, before);
  std::vector<search::PathMove*> again;
  for (int i = 0; i < 7; ++i) {
    search::PathMove* record = search::NewPathMove();
    EXPECT_EQ(std::string(record->text, sizeof record->text), std::string(sizeof record->text, '\0'));
    EXPECT_TRUE(board::SameMove(record->move, Move{}));
    EXPECT_EQ(record->next, nullptr);
    again.push_back(record);
  }
  EXPECT_EQ(std::set<search::PathMove*>(again.begin(), again.end()).size(), again.size());
  EXPECT_EQ(board::allocatedPathMoves, before + 7);
  for (search::PathMove* record : again) search::FreeLine(record);
  EXPECT_EQ(board::allocatedPathMoves, before);
}

TEST(ListReuse, MoreReleasedBlocksThanAreKeptGoBackToTheHeap) {
  // More lists and records than wait for reuse: the surplus returns to the
  // heap, the counters stay exact and a second round gets intact blocks.
  const uint16_t lists = board::allocatedMoveLists;
  const uint16_t records = board::allocatedPathMoves;
  for (int round = 0; round < 2; ++round) {
    std::vector<Move*> held;
    for (int tag = 0; tag < 2 * board::PathCapacity + 50; ++tag) {
      const std::vector<Move> moves = Pattern(tag + round, 3);
      held.push_back(board::AllocateMoveList(moves.data(), 3));
      ASSERT_TRUE(Holds(held.back(), moves));
    }
    EXPECT_EQ(board::allocatedMoveLists, lists + 2 * board::PathCapacity + 50);
    for (Move* list : held) board::ReleaseMoveList(list);
    EXPECT_EQ(board::allocatedMoveLists, lists);

    search::PathMove* line = nullptr;
    for (int i = 0; i < 9000; ++i) {
      search::PathMove* record = search::NewPathMove();
      EXPECT_EQ(record->next, nullptr);
      record->next = line;
      line = record;
    }
    EXPECT_EQ(board::allocatedPathMoves, static_cast<uint16_t>(records + 9000));
    search::FreeLine(line);
    EXPECT_EQ(board::allocatedPathMoves, records);
  }
}

#ifdef VORDANE_HAVE_ASAN
// A waiting block is marked unreadable, so reading a released list or line
// record is reported as it would be for memory returned to the heap.
TEST(ListReuseDeathTest, ReadingAReleasedBlockIsReported) {
  const Move one[1] = {Move{52, 68, 0, 0, 0}};
  EXPECT_DEATH(
      {
        Move* list = board::AllocateMoveList(one, 1);
        board::ReleaseMoveList(list);
        std::printf("%d\n", list[0].from);
      },
      "use-after-poison");
  EXPECT_DEATH(
      {
        Move* list = board::AllocateMoveList(one, 1);
        std::printf("%d\n", list[1].from);  // past the list's one move
      },
      "use-after-poison");
  EXPECT_DEATH(
      {
        search::PathMove* record = search::NewPathMove();
        search::FreeLine(record);
        std::printf("%c\n", record->text[0]);
      },
      "use-after-poison");
}
#endif

#ifndef VORDANE_HAVE_ASAN
// Limits the child's address space to a little above what it already uses,
// so the heap runs out after some thousands of blocks.
void LimitAddressSpace() {
  long pages = 0;
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
    std::fclose(statm);
  }
  const rlim_t limit = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (32u << 20);
  rlimit r{limit, limit};
  setrlimit(RLIMIT_AS, &r);
}

// Exit 3 when asking again and again, with nothing released, ends the
// process with the allocation message; 4 when the heap never ran out.
template <typename Ask>
void ExhaustAndReport(Ask ask) {
  io::SetEndHook(io::ThrowingEndHook);
  io::StartCapture();
  LimitAddressSpace();
  try {
    for (int i = 0; i < (1 << 22); ++i) ask();
  } catch (const io::ProcessEnded&) {
    const std::string out = io::StopCapture();
    _exit(out == "ERROR: malloc van ptr mislukt\n" ? 3 : 5);
  }
  _exit(4);
}

TEST(ListReuseDeathTest, ExhaustedHeapEndsTheProcessWithTheAllocationMessage) {
  const Move one[1] = {Move{52, 68, 0, 0, 0}};
  EXPECT_EXIT(ExhaustAndReport([&] { board::AllocateMoveList(one, 1); }), ::testing::ExitedWithCode(3), "");
  EXPECT_EXIT(ExhaustAndReport([] { search::NewPathMove(); }), ::testing::ExitedWithCode(3), "");
}
#endif

}  // namespace
