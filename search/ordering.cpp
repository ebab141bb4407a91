#include "search/ordering.h"

#include "search/records.h"

namespace search {

namespace {

// The ordering as one number: a move comes before another exactly when its
// key is larger. From the top: the recapture bit; promotion and victim codes
// (left at 0 for a recapture, so that two recaptures are told apart by the
// attacker only); the moving piece's code inverted, so the cheaper piece
// ranks higher; the history counter. Sifting computes each move's key once
// per comparison level instead of evaluating the rules pairwise.
inline uint64_t OrderKey(const board::Move& m, board::Square recapture, const uint16_t (*history)[board::SquareTableSize]) {
  uint64_t key = m.to == recapture
                     ? (uint64_t{1} << 48)
                     : (static_cast<uint64_t>(m.promotion) << 40) | (static_cast<uint64_t>(m.captured) << 32);
  key |= static_cast<uint64_t>(255 - board::cells[m.from]) << 16;
  key |= history[m.from][m.to];
  return key;
}

}  // namespace

// Decides by the first rule that separates the two moves: the square the
// opponent's last move landed on, then the promotion piece, then the victim,
// then the cheaper moving piece, then history. Raw piece codes are compared;
// all moves of one list belong to one side, so the colour bit never decides.
bool MoveBefore(const board::Move& a, const board::Move& b) {
  const auto* history = HistoryTable[board::sideToMove];
  return OrderKey(a, board::lastTo, history) > OrderKey(b, board::lastTo, history);
}

namespace {

// The sift-down shared by the lazy selection and the root sort. With
// FirstOnTop the move that comes first rises to the top of the heap (the
// selection takes it from there); without, the move that comes last does (the
// root sort exchanges it with the end and so builds the order from the back).
// On a tie between the children the left one is taken, and a child rises only
// when it strictly precedes, which keeps both orders reproducible.
template <bool FirstOnTop>
void SiftDown(board::Move* list, int start, int end) {
  const board::Square recapture = board::lastTo;
  const auto* history = HistoryTable[board::sideToMove];
  const auto precedes = [](uint64_t a, uint64_t b) { return FirstOnTop ? a > b : a < b; };
  const board::Move x = list[start];
  const uint64_t xKey = OrderKey(x, recapture, history);
  int pos = start;
  for (;;) {
    int child = 2 * pos + 1;
    if (child > end) break;
    uint64_t childKey = OrderKey(list[child], recapture, history);
    if (child < end) {
      const uint64_t rightKey = OrderKey(list[child + 1], recapture, history);
      if (precedes(rightKey, childKey)) {
        ++child;
        childKey = rightKey;
      }
    }
    if (!precedes(childKey, xKey)) break;
    list[pos] = list[child];
    pos = child;
  }
  list[pos] = x;
}

}  // namespace

// Moves list[start] down the heap list[start..end] until neither child comes
// before it.
void SiftDownMove(board::Move* list, int start, int end) { SiftDown<true>(list, start, end); }

// Sifts every inner index but the top; the first selection sifts index 0 and
// so completes the heap. Lists of fewer than four moves need nothing here.
void BuildMoveHeap(board::Move* list, int count) {
  for (int k = count / 2 - 1; k >= 1; --k) SiftDownMove(list, k, count - 1);
}

// Heap sort of the root list, first-coming move at index 0. The procedure is
// fixed so that equal moves always end in the same order.
void SortRootMoves(board::Move* list, int count) {
  for (int k = count / 2 - 1; k >= 1; --k) SiftDown<false>(list, k, count - 1);
  for (int i = count - 1; i >= 1; --i) {
    SiftDown<false>(list, 0, i);
    const board::Move top = list[0];
    list[0] = list[i];
    list[i] = top;
  }
}

}  // namespace search
