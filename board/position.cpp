#include "board/position.h"

#include <cstdlib>
#include <cstring>

#include "board/poison.h"
#include "eval/eval_tables.h"
#include "eval/hash_keys.h"
#include "search/records.h"
#include "shell/io.h"

namespace board {

PieceCode cells[BoardCells];
PieceEntry pieceList[2][16];
uint8_t pieceCount[2];
uint8_t listIndex[SquareTableSize];
Square kingSquare[2];
uint8_t sideToMove = White;
int32_t material[2];
int16_t positionScore[2];
int32_t captureBias = 1;

Move pathMove[PathCapacity];
char pathText[PathCapacity][8];
uint8_t castlingRights[PathCapacity + 1];
HashKey hashSignature[PathCapacity + 1];
uint16_t lastIrreversible[PathCapacity + 1];
Square epSquare[PathCapacity + 1];
uint16_t ply;
uint16_t pathTop;
Square lastTo;

uint16_t allocatedMoveLists;
uint16_t allocatedPathMoves;
uint32_t generationCalls;
uint32_t generatedMoveTotal;

void ClearBoard() {
  for (int i = 0; i < BoardCells; ++i) cells[i] = BorderCode;
  for (int rank = 1; rank <= 8; ++rank) {
    for (int file = 1; file <= 8; ++file) cells[MakeSquare(file, rank)] = Empty;
  }
  sideToMove = White;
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
  eval::SumEvalTables();
  search::ClearHistory();
  lastTo = 0;
}

void PutPiece(PieceCode code, Square square) {
  cells[square] = code;
  uint8_t c = code & ColourBit;
  uint8_t i = pieceCount[c];
  listIndex[square] = i;
  pieceList[c][i] = PieceEntry{square, code};
  pieceCount[c] = static_cast<uint8_t>(i + 1);
  if (code & King) kingSquare[c] = square;
  material[c] += eval::pieceValue[code];
  const HashKey* row = eval::GetHashTable(code);
  if (row != nullptr) XorKey(hashSignature[ply], row[square]);
}

void SetupInitialPosition() {
  // The placement order becomes the piece-list order, and with it the order
  // in which the generators visit the pieces.
  static const PieceCode backRank[8] = {Knight, Knight, Bishop, Bishop, Rook, Rook, Queen, King};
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
    XorKey(hashSignature[ply], eval::CastlingKey(right));
  }
  castlingRights[ply] = 15;
}

void ResetAllocationCounters() {
  allocatedMoveLists = 0;
  allocatedPathMoves = 0;
}

namespace {

// Released move lists are kept for the next request instead of going back to
// the heap: the search hands out and releases a list at nearly every node,
// and a list never outlives the node that asked for it, so a handful of
// blocks serve the whole search. Every block has room for a full generation,
// so any block serves any request. The waiting blocks are held in a stack of
// pointers outside the blocks, so that a block can be marked unreadable as a
// whole while it waits (and a leak checker still sees it as reachable). A
// block released while the stack is full goes back to the heap.
constexpr size_t MoveBlockBytes = sizeof(Move) * MoveCapacity;
constexpr int MaxWaitingBlocks = 2 * PathCapacity;
Move* waitingBlocks[MaxWaitingBlocks];
int waitingCount = 0;

}  // namespace

// Hands out a block holding a copy of the `count` moves. Only the first
// `count` entries belong to the caller; in a sanitizer build the rest of the
// block, and every block while it waits for reuse, is marked unreadable so
// that a read past the list or after its release is still caught. The heap
// is asked only when no released block is waiting, and its failure ends the
// process as before.
Move* AllocateMoveList(const Move* moves, uint8_t count) {
  Move* list;
  if (waitingCount > 0) {
    list = waitingBlocks[--waitingCount];
    VORDANE_UNPOISON(list, MoveBlockBytes);
  } else {
    list = static_cast<Move*>(std::malloc(MoveBlockBytes));
    if (list == nullptr) {
      io::Print("ERROR: malloc van ptr mislukt\n");
      io::EndProcess(0);
    }
  }
  std::memcpy(list, moves, sizeof(Move) * count);
  VORDANE_POISON(list + count, MoveBlockBytes - sizeof(Move) * count);
  ++allocatedMoveLists;
  return list;
}

// Keeps the block for the next request (or returns it to the heap when
// enough are waiting); the counter drops exactly as when every block went
// back to the heap.
void ReleaseMoveList(Move* list) {
  --allocatedMoveLists;
  if (list == nullptr) return;  // like releasing a null pointer to the heap
  if (waitingCount < MaxWaitingBlocks) {
    VORDANE_POISON(list, MoveBlockBytes);
    waitingBlocks[waitingCount++] = list;
  } else {
    VORDANE_UNPOISON(list, MoveBlockBytes);
    std::free(list);
  }
}

}  // namespace board
