#include "shell/position_check.h"

#include "base/io.h"
#include "board/attacks.h"
#include "board/consistency.h"
#include "board/position.h"
#include "shell/command_loop.h"

namespace shell {

namespace {

bool refused = false;

void SayIllegal() {
  io::Print("tellusererror Illegal position\n");
  forceMode = true;
}

}  // namespace

bool SetUpPositionIsLegal() {
  using namespace board;
  int kings[2] = {0, 0};
  // The cells, not the lists: a second king would have overwritten the
  // king square the lists keep.
  for (int rank = 1; rank <= 8; ++rank) {
    for (int file = 1; file <= 8; ++file) {
      const PieceCode code = cells[MakeSquare(file, rank)];
      if ((code & KindBits) == King) ++kings[code & ColourBit];
    }
  }
  if (kings[White] != 1 || kings[Black] != 1) return false;
  // A castling right without its king and rook at home, or an en-passant
  // square without the pawn that passed it, would let a move take a piece
  // that is not there (a FEN can name either).
  if (!PositionIsConsistent()) return false;
  const uint8_t waiting = static_cast<uint8_t>(1 - sideToMove);
  if (IsAttacked(kingSquare[waiting], sideToMove)) return false;
  // A move can uncover at most one line onto the king besides the piece it
  // moves, so no game reaches three checkers.
  ComputeCheckInfo();
  return checkCount <= 2;
}

bool AcceptSetUpPosition() {
  refused = !SetUpPositionIsLegal();
  if (refused) SayIllegal();
  return !refused;
}

bool PositionRefused() { return refused; }

void SetPositionRefused(bool value) { refused = value; }

bool RefuseWhileIllegal() {
  if (!refused) return false;
  SayIllegal();
  return true;
}

}  // namespace shell
