// Legal move generation for the side to move, in a fully determined order:
// piece-list order, then a fixed direction order per piece; in check only the
// evasions (checker captures, blocks, king moves).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "board/attacks.h"
#include "board/move_lists.h"
#include "board/piece_tests.h"
#include "board/position.h"

namespace board {

// A move record as one 64-bit word in the record's memory layout (the byte
// after the flags is padding and is written as 0), so that a generator stores
// a move with a single write instead of one per field.
static_assert(sizeof(Move) == 8 && offsetof(Move, to) == 2 && offsetof(Move, captured) == 4 &&
                  offsetof(Move, promotion) == 5 && offsetof(Move, flags) == 6,
              "the packed move word follows the record's layout");
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the packed move word is little-endian");
inline uint64_t PackMove(Square from, Square to, PieceCode captured, PieceCode promotion, uint8_t flags) {
  return uint64_t{from} | uint64_t{to} << 16 | uint64_t{captured} << 32 | uint64_t{promotion} << 40 |
         uint64_t{flags} << 48;
}

// Appends moves to a generation's room of MoveCapacity records through a
// write position held in a register; it never writes past the room: once
// the room is full, further moves are dropped.
struct MoveWriter {
  Move* next;
  Move* const end;

  explicit MoveWriter(Move* room) : next(room), end(room + MoveCapacity) {}
  void Add(Square from, Square to, PieceCode captured, PieceCode promotion, uint8_t flags) {
    if (next < end) {
      const uint64_t word = PackMove(from, to, captured, promotion, flags);
      std::memcpy(static_cast<void*>(next), &word, sizeof word);
      ++next;
    }
  }
  void Promotions(Square from, Square to, PieceCode captured, uint8_t colour) {
    const uint8_t flags = captured != Empty ? Promotion | Capture : Promotion;
    Add(from, to, captured, static_cast<PieceCode>(Queen | colour), flags);
    Add(from, to, captured, static_cast<PieceCode>(Knight | colour), flags);
    Add(from, to, captured, static_cast<PieceCode>(Rook | colour), flags);
    Add(from, to, captured, static_cast<PieceCode>(Bishop | colour), flags);
  }
};

// The knight and king steps in the order of the step tables, as constants the
// unrolled loops of the generators can fold into their addressing; every
// step from a playing square lands on a cell of the grid, a border cell when
// it leaves the board.
constexpr int16_t knightStepOrder[8] = {33, 31, -31, -33, 18, -14, 14, -18};
constexpr int16_t kingStepOrder[8] = {16, -16, 1, -1, 17, 15, -15, -17};
constexpr int16_t diagonalStepOrder[4] = {17, 15, -15, -17};
constexpr int16_t orthogonalStepOrder[4] = {16, -16, 1, -1};

// True when `code`, known not to be empty, is a piece of colour `o`: the
// border code has its own bit, so one mask test sorts out own pieces and
// border cells alike.
inline bool IsOccupiedBy(PieceCode code, uint8_t o) { return (code & (BorderCode | ColourBit)) == o; }

// For each colour and piece code, whether the code is a piece of that colour
// (empty and border cells are not): one load answers what takes three tests
// of the code, so that only the answer is branched on.
// The second half answers "empty, or a piece of that colour": the cells a
// piece of the other colour may step onto.
struct PieceColourTable {
  bool of[2][256];
  bool emptyOr[2][256];
};
constexpr PieceColourTable MakePieceColourTable() {
  PieceColourTable table{};
  for (int code = 0; code < 256; ++code) {
    const bool piece = (code & KindBits) != 0 && (code & BorderCode) == 0;
    table.of[Black][code] = piece && (code & ColourBit) == Black;
    table.of[White][code] = piece && (code & ColourBit) == White;
    table.emptyOr[Black][code] = code == Empty || table.of[Black][code];
    table.emptyOr[White][code] = code == Empty || table.of[White][code];
  }
  return table;
}
inline constexpr PieceColourTable pieceColourTable = MakePieceColourTable();

// The rows of the table for colour o, read once per generation.
inline const bool* PiecesOf(uint8_t o) { return pieceColourTable.of[o]; }
inline const bool* EmptyOrPiecesOf(uint8_t o) { return pieceColourTable.emptyOr[o]; }

// True when one of the eight cells s + steps[i] answers true in the table
// row `row`, found without a branch per cell.
inline bool AnyStepLandsIn(Square s, const int16_t (&steps)[8], const bool* row) {
  bool any = false;
#pragma GCC unroll 8
  for (int16_t step : steps) any |= row[cells[s + step]];
  return any;
}

// The first cell east (step 1) or west (step -1) of the playing square s
// that is not empty, found with one 8-byte load instead of a walk: the eight
// cells beside s on its row always reach a border column, so the word is
// never 0. Cell s + 1 is the lowest byte of the eastward word, cell s - 1
// the highest of the westward one.
inline Square FirstOccupiedEast(Square s) {
  uint64_t row;
  std::memcpy(&row, cells + s + 1, sizeof row);
  return static_cast<Square>(s + 1 + (__builtin_ctzll(row) >> 3));
}
inline Square FirstOccupiedWest(Square s) {
  uint64_t row;
  std::memcpy(&row, cells + s - 8, sizeof row);
  return static_cast<Square>(s - 1 - (__builtin_clzll(row) >> 3));
}

// The first cell from the playing square q along `step` that is not empty:
// a piece, or the border cell just past the board's edge, whose code has no
// kind bit. Along a rank (a constant step of 1 or -1) one load finds it.
inline Square FirstOccupiedAlong(Square q, int step) {
  if (step == 1) return FirstOccupiedEast(q);
  if (step == -1) return FirstOccupiedWest(q);
  int t = q + step;
  while (cells[t] == Empty) t += step;
  return static_cast<Square>(t);
}

// What every pawn of one generation shares, read once per generation
// instead of once per pawn: the colour, the rank it promotes from and the
// one it double-pushes from, its forward and capture steps (towards the
// h-file first), and the en-passant square.
struct PawnContext {
  uint8_t c;
  uint8_t o;
  int promotionRank;
  int startRank;
  int16_t forward;
  int16_t captureSteps[2];
  Square ep;
  const bool* enemy;  // PiecesOf(o)

  PawnContext()
      : c(sideToMove),
        o(static_cast<uint8_t>(1 - sideToMove)),
        promotionRank(sideToMove == White ? 7 : 2),
        startRank(sideToMove == White ? 2 : 7),
        forward(sideToMove == White ? 16 : -16),
        captureSteps{pawnCaptureSteps[sideToMove][0], pawnCaptureSteps[sideToMove][1]},
        ep(epSquare[ply]),
        enemy(PiecesOf(o)) {}
};

// The captures of the side to move's pawn on s, towards
// the h-file first: en passant onto the en-passant square when the taken
// pawn is in place and the king's rank stays closed, else a capture of an
// enemy piece, as four promotions from the promotion rank. A capture step
// from the last rank lands on a border cell, which is neither empty nor an
// enemy. Shared by both generators and inlined into their piece loops.
__attribute__((always_inline)) inline void AddPawnCaptures(MoveWriter& out, const PawnContext& pc, Square s,
                                                           bool promotes) {
  // Most pawns have nothing to take: one test of both squares, without a
  // branch per square, lets them leave at once.
  const Square a = static_cast<Square>(s + pc.captureSteps[0]);
  const Square b = static_cast<Square>(s + pc.captureSteps[1]);
  if (!(pc.enemy[cells[a]] | pc.enemy[cells[b]] | (a == pc.ep) | (b == pc.ep))) return;
  const int16_t pin = pinDirection[s];
  for (int k = 0; k < 2; ++k) {
    const int16_t step = pc.captureSteps[k];
    if (!PinAllows(pin, step)) continue;
    const Square t = static_cast<Square>(s + step);
    if (t == pc.ep) {
      if (EnPassantVictimInPlace(t) && EnPassantKeepsRankSafe(s, t)) {
        out.Add(s, t, static_cast<PieceCode>(Pawn | pc.o), 0, EnPassant | Capture);
      }
    } else {
      const PieceCode here = cells[t];
      if (pc.enemy[here]) {
        if (promotes) {
          out.Promotions(s, t, here, pc.c);
        } else {
          out.Add(s, t, here, 0, Capture);
        }
      }
    }
  }
}

// Computes the check information, generates every legal move and hands out a
// list of exactly `count` moves (nothing, and `list` untouched, when there are
// none). Counts generationCalls and generatedMoveTotal. The caller releases a
// non-empty list with ReleaseMoveList.
void GenerateMoves(Move*& list, uint8_t& count);

// Sub-generators shared with the capture generator; each appends to `out`.
void GenerateKingMoves(MoveWriter& out, Square k);
void GeneratePawnMoves(MoveWriter& out, Square s);
void GenerateCheckerCaptures(MoveWriter& out, const CheckRecord& checker);
void GenerateBlocks(MoveWriter& out, const CheckRecord& checker);

// Every evasion when the side to move is in check (check information
// current), in generation order; shared by GenerateMoves and GenerateCaptures.
void GenerateEvasions(MoveWriter& out);

// Runs fill(writer) on a generation's room and hands the moves out as a move
// list (see GenerateMoves), counting the call and its moves. The room is a
// released block waiting for reuse when there is one, so that the list needs
// no copy; otherwise `scratch`, copied into a new block. Not re-entered: fill
// never starts another generation.
template <typename Fill>
inline void GenerateList(Move*& list, uint8_t& count, Move (&scratch)[MoveCapacity], Fill&& fill) {
  Move* const block = TakeWaitingMoveBlock();
  Move* const room = block != nullptr ? block : scratch;
  MoveWriter out(room);
  fill(out);
  const uint8_t n = static_cast<uint8_t>(out.next - room);
  count = n;
  ++generationCalls;
  generatedMoveTotal += n;
  if (n == 0) {
    if (block != nullptr) ReturnMoveBlock(block);
    return;
  }
  list = block != nullptr ? HandOutMoveBlock(block, n) : AllocateMoveList(scratch, n);
}

}  // namespace board
