#include "search/ordering.h"

#include <algorithm>

#include "board/attacks.h"
#include "board/bits.h"
#include "board/movegen.h"
#include "search/child_prefetch.h"
#include "search/records.h"

namespace search {

namespace {

// The bits of a move's word (board/bits.h) that hold its victim (bits 32-39)
// and promotion piece (40-47): masked out of the word, they already stand
// where the key wants them.
using board::MoveWord;
using board::StoreMoveWord;

// The ordering as one number: a move comes before another exactly when its
// key is larger. From the top: the recapture bit; promotion and victim codes
// (left at 0 for a recapture, so that two recaptures are told apart by the
// attacker only); the moving piece's code inverted, so the cheaper piece
// ranks higher; the history counter. Sifting computes each move's key once
// per comparison level instead of evaluating the rules pairwise. The key is
// taken from the move's word with one load.
inline uint64_t OrderKey(uint64_t word, board::Square recapture, const uint16_t* history) {
  const uint32_t low = static_cast<uint32_t>(word);
  const uint32_t from = low & 0xFFFFu;
  const uint32_t to = low >> 16;
  // Recaptures are common in the quiescence lists, so the choice is a select
  // of two values at hand (a conditional move), not a branch that would
  // often be mispredicted: the recapture bit alone, or the victim and
  // promotion bits left where the word holds them.
  const uint64_t high = to == recapture ? uint64_t{1} << 48 : word & 0xFFFF00000000u;
  const uint32_t mover = (static_cast<uint32_t>(board::cells[from]) << 16) ^ 0xFF0000u;
  return high | mover | history[from * board::SquareTableSize + to];
}

inline uint64_t OrderKey(const board::Move& m, board::Square recapture, const uint16_t* history) {
  return OrderKey(MoveWord(m), recapture, history);
}

inline const uint16_t* SideHistory() { return &HistoryTable[board::sideToMove][0][0]; }

}  // namespace

// Decides by the first rule that separates the two moves: the square the
// opponent's last move landed on, then the promotion piece, then the victim,
// then the cheaper moving piece, then history. Raw piece codes are compared;
// all moves of one list belong to one side, so the colour bit never decides.
bool MoveBefore(const board::Move& a, const board::Move& b) {
  const uint16_t* history = SideHistory();
  return OrderKey(a, board::lastTo, history) > OrderKey(b, board::lastTo, history);
}

namespace {

// The heap of moves the sift below runs on, each move's key computed at
// each comparison (the lazy selection sifts an array of keys instead, with
// SiftDownKeys).
class MoveSlots {
 public:
  explicit MoveSlots(board::Move* list) : list_(list), recapture_(board::lastTo), history_(SideHistory()) {}
  uint64_t Load(int i) const { return MoveWord(list_[i]); }
  void Store(int i, uint64_t word) const { StoreMoveWord(list_[i], word); }
  uint64_t Key(uint64_t word) const { return OrderKey(word, recapture_, history_); }

 private:
  board::Move* list_;
  board::Square recapture_;
  const uint16_t* history_;
};

// The sift-down of the heaps of moves (SiftDownMove and the root sort). With
// FirstOnTop the move that comes first rises to the top of the heap (a
// selection takes it from there); without, the move that comes last does (the
// root sort exchanges it with the end and so builds the order from the back).
// On a tie between the children the left one is taken, and a child rises only
// when it strictly precedes, which keeps both orders reproducible.
template <bool FirstOnTop, class Slots>
void SiftDown(const Slots& slots, int start, int end) {
  const auto precedes = [](uint64_t a, uint64_t b) { return FirstOnTop ? a > b : a < b; };
  const uint64_t x = slots.Load(start);
  const uint64_t xKey = slots.Key(x);
  int pos = start;
  int child = 2 * pos + 1;
  // Levels with two children: the right child is taken only when it strictly
  // precedes the left, chosen by a select since either is as likely.
  while (child < end) {
    const uint64_t left = slots.Load(child);
    const uint64_t right = slots.Load(child + 1);
    const uint64_t leftKey = slots.Key(left);
    const uint64_t rightKey = slots.Key(right);
    const bool takeRight = precedes(rightKey, leftKey);
    const uint64_t childKey = takeRight ? rightKey : leftKey;
    const uint64_t childWord = takeRight ? right : left;
    if (!precedes(childKey, xKey)) break;
    slots.Store(pos, childWord);
    pos = child + takeRight;
    child = 2 * pos + 1;
  }
  // A last level with only a left child.
  if (child == end) {
    const uint64_t left = slots.Load(child);
    if (precedes(slots.Key(left), xKey)) {
      slots.Store(pos, left);
      pos = child;
    }
  }
  slots.Store(pos, x);
}

// The same sift with the first-coming entry on top, on an array of keys
// computed beforehand (the key above a list index in the low byte), and
// without a branch on the comparisons: the walk always follows the entries
// the sift would move up, the larger child at each level (the left one on a
// tie), down to the bottom of the heap, and the entry sifted stops rising
// with the first child that does not strictly precede it; from there on
// only the walk goes on, and every store puts that entry back where it
// stays. The order of the moves is thus exactly that of SiftDown, whether or
// not the part below is still a heap (recomputed keys may break it). Whole
// words are compared: a word exceeds another's with its low byte filled in
// exactly when its key exceeds the other's key.
// Kept out of line, as are the heap's build and the recomputation of keys,
// so that what remains of Take is small enough to be inlined where the
// searches take their moves.
__attribute__((noinline)) void SiftDownKeys(uint64_t* keys, int start, int end) {
  const uint64_t x = keys[start];
  const uint64_t xTop = x | 0xFF;
  int64_t pos = start;
  int64_t node = start;
  int64_t child = 2 * node + 1;
  // All ones while the entry still rises, then 0.
  uint64_t rising = ~uint64_t{0};
  while (child < end) {
    const uint64_t left = keys[child], right = keys[child + 1];
    const bool takeRight = right > (left | 0xFF);
    const uint64_t next = takeRight ? right : left;
    rising &= -static_cast<uint64_t>(next > xTop);
    keys[pos] = x ^ ((next ^ x) & rising);
    node = child + takeRight;
    pos += (node - pos) & static_cast<int64_t>(rising);
    child = 2 * node + 1;
  }
  // A last level with only a left child.
  if (child == end) {
    const uint64_t left = keys[child];
    rising &= -static_cast<uint64_t>(left > xTop);
    keys[pos] = x ^ ((left ^ x) & rising);
    pos += (child - pos) & static_cast<int64_t>(rising);
  }
  keys[pos] = x;
}

}  // namespace

// Moves list[start] down the heap list[start..end] until neither child comes
// before it.
void SiftDownMove(board::Move* list, int start, int end) { SiftDown<true>(MoveSlots(list), start, end); }

// Sifts every inner index but the top; the first selection sifts index 0 and
// so completes the heap. Lists of fewer than four moves need nothing here.
void BuildMoveHeap(board::Move* list, int count) {
  for (int k = count / 2 - 1; k >= 1; --k) SiftDownMove(list, k, count - 1);
}

// Heap sort of the root list, first-coming move at index 0. The procedure is
// fixed so that equal moves always end in the same order.
void SortRootMoves(board::Move* list, int count) {
  const MoveSlots slots(list);
  for (int k = count / 2 - 1; k >= 1; --k) SiftDown<false>(slots, k, count - 1);
  for (int i = count - 1; i >= 1; --i) {
    SiftDown<false>(slots, 0, i);
    const board::Move top = list[0];
    list[0] = list[i];
    list[i] = top;
  }
}

namespace {

// The heap positions of a list (fewer than 256) in preorder: a node before
// its subtrees, a left subtree before the right. The relative order of two
// positions does not depend on how many others exist, so one numbering of
// the nine-level tree over positions 0..510 serves every list. rankLow[i]
// is PreorderPlaces less the place of position i in that order (so it falls
// as the place rises), position[r] the position at place r.
constexpr int PreorderPlaces = 511;
struct PreorderTable {
  uint16_t rankLow[PreorderPlaces];
  uint8_t position[PreorderPlaces];
};
constexpr PreorderTable BuildPreorderTable() {
  PreorderTable table{};
  int stack[16] = {0};
  int depth = 1, next = 0;
  while (depth > 0) {
    const int i = stack[--depth];
    table.rankLow[i] = static_cast<uint16_t>(PreorderPlaces - next);
    table.position[next] = static_cast<uint8_t>(i & 0xFF);
    ++next;
    // The right child goes on the stack first, so the left one comes out first.
    if (2 * i + 2 < PreorderPlaces) stack[depth++] = 2 * i + 2;
    if (2 * i + 1 < PreorderPlaces) stack[depth++] = 2 * i + 1;
  }
  return table;
}
inline constexpr PreorderTable preorder = BuildPreorderTable();
static_assert(board::MoveCapacity <= 256 && 2 * 256 - 1 == PreorderPlaces, "every heap position has a place");

// The ranking of the first-move search as one number: the order key above
// nine bits that rise for earlier places in preorder, so that the greatest
// number is the best key and, among equal keys, the first in preorder. The
// key takes at most 49 bits.
inline uint64_t FirstMoveRank(uint64_t key, int position) {
  return key << 9 | preorder.rankLow[position];
}

inline int PositionOfRank(uint64_t rank) {
  return preorder.position[PreorderPlaces - static_cast<int>(rank & 511)];
}

}  // namespace

// The key of a move takes at most 49 bits, so it moves up by a byte and the
// low byte holds the move's list index. The same pass finds the move the
// built heap would have on top (the best key, the first in preorder among
// equals) and, when asked, the one ranked next, by maxima rather than by
// branches on comparisons of keys, which go either way.
template <bool FindRunnerUp>
void MoveSelector::FindFirst(const board::Move* list, int count) {
  const board::Square recapture = board::lastTo;
  const uint16_t* history = SideHistory();
  // A real move's rank is never 0, so 0 stands for "no move yet".
  uint64_t best = 0, second = 0;
  for (int k = 0; k < count; ++k) {
    const uint64_t key = OrderKey(list[k], recapture, history);
    keys_[k] = key << 8 | static_cast<uint64_t>(k);
    const uint64_t rank = FirstMoveRank(key, k);
    if constexpr (FindRunnerUp) second = std::max(second, std::min(best, rank));
    best = std::max(best, rank);
  }
  first_ = static_cast<uint8_t>(PositionOfRank(best));
  runnerUp_ = static_cast<uint8_t>(second != 0 ? PositionOfRank(second) : first_);
}

void MoveSelector::Begin(const board::Move* list, int count, RunnerUp runnerUp) {
  list_ = list;
  count_ = count;
  left_ = count > 0 ? count : 0;
  stage_ = Stage::Keys;
  first_ = 0;
  runnerUp_ = 0;
  side_ = board::sideToMove;
  historyVersion_ = historyVersion[board::sideToMove & 1];
  if (count <= 0) return;
  if (runnerUp == RunnerUp::Wanted) {
    FindFirst<true>(list, count);
  } else {
    FindFirst<false>(list, count);
  }
}

// The heap as it stands after the first move was taken from it: built and
// sifted with the keys the first move was chosen by, then its last entry
// moved to the top.
__attribute__((noinline)) void MoveSelector::BuildAfterFirst() {
  const int last = count_ - 1;
  for (int k = count_ / 2 - 1; k >= 1; --k) SiftDownKeys(keys_, k, last);
  SiftDownKeys(keys_, 0, last);
  keys_[0] = keys_[last];
  stage_ = Stage::Heap;
}

// Keys of the moves in heap positions 0..last, from the current counters.
__attribute__((noinline)) void MoveSelector::ComputeKeys(int last) {
  const board::Square recapture = board::lastTo;
  const uint16_t* history = SideHistory();
  for (int k = 0; k <= last; ++k) {
    const uint64_t index = keys_[k] & IndexMask;
    keys_[k] = OrderKey(list_[index], recapture, history) << 8 | index;
  }
}

const board::Move& MoveSelector::Take(int last) {
  if (stage_ != Stage::Heap) {
    if (stage_ == Stage::Keys) {
      stage_ = Stage::FirstTaken;
      return list_[first_];
    }
    BuildAfterFirst();
  }
  const uint32_t version = historyVersion[side_ & 1];
  if (__builtin_expect(version != historyVersion_, 0)) {
    historyVersion_ = version;
    ComputeKeys(last);
  }
  if (last > 0) SiftDownKeys(keys_, 0, last);
  return At(0);
}

MovePicker::MovePicker(const board::Move* refutation, const board::Move* tableMove, uint32_t childBase)
    : haveRefutation_(refutation != nullptr), childBase_(childBase) {
  if (haveRefutation_) refutation_ = *refutation;
  const bool tableMoveIsRefutation = tableMove != nullptr && haveRefutation_ && board::SameMove(*tableMove, refutation_);
  if (tableMove != nullptr && !tableMoveIsRefutation) {
    haveTableMove_ = true;
    tableMove_ = *tableMove;
    // The table move comes right after the refutation: its slot is asked
    // for while the refutation's search runs.
    if (haveRefutation_) PrefetchChildSlot(childBase_, tableMove_);
  }
}

// Generates the moves and starts their selection; false when there is
// nothing to select from, with the stage saying why.
bool MovePicker::StartGenerated() {
  board::GenerateMoves(list_, count_);
  if (count_ == 0) {
    stage_ = Stage::NoMove;
    return false;
  }
  if (board::checkCount != 0 && board::HasNoLegalMove()) {
    stage_ = Stage::NoLegalMove;
    return false;
  }
  selector_.Begin(list_, count_);
  return true;
}

// Each stage hands out its move or falls through to the next: the stage
// recorded is the one the move came from, and the next call goes on from it.
bool MovePicker::Next(board::Move& move) {
  switch (stage_) {
    case Stage::Start:
      stage_ = Stage::Refutation;
      if (haveRefutation_) {
        move = refutation_;
        return true;
      }
      [[fallthrough]];
    case Stage::Refutation:
      stage_ = Stage::TableMove;
      if (haveTableMove_) {
        move = tableMove_;
        return true;
      }
      [[fallthrough]];
    case Stage::TableMove:
      if (!StartGenerated()) return false;
      stage_ = Stage::Generated;
      [[fallthrough]];
    case Stage::Generated:
      while (selector_.Next(move)) {
        // The slots of the moves likely to come next are asked for now.
        const int left = selector_.Left();
        if (left >= 1) PrefetchChildSlot(childBase_, selector_.Candidate(1));
        if (left >= 2) PrefetchChildSlot(childBase_, selector_.Candidate(2));
        if (!HandedOutBefore(move)) return true;
      }
      stage_ = Stage::Exhausted;
      return false;
    default:
      return false;
  }
}

}  // namespace search
