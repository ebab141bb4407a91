#include "search/ordering.h"

#include "search/records.h"

namespace search {

// Decides by the first rule that separates the two moves: the square the
// opponent's last move landed on, then the promotion piece, then the victim,
// then the cheaper moving piece, then history. Raw piece codes are compared;
// all moves of one list belong to one side, so the colour bit never decides.
bool MoveBefore(const board::Move& a, const board::Move& b) {
  const board::Square recapture = board::lastTo;
  const bool aRecaptures = a.to == recapture;
  const bool bRecaptures = b.to == recapture;
  if (aRecaptures != bRecaptures) return aRecaptures;
  if (!aRecaptures) {
    // Two recaptures on the same square are told apart by the attacker only.
    if (a.promotion != b.promotion) return a.promotion > b.promotion;
    if (a.captured != b.captured) return a.captured > b.captured;
  }
  const board::PieceCode aPiece = board::cells[a.from];
  const board::PieceCode bPiece = board::cells[b.from];
  if (aPiece != bPiece) return aPiece < bPiece;
  const uint8_t side = board::sideToMove;
  return HistoryTable[side][a.from][a.to] > HistoryTable[side][b.from][b.to];
}

// Moves list[start] down the heap list[start..end] until neither child comes
// before it. On a tie between the children the left one is taken, which
// keeps the selection order reproducible.
void SiftDownMove(board::Move* list, int start, int end) {
  const board::Move x = list[start];
  int pos = start;
  for (;;) {
    int child = 2 * pos + 1;
    if (child > end) break;
    if (child < end && MoveBefore(list[child + 1], list[child])) ++child;
    if (!MoveBefore(list[child], x)) break;
    list[pos] = list[child];
    pos = child;
  }
  list[pos] = x;
}

// Sifts every inner index but the top; the first selection sifts index 0 and
// so completes the heap. Lists of fewer than four moves need nothing here.
void BuildMoveHeap(board::Move* list, int count) {
  for (int k = count / 2 - 1; k >= 1; --k) SiftDownMove(list, k, count - 1);
}

namespace {

// The sift-down of the root sort: its heap keeps the move that comes last at
// the top, so that exchanging the top with the end builds the order from the
// back.
void SiftDownLast(board::Move* list, int start, int end) {
  const board::Move x = list[start];
  int pos = start;
  for (;;) {
    int child = 2 * pos + 1;
    if (child > end) break;
    if (child < end && MoveBefore(list[child], list[child + 1])) ++child;
    if (!MoveBefore(x, list[child])) break;
    list[pos] = list[child];
    pos = child;
  }
  list[pos] = x;
}

}  // namespace

// Heap sort of the root list, first-coming move at index 0. The procedure is
// fixed so that equal moves always end in the same order.
void SortRootMoves(board::Move* list, int count) {
  for (int k = count / 2 - 1; k >= 1; --k) SiftDownLast(list, k, count - 1);
  for (int i = count - 1; i >= 1; --i) {
    SiftDownLast(list, 0, i);
    const board::Move top = list[0];
    list[0] = list[i];
    list[i] = top;
  }
}

}  // namespace search
