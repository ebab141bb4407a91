// Take-back (undo, remove) and the position edit sub-language.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/io.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/position.h"
#include "eval/hash_keys.h"
#include "search/records.h"
#include "shell/command_loop.h"
#include "shell/edit.h"
#include "tools/fen.h"
#include "tests/support/output_text.h"

namespace {

using board::Black;
using board::MakeSquare;
using board::White;

// Plays each coordinate move from the current position; false if one is not
// legal there.
bool Play(const std::vector<std::string>& moves) {
  // Moves made before a failing one stay on the board: a false result leaves the position part-way
  // along the path, so callers assert on it.
  for (const std::string& text : moves) {
    board::Move* list = nullptr;
    uint8_t count = 0;
    board::GenerateMoves(list, count);
    int found = -1;
    for (int i = 0; i < count; ++i) {
      if (devtools::CoordinateText(list[i]) == text) found = i;
    }
    board::Move move;
    // The move is copied out first because the list is released before it is played. The release
    // also comes before the early return, so a text that matches no legal move does not leak the
    // list.
    if (found >= 0) move = list[found];
    if (count > 0) board::ReleaseMoveList(list);
    if (found < 0) return false;
    board::MakeMove(move);
  }
  return true;
}

class TakeBackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    devtools::PrepareEngine();
    shell::engineColor = Black;
    shell::forceMode = true;  // path texts use "-" as for opponent moves
  }

  // Passes the argument on as raw text, since reading the count out of it is part of what takeBack
  // is tested for.
  std::string TakeBack(const char* argument) {
    io::StartCapture();
    shell::takeBack(argument);
    return io::StopCapture();
  }
};

TEST_F(TakeBackTest, TakesBackTheCountedMovesWithTheirNumbers) {
  // The path text has seven characters: a blank, the move, and a last slot for a promotion letter.
  // That slot is empty here, hence the blank before each newline.
  const std::string line3 = "Undoing move 2. g1-f3 \n";
  const std::string line2 = "Undoing move 1... e7-e5 \n";
  const std::string line1 = "Undoing move 1. e2-e4 \n";
  // An empty argument counts as 1, and leading digits are enough ("3rd" is 3). A count beyond the
  // path stops at ply 0 without an error. 65536 is there because cut to 16 bits it would become 0
  // and take nothing back. 0 and negative counts are silent, while text without a number is
  // reported and changes nothing.
  const struct {
    const char* argument;
    std::string output;
    int plyAfter;
  } cases[] = {
      {"", line3, 2},
      {"1", line3, 2},
      {"2", line3 + line2, 1},
      {"3", line3 + line2 + line1, 0},
      {"3rd", line3 + line2 + line1, 0},
      {"10", line3 + line2 + line1, 0},
      {"65536", line3 + line2 + line1, 0},
      {"0", "", 3},
      {"-2", "", 3},
      {"abc", "Error (bad undo count): abc\n", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("undo '") + c.argument + "'");
    // Each case needs the full three-move path again, because the one before may have shortened
    // it.
    ASSERT_TRUE(devtools::SetupFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"));
    ASSERT_TRUE(Play({"e2e4", "e7e5", "g1f3"}));
    EXPECT_EQ(TakeBack(c.argument), c.output);
    EXPECT_EQ(board::ply, c.plyAfter);
  }
}

TEST_F(TakeBackTest, RemoveAfterBlacksReplyPrintsBlacksMoveFirst) {
  ASSERT_TRUE(Play({"e2e4", "e7e5"}));
  // Signatures are stored by ply, so slot 0 belongs to the position before the first move. Taking
  // moves back must leave that slot as it was.
  board::HashKey start = board::hashSignature[0];
  EXPECT_EQ(TakeBack("2"), "Undoing move 1... e7-e5 \nUndoing move 1. e2-e4 \n");
  EXPECT_EQ(board::ply, 0);
  EXPECT_EQ(board::sideToMove, White);
  // MakeSquare takes file and rank counted from 1, so (5, 2) is e2. A cell holds the piece code
  // combined with its colour bit.
  EXPECT_EQ(board::cells[MakeSquare(5, 2)], board::Pawn | White);
  EXPECT_EQ(board::cells[MakeSquare(5, 7)], board::Pawn | Black);
  EXPECT_TRUE(board::SameKey(board::hashSignature[board::ply], start));
}

// The number goes up with each White move, not after every second ply: Black's e7-e5 is "1..." and
// White's reply is already "2.".
TEST_F(TakeBackTest, NumbersMovesOfAPathThatBeganWithBlack) {
  ASSERT_TRUE(devtools::SetupFen("4k3/4p3/8/8/8/8/4P3/4K3 b - - 0 1"));
  ASSERT_TRUE(Play({"e7e5", "e2e4"}));
  EXPECT_EQ(TakeBack("2"), "Undoing move 2. e2-e4 \nUndoing move 1... e7-e5 \n");
}

// The error depends on the empty path and not on the count. Asking for more moves than a non-empty
// path holds gives no such message.
TEST_F(TakeBackTest, EmptyPathIsReported) {
  EXPECT_EQ(TakeBack(""), "ERROR: no moves to take back\n");
  EXPECT_EQ(TakeBack("3"), "ERROR: no moves to take back\n");
  EXPECT_EQ(board::ply, 0);
}

// positionEdited is cleared before and after each test because an edit sets it, and it is global
// state that changes what the white and black commands do.
class EditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    devtools::PrepareEngine();
    shell::positionEdited = false;
  }
  void TearDown() override {
    io::UseStandardInput();
    shell::positionEdited = false;
  }

  // editPosition reads its own lines from the fed input until "." or the end of input, so the
  // whole edit has to be supplied before the call.
  std::string Edit(const std::string& input) {
    io::FeedInput(input);
    io::StartCapture();
    shell::editPosition();
    std::string out = io::StopCapture();
    io::UseStandardInput();
    return out;
  }

  // The output of an edit without the empty lines the positional recount
  // prints.
  static std::string Messages(const std::string& out) { return testsupport::WithoutEmptyLines(out); }

  static int Pieces() { return board::pieceCount[White] + board::pieceCount[Black]; }
};

TEST_F(EditTest, PlacesPiecesOfTheCurrentColour) {
  // Leaves Black to move, which the edit below has to keep.
  ASSERT_TRUE(Play({"e2e4"}));
  // A lone king is no position a game can be in: it is set up, and refused.
  EXPECT_EQ(Messages(Edit("#\nc\nKe8\n.\n")), "tellusererror Illegal position\n");
  // A refused position still counts as edited, and its pieces stay on the board.
  EXPECT_TRUE(shell::positionEdited);
  EXPECT_EQ(board::pieceCount[White], 0);
  ASSERT_EQ(board::pieceCount[Black], 1);
  EXPECT_EQ(board::cells[MakeSquare(5, 8)], board::King | Black);
  EXPECT_EQ(board::kingSquare[Black], MakeSquare(5, 8));
  EXPECT_EQ(board::sideToMove, Black) << "the side to move before the edit";
  EXPECT_EQ(board::ply, 0);
  EXPECT_EQ(board::castlingRights[0], 0);
  // The game before the edit is gone.
  io::StartCapture();
  shell::takeBack("");
  EXPECT_EQ(io::StopCapture(), "ERROR: no moves to take back\n");
}

// The interfaces set up a position with Black to move by a move first
// (xboard a2a3, cutechess-cli b2b3) and then edit: the side to move stays,
// castling rights come from the placed pieces, no en-passant square is left
// from the move, and the signature is that of the same position read from
// its FEN. Then each side has a move, and take-back numbers them from a path
// that began with Black.
TEST_F(EditTest, EditKeepsTheSideToMove) {
  // White's pieces come first and "c" switches to Black. Ke1 with Rh1 and Ke8 with Ra8 give the
  // rights Kq. Nothing in the text names a side to move, so it can only come from the moves played
  // before.
  const std::string pieces = "#\nKe1\nRh1\nPd4\nNf3\nc\nKe8\nRa8\nPc7\n.\n";
  // One move before the edit leaves Black to move, two leave White. In the last case e1g1 is a
  // castling, playable only if the edit granted White's king-side right.
  const struct {
    const char* name;
    std::vector<std::string> before;
    const char* fen;
    std::vector<std::string> after;
    const char* undo;
  } cases[] = {
      {"xboard: a2a3, edit", {"a2a3"}, "r3k3/2p5/8/8/3P4/5N2/8/4K2R b Kq - 0 1", {"c7c5", "d4c5"},
       "Undoing move 2. d4-c5 \nUndoing move 1... c7-c5 \n"},
      {"cutechess-cli: b2b3, edit", {"b2b3"}, "r3k3/2p5/8/8/3P4/5N2/8/4K2R b Kq - 0 1", {"c7c5", "d4c5"},
       "Undoing move 2. d4-c5 \nUndoing move 1... c7-c5 \n"},
      {"after a double step", {"e2e4"}, "r3k3/2p5/8/8/3P4/5N2/8/4K2R b Kq - 0 1", {"c7c5", "d4c5"},
       "Undoing move 2. d4-c5 \nUndoing move 1... c7-c5 \n"},
      {"White to move", {"e2e4", "e7e5"}, "r3k3/2p5/8/8/3P4/5N2/8/4K2R w Kq - 0 1", {"e1g1", "c7c5"},
       "Undoing move 1... c7-c5 \nUndoing move 1. e1-g1 \n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    ASSERT_TRUE(Play(c.before));
    Edit(pieces);
    // Copied to locals because SetupFen overwrites the same globals with the position to compare
    // against.
    const uint8_t side = board::sideToMove;
    const uint8_t rights = board::castlingRights[0];
    const board::Square ep = board::epSquare[0];
    const board::HashKey signature = board::hashSignature[0];
    ASSERT_TRUE(devtools::SetupFen(c.fen));
    EXPECT_EQ(side, board::sideToMove);
    EXPECT_EQ(rights, board::castlingRights[0]);
    EXPECT_EQ(ep, board::NoEnPassant);
    EXPECT_TRUE(board::SameKey(signature, board::hashSignature[0]));

    // The board now holds the position read from the FEN, so the edit is repeated to make the
    // following moves start from the edited one.
    SetUp();
    ASSERT_TRUE(Play(c.before));
    Edit(pieces);
    shell::engineColor = Black;
    shell::forceMode = true;
    ASSERT_TRUE(Play(c.after));
    io::StartCapture();
    shell::takeBack("2");
    EXPECT_EQ(io::StopCapture(), c.undo);
  }
}

TEST_F(EditTest, LinesOutsideTheLanguageAreIgnored) {
  // No "#" is sent, yet the count below is 0: an edit starts from an empty board, not from the
  // position before it. The lines fail on a lower-case piece letter, an unknown piece, a file past
  // h, a rank past 8, swapped or missing coordinates, or a blank inside.
  EXPECT_EQ(Messages(Edit("ke8\nxe4\nKi1\nK9a\nKe9\nZa1\nK\n\nQ d4\nPe\n.\nKe1\n")),
            "tellusererror Illegal position\n");
  EXPECT_EQ(Pieces(), 0) << "no line before '.' names a piece, and nothing after it is read";
}

// The first piece keeps the square, whichever colour the second has. The message puts the current
// colour's letter before the typed text, so "Qe1" is reported as "WQe1".
TEST_F(EditTest, SecondPieceOnASquareIsRefused) {
  EXPECT_EQ(Messages(Edit("Ke1\nQe1\nc\nRe1\n.\n")),
            "ERROR: wrong square in piece 'WQe1'\nERROR: wrong square in piece 'BRe1'\n"
            "tellusererror Illegal position\n");
  EXPECT_EQ(board::cells[MakeSquare(5, 1)], board::King | White);
  EXPECT_EQ(Pieces(), 1);
}

TEST_F(EditTest, SeventeenthPieceOfAColourIsRefused) {
  std::string input;
  // Two ranks of eight pawns make exactly 16, so the queen is the 17th. Its square d4 is empty,
  // which leaves the piece limit as the only reason to refuse it.
  for (char rank : {'2', '3'}) {
    for (char file = 'a'; file <= 'h'; ++file) input += std::string("P") + file + rank + "\n";
  }
  input += "Qd4\nc\nKe8\n.\n";
  EXPECT_EQ(Messages(Edit(input)), "ERROR: too many pieces in piece 'WQd4'\ntellusererror Illegal position\n");
  EXPECT_EQ(board::pieceCount[White], 16);
  EXPECT_EQ(board::cells[MakeSquare(4, 4)], board::Empty);
  EXPECT_EQ(board::pieceCount[Black], 1) << "the other colour still has room";
}

TEST_F(EditTest, EndOfInputEndsTheEdit) {
  // The last line has neither a newline nor a "." after it and is still read, giving two pieces.
  EXPECT_EQ(Messages(Edit("Ke1\nc\nKe8")), "");
  EXPECT_EQ(Pieces(), 2);
}

// Only the rights whose king and rook stand at home are granted, and the
// signature carries exactly those castling keys.
TEST_F(EditTest, GrantsOnlyTheCastlingRightsThePositionAllows) {
  // The rights are a bit mask: 1 is White's king side, 8 Black's queen side, and 15 all four. In
  // the case with the other colour's rooks, h1 and h8 are occupied but by the wrong side, so the
  // result is 0.
  const struct {
    const char* name;
    const char* input;
    uint8_t rights;
  } cases[] = {
      {"all at home", "Ke1\nRa1\nRh1\nc\nKe8\nRa8\nRh8\n.\n", 15},
      {"king side only", "Ke1\nRh1\nc\nKe8\n.\n", 1},
      {"black queen side", "Ke1\nc\nKe8\nRa8\n.\n", 8},
      {"king away from home", "Kf1\nRa1\nRh1\nc\nKd8\nRa8\nRh8\n.\n", 0},
      {"rook of the other colour", "Ke1\nc\nRh1\nKe8\nc\nRh8\n.\n", 0},
      {"no pieces", ".\n", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Edit(c.input);
    EXPECT_EQ(board::castlingRights[0], c.rights);
    // Rebuilt from nothing: one key per piece, chosen by code and square, then one per granted
    // right. No key for the side to move goes in, as White is to move in all these cases.
    board::HashKey expected;
    for (int colour : {White, Black}) {
      for (int i = 0; i < board::pieceCount[colour]; ++i) {
        const board::PieceEntry& e = board::pieceList[colour][i];
        board::XorKey(expected, eval::GetHashTable(e.code)[e.square]);
      }
    }
    for (uint8_t bit : {1, 2, 4, 8}) {
      if (c.rights & bit) board::XorKey(expected, eval::CastlingKey(bit));
    }
    EXPECT_TRUE(board::SameKey(board::hashSignature[0], expected));
  }
}

TEST_F(EditTest, EditedRightsDecideWhichCastlingsAreGenerated) {
  // The king is home but the h1 rook is not: only the long castling is legal.
  Edit("Ke1\nRa1\nRg1\nc\nKe8\n.\n");
  board::Move* list = nullptr;
  uint8_t count = 0;
  board::GenerateMoves(list, count);
  // Both kinds are counted over the whole list, so a castling generated twice would fail as well
  // as a missing one.
  int kingSide = 0, queenSide = 0;
  for (int i = 0; i < count; ++i) {
    if (list[i].flags & board::CastleKingSide) ++kingSide;
    if (list[i].flags & board::CastleQueenSide) ++queenSide;
  }
  if (count > 0) board::ReleaseMoveList(list);
  EXPECT_EQ(kingSide, 0);
  EXPECT_EQ(queenSide, 1);
}

TEST_F(EditTest, PlacementTextIsChecked) {
  // The cases share one board, cleared only once, so their order matters: the second "WKe1" fails
  // because the first took the square. Three texts succeed, which is the final count. A second
  // white king is accepted, since placing a piece does not judge the position. An unknown colour
  // letter is reported as a wrong piece.
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"WKe1", ""},
      {"BQd8", ""},
      {"WKE2", ""},  // the file letter is taken in either case
      {"WKe1", "ERROR: wrong square in piece 'WKe1'\n"},
      {"WKi1", "ERROR: wrong square in piece 'WKi1'\n"},
      {"WK", "ERROR: wrong square in piece 'WK'\n"},
      {"XKe3", "ERROR: wrong piece in piece 'XKe3'\n"},
      {"WXe3", "ERROR: wrong piece in piece 'WXe3'\n"},
  };
  // The capture only swallows what clearing prints, so that it does not reach the test's own
  // output.
  io::StartCapture();
  board::ClearBoard();
  search::ClearHistory();
  io::StopCapture();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    io::StartCapture();
    shell::placePieceFromText(c.text);
    EXPECT_EQ(io::StopCapture(), c.message);
  }
  EXPECT_EQ(Pieces(), 3);
  EXPECT_EQ(board::cells[MakeSquare(5, 2)], board::King | White);
}

}  // namespace
