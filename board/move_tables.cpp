#include "board/move_tables.h"

#include <cstring>
#include <initializer_list>

namespace board {

MoveTables moveTables;

namespace {

// A square counts as on the board when its cell of the cleared board holds 0.
// Every index reached from a playing square by one step stays inside the
// 192-cell grid, so the bound test only guards against a corrupted argument.
bool OnBoard(int s) { return s >= 0 && s < BoardCells && cells[s] == Empty; }

// Fills one direction's ray list of square s: s + step, s + 2 step, ... while
// on the board. A ray holds at most 7 squares, so the row keeps a 0 at its end.
void BuildRay(Square* row, int s, int step) {
  int n = 0;
  for (int t = s + step; OnBoard(t) && n < RayRoom - 1; t += step) row[n++] = static_cast<Square>(t);
}

}  // namespace

// Builds the five derived tables from the cleared board (see the header). The
// order of the knight targets and the rays follows the step tables, which is
// the order every generator visits them in.
void BuildMoveTables() {
  moveTables = {};

  for (int file = 1; file <= 8; ++file) {
    for (int rank = 1; rank <= 8; ++rank) {
      const int s = MakeSquare(file, rank);
      if (!OnBoard(s)) continue;  // the board was not cleared: leave the square empty

      int n = 0;
      for (int16_t step : knightSteps) {
        if (OnBoard(s + step)) knightTargets[s][n++] = static_cast<Square>(s + step);
      }
      for (int d = 0; d < 4; ++d) BuildRay(diagonalRays[s][d], s, diagonalSteps[d]);
      for (int d = 0; d < 4; ++d) BuildRay(orthogonalRays[s][d], s, orthogonalSteps[d]);

      // Entry 0 is the square ahead even on the far rank, where it is a
      // border cell; entry 1 exists only from the start rank.
      pawnPushTargets[White][s][0] = static_cast<Square>(s + 16);
      pawnPushTargets[White][s][1] = rank == 2 ? static_cast<Square>(s + 32) : 0;
      pawnPushTargets[Black][s][0] = static_cast<Square>(s - 16);
      pawnPushTargets[Black][s][1] = rank == 7 ? static_cast<Square>(s - 32) : 0;

      for (uint8_t colour : {Black, White}) {
        if ((colour == White && rank == 8) || (colour == Black && rank == 1)) continue;
        for (int k = 0; k < 2; ++k) {
          int t = s + pawnCaptureSteps[colour][k];
          pawnCaptureTargets[colour][s][k] = OnBoard(t) ? static_cast<Square>(t) : 0;
        }
      }
    }
  }
}

}  // namespace board
