// Generators fill a released block in place when one waits: the list is the
// same as the copy made from the generation buffer, the counters stay exact,
// a generation without moves leaves the block waiting, and in a sanitizer
// build the part of the block past the list stays unreadable.
#include <cstdio>
#include <vector>

#include "board/move_lists.h"
#include "board/poison.h"
#include "board_fixture.h"

namespace boardtest {
namespace {

using namespace board;

// Takes every waiting block off the stack, so that the next generation has
// none to fill and goes through the buffer and a copy.
std::vector<Move*> TakeAllWaiting() {
  std::vector<Move*> taken;
  while (Move* block = TakeWaitingMoveBlock()) taken.push_back(block);
  return taken;
}

void GiveBack(const std::vector<Move*>& taken) {
  for (auto it = taken.rbegin(); it != taken.rend(); ++it) ReturnMoveBlock(*it);
}

TEST_F(BoardTest, AWaitingBlockIsFilledInPlaceWithTheListACopyWouldHold) {
  SetUpFen(KiwipeteFen);
  const std::vector<Move*> taken = TakeAllWaiting();
  const uint16_t before = allocatedMoveLists;
  const uint32_t calls = generationCalls;

  Move* copied = nullptr;
  uint8_t copiedCount = 0;
  GenerateMoves(copied, copiedCount);
  ASSERT_EQ(copiedCount, 48);
  const std::vector<Move> viaCopy(copied, copied + copiedCount);
  ReleaseMoveList(copied);

  Move* inPlace = nullptr;
  uint8_t inPlaceCount = 0;
  GenerateMoves(inPlace, inPlaceCount);
  EXPECT_EQ(inPlace, copied) << "the released block was not filled in place";
  ASSERT_EQ(inPlaceCount, copiedCount);
  EXPECT_EQ(Texts(std::vector<Move>(inPlace, inPlace + inPlaceCount)), Texts(viaCopy));
  for (int i = 0; i < inPlaceCount; ++i) EXPECT_TRUE(SameMove(inPlace[i], viaCopy[i])) << i;
  EXPECT_EQ(allocatedMoveLists, before + 1);
  ReleaseMoveList(inPlace);

  // No captures from the start position: no list, the variable untouched,
  // and the block taken for the generation waits again for the next list.
  SetUpFen(StartFen);
  ComputeCheckInfo();
  Move sentinel[1];
  Move* none = sentinel;
  uint8_t noneCount = 9;
  GenerateCaptures(none, noneCount);
  EXPECT_EQ(noneCount, 0);
  EXPECT_EQ(none, sentinel);
  EXPECT_EQ(allocatedMoveLists, before);
  Move* next = nullptr;
  uint8_t nextCount = 0;
  GenerateMoves(next, nextCount);
  EXPECT_EQ(nextCount, 20);
  EXPECT_EQ(next, copied) << "the block of the empty generation was lost";
  ReleaseMoveList(next);

  EXPECT_EQ(allocatedMoveLists, before);
  EXPECT_EQ(generationCalls, calls + 4);
  GiveBack(taken);
}

#ifdef VORDANE_HAVE_ASAN
using ListInPlaceDeathTest = BoardTest;

// A block filled in place is readable up to the list's count only, and one
// given back after an empty generation is unreadable as a whole.
TEST_F(ListInPlaceDeathTest, TheBlockPastTheListStaysUnreadable) {
  SetUpFen(StartFen);
  const auto generateTwice = [] {
    Move* list = nullptr;
    uint8_t count = 0;
    GenerateMoves(list, count);
    ReleaseMoveList(list);
    GenerateMoves(list, count);  // fills the block just released
    return list;
  };
  EXPECT_DEATH(
      {
        Move* list = generateTwice();
        std::printf("%d\n", list[20].from);
      },
      "use-after-poison");
  EXPECT_DEATH(
      {
        Move* list = generateTwice();
        ReleaseMoveList(list);
        ComputeCheckInfo();
        Move* none = nullptr;
        uint8_t count = 0;
        GenerateCaptures(none, count);  // no moves: the block goes back
        std::printf("%d\n", list[0].from);
      },
      "use-after-poison");
}
#endif

}  // namespace
}  // namespace boardtest
