// The difference table of the check analysis: for a piece standing on
// `from` and a target square, the entry at from - target tells at one look
// the unit step from the target towards the piece, and where the
// king-outward scan of the check analysis would meet such a piece. On the 16-wide board
// with files 1..8 a difference between playing squares names its file and
// rank offsets uniquely, so aligned squares and knight jumps are told apart
// from everything else without looking at the board. Built at compile time.
#pragma once

#include <cstdint>

#include "board/move_tables.h"
#include "board/position.h"

namespace board {

// Differences between playing squares lie within -119..119. The offset is
// the highest square, so that LineRow(target) + from stays inside the row
// for every pair of playing squares: the scans take the row once and index
// it by the piece's square.
constexpr int LineOffset = SquareTableSize - 1;
constexpr int LineTableSize = LineOffset + 120;

// Every array is indexed by from - target + LineOffset.
struct LineTable {
  // The step from the target towards the piece along their line, 0 for a
  // knight jump.
  int8_t step[LineTableSize];
  // The scan order of the check analysis: 2d for diagonal direction d, 2d + 1
  // for orthogonal direction d, 8 + i for knightSteps[i].
  uint8_t order[LineTableSize];
  // The same for a pawn, whose offsets are also the first squares of
  // diagonals: 16 + j for the defending side's pawn capture square j, when
  // the defender has colour 1 - a; indexed by the attacker colour a.
  uint8_t pawnOrder[2][LineTableSize];
};

namespace line_table_detail {

constexpr LineTable BuildLineTable() {
  LineTable table{};
  for (int d = 0; d < 4; ++d) {
    for (int n = 1; n <= 7; ++n) {
      const int diagonal = LineOffset + n * diagonalSteps[d];
      const int straight = LineOffset + n * orthogonalSteps[d];
      table.step[diagonal] = static_cast<int8_t>(diagonalSteps[d]);
      table.order[diagonal] = static_cast<uint8_t>(2 * d);
      table.step[straight] = static_cast<int8_t>(orthogonalSteps[d]);
      table.order[straight] = static_cast<uint8_t>(2 * d + 1);
    }
  }
  for (int i = 0; i < 8; ++i) {
    const int jump = LineOffset + knightSteps[i];
    table.order[jump] = static_cast<uint8_t>(8 + i);
  }
  // A pawn of colour a on `from` takes onto from + its capture step, so it
  // stands at minus that step from the target; the defender (colour 1 - a)
  // finds it at its own capture step j.
  for (int a = 0; a < 2; ++a) {
    for (int j = 0; j < 2; ++j) {
      const int pawn = LineOffset + pawnCaptureSteps[1 - a][j];
      table.pawnOrder[a][pawn] = static_cast<uint8_t>(16 + j);
    }
  }
  return table;
}

}  // namespace line_table_detail

inline constexpr LineTable lineTable = line_table_detail::BuildLineTable();

// The position of a target square in the rows of lineTable: row[from] is the
// entry of a piece on `from`. The target must be a playing square.
inline int LineRow(Square target) { return LineOffset - target; }

}  // namespace board
