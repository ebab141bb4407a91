// The node search's staged move source: the refutation move, the table move,
// then the generated moves best first, each move handed out once, and the
// moves generated only when the first two did not end the node.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/movegen.h"
#include "board/position.h"
#include "search/child_prefetch.h"
#include "search/ordering.h"
#include "search/records.h"
#include "tools/fen.h"

namespace {

using board::Move;
using Stage = search::MovePicker::Stage;

struct Handed {
  Stage stage;
  std::string move;
  bool operator==(const Handed& o) const { return stage == o.stage && move == o.move; }
};

std::ostream& operator<<(std::ostream& out, const Handed& h) {
  return out << static_cast<int>(h.stage) << ":" << h.move;
}

class MovePickerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    devtools::PrepareEngine(devtools::FixedKeySeed, true);
    search::ClearHistory();
    listsBefore = board::allocatedMoveLists;
  }
  void TearDown() override {
    EXPECT_EQ(board::allocatedMoveLists, listsBefore) << "a move list was not released";
    search::ClearHistory();
  }

  static void Fen(const char* fen) {
    std::string error;
    ASSERT_TRUE(devtools::SetupFen(fen, &error)) << error;
  }

  static Move Find(const std::string& coordinates) {
    const Move found = devtools::FindLegalMove(coordinates);
    EXPECT_NE(found.from, 0) << coordinates;
    return found;
  }

  // The generated moves in the selector's order: what the picker's last
  // stage must hand out, less the moves handed out before.
  static std::vector<std::string> SelectorOrder() {
    Move* list = nullptr;
    uint8_t count = 0;
    board::GenerateMoves(list, count);
    std::vector<std::string> order;
    search::MoveSelector selector(list, count);
    Move move;
    while (selector.Next(move)) order.push_back(devtools::CoordinateText(move));
    if (count) board::ReleaseMoveList(list);
    return order;
  }

  static std::vector<Handed> Drain(search::MovePicker& picker) {
    std::vector<Handed> handed;
    Move move;
    while (picker.Next(move)) handed.push_back({picker.stage(), devtools::CoordinateText(move)});
    return handed;
  }

  uint16_t listsBefore = 0;
};

// A position with a capture, a promotion, quiet moves and a king: enough for
// an order that is not the generator's.
constexpr const char* kPosition = "4k3/1P6/8/3p4/4P3/8/8/R3K2R w KQ - 0 1";

TEST_F(MovePickerTest, StagesComeInOrderAndEveryMoveOnce) {
  Fen(kPosition);
  const std::vector<std::string> generated = SelectorOrder();
  ASSERT_GE(generated.size(), 10u);
  struct Case {
    const char* name;
    const char* refutation;  // nullptr: none
    const char* tableMove;
  };
  const Case cases[] = {
      {"neither", nullptr, nullptr},
      {"refutation only", "a1a7", nullptr},
      {"table move only", "e1g1", nullptr},
      {"both, distinct", "a1a7", "b7b8q"},
      {"both the same move", "e4d5", "e4d5"},
      {"both among the first generated", generated[1].c_str(), generated[0].c_str()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Move refutation, tableMove;
    if (c.refutation) refutation = Find(c.refutation);
    if (c.tableMove) tableMove = Find(c.tableMove);
    std::vector<Handed> expected;
    if (c.refutation) expected.push_back({Stage::Refutation, c.refutation});
    if (c.tableMove && !(c.refutation && std::string(c.refutation) == c.tableMove))
      expected.push_back({Stage::TableMove, c.tableMove});
    for (const std::string& move : generated) {
      const bool before = (c.refutation && move == c.refutation) || (c.tableMove && move == c.tableMove);
      if (!before) expected.push_back({Stage::Generated, move});
    }

    search::MovePicker picker(c.refutation ? &refutation : nullptr, c.tableMove ? &tableMove : nullptr,
                              search::ChildSignatureBase());
    EXPECT_EQ(Drain(picker), expected);
    EXPECT_EQ(picker.stage(), Stage::Exhausted);
    Move move;
    EXPECT_FALSE(picker.Next(move)) << "an exhausted picker stays exhausted";
  }
}

// A cut-off by the refutation or the table move saves the generation; a
// picker left after some generated moves still releases its list.
TEST_F(MovePickerTest, GeneratesOnlyWhenAskedPastTheFirstTwo) {
  Fen(kPosition);
  const Move refutation = Find("a1a7"), tableMove = Find("b7b8q");
  const uint32_t callsBefore = board::generationCalls;
  {
    search::MovePicker picker(&refutation, &tableMove, search::ChildSignatureBase());
    Move move;
    ASSERT_TRUE(picker.Next(move));
    ASSERT_TRUE(picker.Next(move));
    EXPECT_EQ(picker.stage(), Stage::TableMove);
    EXPECT_EQ(board::generationCalls, callsBefore) << "generated before the table move was searched";
    ASSERT_TRUE(picker.Next(move));
    EXPECT_EQ(picker.stage(), Stage::Generated);
    EXPECT_EQ(board::generationCalls, callsBefore + 1);
    EXPECT_EQ(board::allocatedMoveLists, listsBefore + 1);
  }
  EXPECT_EQ(board::allocatedMoveLists, listsBefore) << "the abandoned picker kept its list";
}

// Without a move the picker ends in NoMove, whether mated or stalemated
// (the node tells them apart), and holds no list.
TEST_F(MovePickerTest, APositionWithoutMovesEndsInNoMove) {
  for (const char* fen : {"k7/1Q6/1K6/8/8/8/8/8 b - - 0 1", "k7/2Q5/1K6/8/8/8/8/8 b - - 0 1"}) {
    SCOPED_TRACE(fen);
    Fen(fen);
    search::MovePicker picker(nullptr, nullptr, search::ChildSignatureBase());
    Move move;
    EXPECT_FALSE(picker.Next(move));
    EXPECT_EQ(picker.stage(), Stage::NoMove);
  }
}

}  // namespace
