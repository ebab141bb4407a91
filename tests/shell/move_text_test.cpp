// The seven-character move text: capture character by whose move it is,
// castling texts by engine colour, blank piece and promotion slots.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>

#include "base/io.h"
#include "board/position.h"
#include "search/records.h"
#include "shell/command_loop.h"
#include "shell/move_text.h"
#include "tests/support/squares.h"

namespace {

using board::Black;
using board::White;

// A piece code is a kind bit joined by "or" with a colour, so the same kind differs between the
// sides only in the colour part.
constexpr board::PieceCode WP = board::Pawn | board::White;
constexpr board::PieceCode BP = board::Pawn | board::Black;
constexpr board::PieceCode WN = board::Knight | board::White;
constexpr board::PieceCode WK = board::King | board::White;
constexpr board::PieceCode BK = board::King | board::Black;
constexpr board::PieceCode WQ = board::Queen | board::White;

using testsupport::Sq;

// Builds a bare move record without looking at the board, so captured piece, flags and promotion
// are exactly what the caller states. An empty `to` becomes square 0 instead of being parsed.
board::Move MakeMoveRecord(const char* from, const char* to, board::PieceCode captured = 0,
                           uint8_t flags = 0, board::PieceCode promotion = 0) {
  board::Move m;
  m.from = Sq(from);
  m.to = to[0] ? Sq(to) : 0;
  m.captured = captured;
  m.flags = flags;
  m.promotion = promotion;
  return m;
}

// The formatter reads shared state: the board, the side to move, the engine colour and force mode.
// Colour and mode are saved and put back; board and history are cleared on both sides of a test,
// with any output captured and dropped.
class MoveTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    io::StartCapture();
    board::ClearBoard();
    search::ClearHistory();
    io::StopCapture();
    // The first slot of the text shows a blank for a real piece and "#" otherwise, so the letter
    // table must be filled before a text is formatted.
    shell::fillPieceLetters();
    savedColor_ = shell::engineColor;
    savedForce_ = shell::forceMode;
  }
  void TearDown() override {
    shell::engineColor = savedColor_;
    shell::forceMode = savedForce_;
    io::StartCapture();
    board::ClearBoard();
    search::ClearHistory();
    io::StopCapture();
  }
  uint8_t savedColor_ = 0;
  bool savedForce_ = true;
};

// The buffer holds seven characters and the terminator. Filling it with "Z" first makes a slot the
// formatter skips show up in the comparison.
std::string Text(const board::Move& m) {
  char out[8];
  std::memset(out, 'Z', sizeof out);
  shell::formatMoveText(m, out);
  EXPECT_EQ(out[7], '\0');
  return std::string(out);
}

// One row holds all that the text depends on. The moving piece is separate because the move record
// names only squares, and the formatter finds the piece on the from-square.
struct Case {
  const char* what;
  board::PieceCode mover;       // placed on the from-square
  board::Move move;
  uint8_t sideToMove;
  uint8_t engineColor;
  bool forceMode;
  const char* expected;
};

TEST_F(MoveTextTest, WritesEachKindOfMove) {
  const board::Move push = MakeMoveRecord("e2", "e4", 0, board::DoublePush);
  const board::Move knight = MakeMoveRecord("g1", "f3");
  // The "x" needs the engine's colour to move and force mode off. With White to move, this record
  // gives " e4xd5 " for a White engine, but " e4-d5 " for a Black one or in force mode.
  const board::Move take = MakeMoveRecord("e4", "d5", BP, board::Capture);
  const board::Move promote = MakeMoveRecord("e7", "e8", 0, board::Promotion, WQ);
  const board::Move promoteTaking = MakeMoveRecord("e7", "d8", BK, board::Promotion | board::Capture, WN);
  const board::Move whiteShort = MakeMoveRecord("e1", "g1", 0, board::CastleKingSide);
  const board::Move whiteLong = MakeMoveRecord("e1", "c1", 0, board::CastleQueenSide);
  const board::Move blackShort = MakeMoveRecord("e8", "g8", 0, board::CastleKingSide);
  const board::Move blackLong = MakeMoveRecord("e8", "c8", 0, board::CastleQueenSide);

  const Case cases[] = {
      {"opponent pawn push", WP, push, White, Black, false, " e2-e4 "},
      {"knight move", WN, knight, White, Black, false, " g1-f3 "},
      {"engine's own capture", WP, take, White, White, false, " e4xd5 "},
      {"opponent's capture", WP, take, White, Black, false, " e4-d5 "},
      {"engine colour in force mode", WP, take, White, White, true, " e4-d5 "},
      {"promotion slot stays blank", WP, promote, White, White, false, " e7-e8 "},
      {"engine's promotion with capture", WP, promoteTaking, White, White, false, " e7xd8 "},
      {"white short, engine black", WK, whiteShort, White, Black, false, " e1-g1 "},
      {"white short, engine's turn", WK, whiteShort, White, White, false, "  0-0  "},
      {"white long, engine black", WK, whiteLong, White, Black, false, " e1-c1 "},
      {"white long, engine's turn", WK, whiteLong, White, White, false, " 0-0-0 "},
      {"black short, engine white", BK, blackShort, Black, White, false, " e8-g8 "},
      {"black short, engine's turn", BK, blackShort, Black, Black, false, "  0-0  "},
      {"black long, engine white", BK, blackLong, Black, White, false, " e8-c8 "},
      {"black long, engine's turn", BK, blackLong, Black, Black, false, " 0-0-0 "},
      // Castling ignores force mode: only the engine colour decides.
      {"castling in force mode", WK, whiteShort, White, White, true, "  0-0  "},
      {"long castling in force mode", BK, blackLong, Black, Black, true, " 0-0-0 "},
  };
  for (const Case& c : cases) {
    // Clearing must come before the piece is placed, or it would wipe the from-square and the
    // first slot would turn into "#".
    board::ClearBoard();
    search::ClearHistory();
    board::cells[c.move.from] = c.mover;
    board::sideToMove = c.sideToMove;
    shell::engineColor = c.engineColor;
    shell::forceMode = c.forceMode;
    EXPECT_EQ(Text(c.move), c.expected) << c.what;
  }
}

// A corrupt move (no square, squares past the board) still gives exactly
// seven characters and never reads or writes outside its buffers.
TEST_F(MoveTextTest, CorruptMoveStaysSevenCharacters) {
  board::Move none;
  // The size counts up to the first terminator, so a zero byte written too early would fail here
  // as well.
  EXPECT_EQ(Text(none).size(), 7u);
  board::Move wild;
  wild.from = 0xFFFF;
  wild.to = 0xABCD;
  wild.captured = 3;
  wild.flags = board::Promotion;
  wild.promotion = 200;
  EXPECT_EQ(Text(wild).size(), 7u);
}

// Every playing square is named by its file letter and rank digit, in both
// square slots of the text; squares off the board (border ranks, values past
// a byte) get '?' for a rank that has no digit.
TEST_F(MoveTextTest, NamesEverySquare) {
  shell::engineColor = Black;
  board::sideToMove = White;
  // A knight on a1 keeps the first slot blank while a1 is the from-square; the second half of the
  // loop puts one on each other from-square.
  board::cells[Sq("a1")] = WN;
  for (int file = 1; file <= 8; ++file) {
    for (int rank = 1; rank <= 8; ++rank) {
      const std::string name{static_cast<char>('a' + file - 1), static_cast<char>('0' + rank)};
      board::Move m;
      m.from = Sq("a1");
      m.to = board::MakeSquare(file, rank);
      EXPECT_EQ(Text(m), " a1-" + name + " ") << name;
      m.from = m.to;
      m.to = Sq("a1");
      board::cells[m.from] = WN;
      EXPECT_EQ(Text(m).substr(1, 2), name) << name;
    }
  }
  // The low four bits give the file and the rest, less one, the rank. 16 * 10 + 3 is file 3 and
  // rank 9, "c9"; 16 * 11 + 1 would be rank 10, hence "a?". File 0 gives the character before "a".
  const struct {
    board::Square square;
    const char* text;
  } offBoard[] = {{0, "`?"}, {9, "i?"}, {16 * 10 + 3, "c9"}, {16 * 11 + 1, "a?"}, {255, "o?"},
                  {256 + 4, "d?"}, {0xABCD, "m?"}};
  for (const auto& c : offBoard) {
    board::Move m;
    m.from = Sq("a1");
    m.to = c.square;
    EXPECT_EQ(Text(m).substr(4, 2), c.text) << c.square;
  }
}

// A piece code that is no real piece (an empty from-square) shows "#".
TEST_F(MoveTextTest, NonPieceShowsHash) {
  shell::engineColor = Black;
  board::sideToMove = White;
  EXPECT_EQ(Text(MakeMoveRecord("d4", "d5")), "#d4-d5 ");
}

TEST(PieceLetters, BlankForTheTwelvePiecesHashElsewhere) {
  shell::fillPieceLetters();
  int blanks = 0;
  for (int code = 0; code < 256; ++code) {
    bool piece = false;
    // Six kinds, each with the lowest bit clear or set for the colour, make twelve codes. Code 1
    // has no kind and code 6 mixes two, so both expect "#".
    for (int kind : {2, 4, 8, 16, 32, 64}) piece = piece || code == kind || code == (kind | 1);
    EXPECT_EQ(shell::pieceLetters[code], piece ? ' ' : '#') << "code " << code;
    blanks += shell::pieceLetters[code] == ' ';
  }
  EXPECT_EQ(blanks, 12);
}

}  // namespace
