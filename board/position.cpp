/*
 * Holds the one position and its counters, and builds positions piece by piece. ClearBoard has to
 * run before any placement, because PutPiece appends at the current counts and XORs into the
 * current signature; SetupInitialPosition does not clear the board itself.
 */
#include "board/position.h"

#include <cstring>
#include <initializer_list>

#include "board/consistency.h"
#include "board/increments.h"
#include "board/occupancy.h"

namespace board {

PositionState positionState;

BoardCounters boardCounters;

void ClearBoard() {
  for (int i = 0; i < BoardCells; ++i) cells[i] = BorderCode;
  for (int rank = 1; rank <= 8; ++rank) {
    for (int file = 1; file <= 8; ++file) cells[MakeSquare(file, rank)] = Empty;
  }
  sideToMove = White;
  colourOccupancy[Black] = 0;
  colourOccupancy[White] = 0;
  for (uint64_t& mask : kindOccupancy) mask = 0;
  // Zero counts empty the lists; old pieceList entries stay behind, so readers must stop at
  // pieceCount.
  pieceCount[Black] = 0;
  pieceCount[White] = 0;
  std::memset(listIndex, 0, sizeof listIndex);
  kingSquare[Black] = 0;
  kingSquare[White] = 0;
  pathTop = 0;
  ply = 0;
  epSquare[0] = NoEnPassant;
  castlingRights[0] = 0;
  material[Black] = 0;
  material[White] = 0;
  hashSignature[0] = HashKey{};
  lastIrreversible[0] = 0;
  SumEvalTables();
  lastTo = 0;
  NoteMaterialBaseline();
}

void PutPiece(PieceCode code, Square square) {
  cells[square] = code;
  uint8_t c = code & ColourBit;
  colourOccupancy[c] |= BitOf(square);
  KindMaskOf(code) |= BitOf(square);
  // The count before the increment is the new piece's slot, so a colour's first piece gets index
  // 0. A row has sixteen slots, so the count must be below 16 here.
  uint8_t i = pieceCount[c];
  listIndex[square] = i;
  pieceList[c][i] = PieceEntry{square, code};
  pieceCount[c] = static_cast<uint8_t>(i + 1);
  if (code & King) kingSquare[c] = square;
  material[c] += pieceValue[code];
  const HashKey* row = GetHashTable(code);
  // XOR makes the signature independent of placement order, unlike the lists.
  if (row != nullptr) XorKey(hashSignature[ply], row[square]);
}

void SetupInitialPosition() {
  // The placement order becomes the piece-list order, and with it the order
  // in which the generators visit the pieces.
  static const PieceCode backRank[8] = {Knight, Knight, Bishop, Bishop, Rook, Rook, Queen, King};
  // Pairs with backRank by index: entry 7 puts the king on file 5, for White 5 + 16 + 16 = 37.
  static const int backFile[8] = {2, 7, 3, 6, 1, 8, 4, 5};
  for (uint8_t colour : {White, Black}) {
    int home = colour == White ? 1 : 8;
    int pawnRank = colour == White ? 2 : 7;
    for (int i = 0; i < 8; ++i) {
      PutPiece(static_cast<PieceCode>(backRank[i] | colour), MakeSquare(backFile[i], home));
    }
    for (int file = 1; file <= 8; ++file) {
      PutPiece(static_cast<PieceCode>(Pawn | colour), MakeSquare(file, pawnRank));
    }
  }
  for (uint8_t right : {WhiteKingSideRight, WhiteQueenSideRight, BlackKingSideRight, BlackQueenSideRight}) {
    XorKey(hashSignature[ply], CastlingKey(right));
  }
  // 15 = 1 + 2 + 4 + 8, the same four rights whose keys were just XORed in; mask and signature
  // must agree.
  castlingRights[ply] = 15;
}

void ResetAllocationCounters() {
  allocatedMoveLists = 0;
  allocatedPathMoves = 0;
}

}  // namespace board
