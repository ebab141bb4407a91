// The occupied squares of each colour and of each kind as 64-bit masks (bit
// (rank - 1) * 8 + file - 1), kept beside the board by PutPiece, MakeMove and
// UnmakeMove, and the compile-time tables that read lines through them: the
// squares of each ray, the squares between two aligned squares, and which
// squares a piece of each kind could take on from where it stands. A walk
// square by square along a line ends at a branch that is taken at an
// unforeseeable step; a mask finds the first piece, or that there is none,
// with one bit scan.
#pragma once

#include <cstdint>

#include "board/bits.h"
#include "board/move_tables.h"
#include "board/position.h"

namespace board {

// Both colours' pieces.
inline uint64_t OccupiedSquares() { return colourOccupancy[0] | colourOccupancy[1]; }

// The eight directions, numbered in the generators' order: the diagonal
// steps, then the orthogonal ones.
inline constexpr int16_t directionSteps[8] = {diagonalSteps[0],   diagonalSteps[1],   diagonalSteps[2],
                                              diagonalSteps[3],   orthogonalSteps[0], orthogonalSteps[1],
                                              orthogonalSteps[2], orthogonalSteps[3]};

// The bit of a square: 0 for a cell that is not a playing square.
constexpr uint64_t SquareBitOf(int s) {
  if (!IsPlayingSquare(s)) return 0;
  return uint64_t{1} << (((s >> 4) - 2) * 8 + (s & 15) - 1);
}

// The capture classes of the candidate test, one per way a code's piece
// takes as the generators dispatch it (pawn, knight, slider, king, in that
// order of the kind bits): no piece, Black pawn, White pawn, knight, bishop,
// rook, queen, king.
enum CaptureClass : uint8_t {
  NoTaker,
  BlackPawnTaker,
  WhitePawnTaker,
  KnightTaker,
  BishopTaker,
  RookTaker,
  QueenTaker,
  KingTaker
};

struct OccupancyTables {
  uint64_t bitOf[BoardCells];      // SquareBitOf
  uint8_t indexOf[BoardCells];     // the bit's number, 0 off the playing squares
  Square squareOf[64];             // the square of a bit number
  uint64_t ray[64][8];             // the squares from a square to the edge, by direction
  uint8_t directionOf[35];         // the direction number of a line step, at step + 17
  uint8_t captureClass[256];       // by piece code
  // The squares a piece of each class could take on from its square when
  // nothing stood in the way; every square for a pawn on the rank it
  // promotes from, whose promotion pushes are in the capture list too.
  uint64_t captureReach[8][64];
  // The squares a pawn of each colour takes onto the square from: none off
  // the board, and no promotion-rank exception.
  uint64_t pawnTakers[2][64];
  // The slot of a code's kind in kindOccupancy: KindIndex, or NoKindSlot for
  // a code without a kind bit.
  uint8_t kindSlot[256];
};

constexpr int NoKindSlot = 6;

constexpr OccupancyTables BuildOccupancyTables() {
  OccupancyTables t{};
  for (int s = 0; s < BoardCells; ++s) t.bitOf[s] = SquareBitOf(s);
  for (int s = 0; s < BoardCells; ++s) {
    if (t.bitOf[s] == 0) continue;
    const int bit = LowestBit(t.bitOf[s]);
    t.indexOf[s] = static_cast<uint8_t>(bit);
    t.squareOf[bit] = static_cast<Square>(s);
    for (int d = 0; d < 8; ++d) {
      for (int q = s + directionSteps[d]; SquareBitOf(q) != 0; q += directionSteps[d]) t.ray[bit][d] |= SquareBitOf(q);
    }
  }
  for (int d = 0; d < 8; ++d) t.directionOf[directionSteps[d] + 17] = static_cast<uint8_t>(d);
  for (int code = 0; code < 256; ++code) {
    if (code & BorderCode) continue;  // stays NoTaker
    uint8_t k = NoTaker;
    if (code & Pawn) {
      k = (code & ColourBit) == White ? WhitePawnTaker : BlackPawnTaker;
    } else if (code & Knight) {
      k = KnightTaker;
    } else if (code & (Bishop | Rook | Queen)) {
      const bool diagonal = (code & (Bishop | Queen)) != 0, straight = (code & (Rook | Queen)) != 0;
      k = diagonal && straight ? QueenTaker : (diagonal ? BishopTaker : RookTaker);
    } else if (code & King) {
      k = KingTaker;
    }
    t.captureClass[code] = k;
  }
  for (int bit = 0; bit < 64; ++bit) {
    const int s = t.squareOf[bit];
    const int rank = (s >> 4) - 1;
    t.captureReach[WhitePawnTaker][bit] = rank == 7 ? ~uint64_t{0}
                                                    : SquareBitOf(s + pawnCaptureSteps[White][0]) |
                                                          SquareBitOf(s + pawnCaptureSteps[White][1]);
    t.captureReach[BlackPawnTaker][bit] = rank == 2 ? ~uint64_t{0}
                                                    : SquareBitOf(s + pawnCaptureSteps[Black][0]) |
                                                          SquareBitOf(s + pawnCaptureSteps[Black][1]);
    for (int16_t step : knightSteps) t.captureReach[KnightTaker][bit] |= SquareBitOf(s + step);
    for (int d = 0; d < 8; ++d) t.captureReach[KingTaker][bit] |= SquareBitOf(s + directionSteps[d]);
    for (int d = 0; d < 4; ++d) {
      t.captureReach[BishopTaker][bit] |= t.ray[bit][d];
      t.captureReach[RookTaker][bit] |= t.ray[bit][d + 4];
    }
    t.captureReach[QueenTaker][bit] = t.captureReach[BishopTaker][bit] | t.captureReach[RookTaker][bit];
    for (int a = 0; a < 2; ++a) {
      for (int j = 0; j < 2; ++j) t.pawnTakers[a][bit] |= SquareBitOf(s - pawnCaptureSteps[a][j]);
    }
  }
  for (int code = 0; code < 256; ++code) {
    t.kindSlot[code] = static_cast<uint8_t>(KindIndex(static_cast<PieceCode>(code)) < 0 ? NoKindSlot : KindIndex(static_cast<PieceCode>(code)));
  }
  return t;
}

inline constexpr OccupancyTables occupancyTables = BuildOccupancyTables();

inline uint64_t BitOf(Square s) { return occupancyTables.bitOf[s]; }

// The kind mask a piece code's square belongs to.
inline uint64_t& KindMaskOf(PieceCode code) { return kindOccupancy[occupancyTables.kindSlot[code]]; }

// The pieces of colour c of one kind (a single kind bit), and its sliders
// along diagonals and along ranks and files.
inline uint64_t PiecesOfKind(uint8_t c, PieceCode kind) {
  return kindOccupancy[KindIndex(kind)] & colourOccupancy[c];
}
inline uint64_t DiagonalSliders(uint8_t c) {
  return (kindOccupancy[KindIndex(Bishop)] | kindOccupancy[KindIndex(Queen)]) & colourOccupancy[c];
}
inline uint64_t StraightSliders(uint8_t c) {
  return (kindOccupancy[KindIndex(Rook)] | kindOccupancy[KindIndex(Queen)]) & colourOccupancy[c];
}

// The squares from the playing square s to the edge along direction d.
inline uint64_t RayFrom(Square s, int d) { return occupancyTables.ray[occupancyTables.indexOf[s]][d]; }

// The direction number of a line step (one of directionSteps); a constant
// step folds to a constant.
inline int DirectionOf(int step) { return occupancyTables.directionOf[step + 17]; }

// The squares strictly between the playing squares a and b, where b lies
// from a along the line step `step`.
inline uint64_t SquaresBetween(Square a, Square b, int step) {
  const int d = DirectionOf(step);
  return RayFrom(a, d) ^ RayFrom(b, d) ^ BitOf(b);
}

// The bit of the nearest piece among `pieces`, the occupied squares of one
// ray in direction d, or 0 when there is none; found without a branch.
inline uint64_t NearestOnRay(uint64_t pieces, int d) {
  if (directionSteps[d] > 0) return pieces & (0 - pieces);
  return (uint64_t{1} << HighestBit(pieces | 1)) & pieces;
}

// True when the piece `code` on s could take on one of `targets` as far as
// its kind and square tell (lines taken as open, pins ignored).
inline bool MayTakeOn(PieceCode code, Square s, uint64_t targets) {
  return (occupancyTables.captureReach[occupancyTables.captureClass[code]][occupancyTables.indexOf[s]] & targets) != 0;
}

}  // namespace board
