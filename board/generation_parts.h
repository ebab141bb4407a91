// Inline parts shared by the move generator and the capture generator:
// constant step orders, the piece-colour table, the writer of the
// stop-at-first-move mode, the piece loops and the pawn captures. Internal to
// board/: the piece loops inline them.
#pragma once

#include <cstdint>
#include <type_traits>

#include "board/attacks.h"
#include "board/bits.h"
#include "board/move_tables.h"
#include "board/move_writer.h"
#include "board/occupancy.h"
#include "board/piece_tests.h"
#include "board/position.h"

namespace board {

// The king's steps: the orthogonal steps, then the diagonal ones, in the
// order of the step tables. Every step from a playing square (a king's or,
// with knightSteps, a knight's) lands on a cell of the grid, a border cell
// when it leaves the board.
constexpr int16_t kingStepOrder[8] = {orthogonalSteps[0], orthogonalSteps[1], orthogonalSteps[2], orthogonalSteps[3],
                                      diagonalSteps[0],   diagonalSteps[1],   diagonalSteps[2],   diagonalSteps[3]};

// True when `code`, known not to be empty, is a piece of colour `o`: the
// border code has its own bit, so one mask test sorts out own pieces and
// border cells alike.
inline bool IsOccupiedBy(PieceCode code, uint8_t o) { return (code & (BorderCode | ColourBit)) == o; }

// The writer of the stop-at-first-move mode of the generator parts: it keeps
// no move, only whether one was offered. The parts take either writer; with
// this one they may stop as soon as `found` is set, and the piece loops
// leave after the first piece that has a move.
struct MoveProbe {
  bool found = false;
  void Add(Square, Square, PieceCode, PieceCode, uint8_t) { found = true; }
  void Promotions(Square, Square, PieceCode, uint8_t) { found = true; }
};

template <typename Out>
inline constexpr bool IsProbe = std::is_same_v<Out, MoveProbe>;

// True when a probe has found a move; a writer never stops.
template <typename Out>
inline bool FoundMove(const Out& out) {
  if constexpr (IsProbe<Out>) {
    return out.found;
  } else {
    return false;
  }
}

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

// Hands walk(step) the directions a bishop, rook or queen with this code and
// pin may move in, in the generators' order: the diagonal steps 17, 15, -15,
// -17 for a bishop or queen, then the orthogonal ones 16, -16, 1, -1 for a
// rook or queen, each only when the pin allows it. Most sliders are not
// pinned and take every direction without a pin test, each step a constant
// in the inlined walk. A walk that returns true ends the directions (the
// stop-at-first-move mode); a generator's walk returns false.
template <typename Walk>
__attribute__((always_inline)) inline void ForEachSliderDirection(PieceCode code, int16_t pin, Walk&& walk) {
  if (pin == 0) {
    if (code & DiagonalMovers) {
      if (walk(17) || walk(15) || walk(-15) || walk(-17)) return;
    }
    if (code & StraightMovers) {
      if (walk(16) || walk(-16) || walk(1) || walk(-1)) return;
    }
    return;
  }
  // A pinned slider moves along its pin line only: one line, both ways.
  if (code & DiagonalMovers) {
    for (int16_t step : diagonalSteps) {
      if (PinAllows(pin, step) && walk(step)) return;
    }
  }
  if (code & StraightMovers) {
    for (int16_t step : orthogonalSteps) {
      if (PinAllows(pin, step) && walk(step)) return;
    }
  }
}

// Hands one of the side to move's pieces to the part for its kind: pawn(s),
// knight(s) for an unpinned knight (a pinned knight has no move at all),
// slider(s, code, pin), king(s). The kind bits are tested in the order that
// decides a code's kind (see KindOf): pawn, knight, the sliders, then the
// king.
template <typename PawnPart, typename KnightPart, typename SliderPart, typename KingPart>
__attribute__((always_inline)) inline void HandToPart(const PieceEntry& entry, PawnPart&& pawn, KnightPart&& knight,
                                                      SliderPart&& slider, KingPart&& king) {
  const Square s = entry.square;
  const PieceCode code = entry.code;
  if (code & Pawn) {
    pawn(s);
  } else if (code & Knight) {
    if (pinDirection[s] == 0) knight(s);
  } else if (code & (DiagonalMovers | StraightMovers)) {
    slider(s, code, pinDirection[s]);
  } else if (code & King) {
    king(s);
  }
}

// Visits the side to move's pieces in list order, each handed to its part.
// The generators' piece loops, inlined.
template <typename PawnPart, typename KnightPart, typename SliderPart, typename KingPart>
__attribute__((always_inline)) inline void ForEachOwnPiece(PawnPart&& pawn, KnightPart&& knight, SliderPart&& slider,
                                                           KingPart&& king) {
  const PieceEntry* const entries = pieceList[sideToMove];
  const int pieces = pieceCount[sideToMove];
  for (int i = 0; i < pieces; ++i) HandToPart(entries[i], pawn, knight, slider, king);
}

// The same for the pieces whose list indices are set in `listed`, in list
// order.
template <typename PawnPart, typename KnightPart, typename SliderPart, typename KingPart>
__attribute__((always_inline)) inline void ForEachListedPiece(uint32_t listed, PawnPart&& pawn, KnightPart&& knight,
                                                              SliderPart&& slider, KingPart&& king) {
  const PieceEntry* const entries = pieceList[sideToMove];
  for (; listed != 0; listed &= listed - 1) HandToPart(entries[LowestBit32(listed)], pawn, knight, slider, king);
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

// The same for a side known when the code is compiled: every value but the
// en-passant square is a constant, and a loop over the side's pieces keeps
// its registers for the rest.
template <uint8_t C>
struct SidePawnContext {
  static constexpr uint8_t c = C;
  static constexpr uint8_t o = static_cast<uint8_t>(1 - C);
  static constexpr int promotionRank = C == White ? 7 : 2;
  static constexpr int startRank = C == White ? 2 : 7;
  static constexpr int16_t forward = C == White ? 16 : -16;
  static constexpr int16_t captureSteps[2] = {pawnCaptureSteps[C][0], pawnCaptureSteps[C][1]};
  static constexpr const bool* enemy = pieceColourTable.of[o];
  // The squares of the own promotion rank, as occupancy bits.
  static constexpr uint64_t promotionRankBits = C == White ? 0x00FF000000000000ull : 0x000000000000FF00ull;
  Square ep;
  // The pawns that need the general way: pinned, about to promote, or beside
  // the en-passant square's victim. Read once the check information is
  // current, as the pins come from it.
  uint64_t special;

  SidePawnContext() : ep(epSquare[ply]), special(pinnedPieces | promotionRankBits) {
    if (IsPlayingSquare(ep)) {
      special |= BitOf(static_cast<Square>(ep - captureSteps[0])) | BitOf(static_cast<Square>(ep - captureSteps[1]));
    }
  }
};

// The captures of the side to move's pawn on s, towards
// the h-file first: en passant onto the en-passant square when the taken
// pawn is in place and the king's rank stays closed, else a capture of an
// enemy piece, as four promotions from the promotion rank. A capture step
// from the last rank lands on a border cell, which is neither empty nor an
// enemy. Shared by both generators and inlined into their piece loops.
template <typename Out, typename Context>
__attribute__((always_inline)) inline void AddPawnCaptures(Out& out, const Context& pc, Square s, bool promotes) {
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

}  // namespace board
