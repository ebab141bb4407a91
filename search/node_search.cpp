#include "search/node_search.h"

#include <cstring>

#include "base/io.h"
#include "board/attacks.h"
#include "board/make_move.h"
#include "board/move_text.h"
#include "board/movegen.h"
#include "eval/trans_table.h"
#include "search/child_prefetch.h"
#include "search/driver.h"
#include "search/ordering.h"
#include "search/quiesce.h"

namespace search {

namespace {

inline int16_t Negate(int value) { return static_cast<int16_t>(-value); }

// True when the position repeats one since the last pawn move or capture
// (positions before the search root included), or when fifty moves have
// passed without either.
bool IsDraw() {
  const int p = board::ply;
  const int irreversible = board::lastIrreversible[p];
  if (p - irreversible >= 100) return true;
  const board::HashKey& here = board::hashSignature[p];
  for (int q = p - 2; q >= irreversible; q -= 2) {
    if (board::SameKey(board::hashSignature[q], here)) return true;
  }
  return false;
}


// Replaces the slot's line by the single table move.
void SetOneMoveLine(PathMove*& line, const board::Move& move) {
  ClearSlot(line);
  line = NewPathMove();
  line->move = move;
  board::formatMoveText(move, line->text);
}

// The quiescence search marks the first move it leaves in a depth-0 slot
// with a leading "."; the seventh character gives way.
void MarkQuiescenceMove(PathMove* line) {
  if (line == nullptr || line->text[0] == '.') return;
  std::memmove(line->text + 1, line->text, 6);
  line->text[0] = '.';
  line->text[7] = '\0';
}

// Removes the mark again when the move becomes an interior node's refutation.
void UnmarkQuiescenceMove(PathMove* line) {
  if (line->text[0] != '.') return;
  std::memmove(line->text, line->text + 1, 6);
  line->text[6] = ' ';
  line->text[7] = '\0';
}

}  // namespace

// A table move fits the position when its origin holds a piece of the side
// to move and its destination matches what it claims to capture. This keeps
// a move of another position out of MakeMove.
bool IsPlausibleTableMove(const board::Move& move) {
  if (move.from >= board::BoardCells || move.to >= board::BoardCells) return false;
  const uint8_t side = board::sideToMove;
  const board::PieceCode piece = board::cells[move.from];
  if (piece == board::Empty || piece == board::BorderCode || (piece & board::ColourBit) != side) return false;
  const board::PieceCode target = board::cells[move.to];
  if (move.captured != 0) {
    if (target == board::Empty) return (move.flags & board::EnPassant) != 0;
    return target != board::BorderCode && (target & board::ColourBit) != side;
  }
  return target == board::Empty;
}

bool SearchLaterMove(int8_t childDepth, int16_t alpha, int32_t beta, int16_t& best, PathMove*& slot) {
  const int16_t score = Negate(SearchNode(childDepth, Negate(alpha + 1), Negate(alpha), slot));
  if (score <= best) return false;
  best = score < beta ? Negate(SearchNode(childDepth, -InfiniteScore, Negate(score), slot)) : score;
  return true;
}

namespace {

// The table's probe for the node: an entry whose move does not fit the
// position is reported, counted and then treated as no entry (depth -1).
void ProbeNodeTable(eval::TableEntry& entry) {
  entry.depth = -1;
  if (!eval::transpo) return;
  if (!eval::ProbeTable(entry)) {
    entry.depth = -1;
    return;
  }
  if (IsPlausibleTableMove(entry.move)) return;
  char text[8];
  board::formatMoveText(entry.move, text);
  io::Printf("Illegal move: %s\n", text);
  io::Printf("Error (Illegal move): %s\n", text);
  ++counters.illegalTableMoves;
  entry.depth = -1;
}

// Applies a table value of sufficient depth: an exact entry, or a bound
// that closes the window it narrows, ends the node with a one-move line.
// Returns true when the node ends; alpha and beta come back narrowed.
bool TableValueEndsNode(const eval::TableEntry& entry, int8_t depth, int16_t& alpha, int16_t& beta, PathMove*& line) {
  if (!eval::ttValue || entry.depth < 0 || depth > entry.depth) return false;
  if (eval::Keepmethod == eval::KeepBigAll) CreditNodes(entry.nodes);
  if (entry.bound != eval::BoundExact) {
    if (entry.bound == eval::BoundLower && entry.value > alpha) alpha = entry.value;
    if (entry.bound == eval::BoundUpper && entry.value < beta) beta = entry.value;
    if (alpha < beta) return false;
  }
  CountNode(NodeKind::Leaf);
  SetOneMoveLine(line, entry.move);
  return true;
}

// A depth-0 node, or one at the end of the game path, is the quiescence
// search's, which is given what the probe found; the first move it leaves
// in the slot is marked.
int16_t SearchLeaf(int16_t alpha, int16_t beta, PathMove*& line, const eval::TableEntry& entry) {
  eval::TableInfo info;
  info.depth = entry.depth;
  info.value = entry.value;
  info.bound = entry.bound;
  info.nodes = entry.nodes;
  const int16_t value = Quiesce(alpha, beta, line, info);
  MarkQuiescenceMove(line);
  return value;
}

// The score of a node whose generator finds no move: mated at its distance
// from the root, or stalemate.
int16_t NoMoveScore(int distance) {
  const uint8_t side = board::sideToMove;
  return board::IsAttacked(board::kingSquare[side], static_cast<uint8_t>(1 - side))
             ? static_cast<int16_t>(distance - MateScore)
             : 0;
}

// A node's state while its moves are searched: the window, the best score
// and move so far, and the line slot, whose record holds the best move once
// one has been searched.
struct NodeMoves {
  int8_t childDepth;
  int16_t alpha;
  int16_t beta;
  PathMove*& line;
  int16_t best = -InfiniteScore;
  board::Move bestMove{};
  bool firstMove = true;

  // Searches the picker's next move; true on a cut-off.
  bool Search(const board::Move& move, MovePicker::Stage from) {
    return from == MovePicker::Stage::Refutation ? SearchRefutation() : SearchMove(move);
  }

  // A new best move: alpha rises to it unless it cuts off (returns true).
  bool Improved(const board::Move& move) {
    bestMove = move;
    if (best >= beta) return true;
    if (best > alpha) alpha = best;
    return false;
  }

  // The refutation move, the slot's own first move: searched with the full
  // window into the line behind its record, which it keeps.
  bool SearchRefutation() {
    UnmarkQuiescenceMove(line);
    const board::Move move = line->move;
    MakeChildMove(move);
    best = Negate(SearchNode(childDepth, Negate(beta), Negate(alpha), line->next));
    board::UnmakeMove();
    firstMove = false;
    return Improved(move);
  }

  // Any other move: the first move searched gets the full window and a new
  // record in the slot; a later one the null window and, when it beats the
  // best score, the re-search, and its line then replaces the best line.
  bool SearchMove(const board::Move& move) {
    bool improved = true;
    PathMove* child = nullptr;
    MakeChildMove(move);
    if (firstMove) {
      line = NewPathMove();
      best = Negate(SearchNode(childDepth, Negate(beta), Negate(alpha), line->next));
      firstMove = false;
    } else if (SearchLaterMove(childDepth, alpha, beta, best, child)) {
      ClearSlot(line->next);
      line->next = child;
    } else {
      improved = false;
    }
    board::UnmakeMove();
    if (!improved) {
      FreeLine(child);
      return false;
    }
    line->move = move;
    board::formatMoveText(move, line->text);
    return Improved(move);
  }
};

}  // namespace

// Fail-soft principal-variation search of the current position. Order of
// work: draw test, table probe and value, depth 0 (quiescence), then the
// moves of the node's move picker: the refutation move of the slot's line,
// the table move, the generated moves best first. A node at the end of the
// game path is searched as a depth-0 node, because no further move may be
// made there. On return the slot holds the best move followed by the line of
// the child that produced it.
//
// Each node is counted once, as soon as its kind is known: a leaf where it
// ends without a move (a draw, the table's value, no move at all), an
// interior node once its picker has answered the first time (quiescence
// nodes count themselves).
int16_t SearchNode(int8_t depth, int16_t alpha, int16_t beta, PathMove*& line) {
  // A search cut off by its hard deadline unwinds without further work; what
  // it returns is not used.
  if (SearchMustAbort()) return 0;

  const uint32_t startNodes = counters.nodes;
  const int distance = board::ply - startPly;
  // The refutation is tried first unless the table ends the node; its slot
  // is asked for before this node's own probe.
  const uint32_t childBase = ChildSignatureBase();
  const bool haveRefutation = eval::ref && line != nullptr;
  if (haveRefutation) PrefetchChildSlot(childBase, line->move);

  if (IsDraw()) {
    CountNode(NodeKind::Leaf);
    return 0;
  }

  eval::TableEntry entry;
  ProbeNodeTable(entry);
  const int16_t calledAlpha = alpha;
  if (TableValueEndsNode(entry, depth, alpha, beta, line)) return entry.value;
  if (depth <= 0 || board::PathFull()) return SearchLeaf(alpha, beta, line, entry);

  const bool haveTableMove = eval::ttMove && entry.depth >= 0;
  MovePicker picker(haveRefutation ? &line->move : nullptr, haveTableMove ? &entry.move : nullptr, childBase);
  if (!haveRefutation) ClearSlot(line);
  board::Move move;
  bool haveMove = picker.Next(move);
  const bool noMove = picker.stage() == MovePicker::Stage::NoMove;
  CountNode(noMove ? NodeKind::Leaf : NodeKind::Interior);
  if (noMove) return NoMoveScore(distance);
  NodeMoves node{static_cast<int8_t>(depth - 1), alpha, beta, line};
  while (haveMove) {
    if (node.Search(move, picker.stage())) break;
    haveMove = picker.Next(move);
  }
  // No move after a searched one: that move was not legal here (a table move
  // of another position); the node stays counted as interior.
  if (picker.stage() == MovePicker::Stage::NoMove) return NoMoveScore(distance);
  if (picker.stage() == MovePicker::Stage::NoLegalMove) return -MateScore;

  const int16_t best = node.best;
  if ((node.bestMove.flags & board::Capture) == 0) AddHistory(board::sideToMove, node.bestMove, depth);
  const eval::Bound bound =
      best <= calledAlpha ? eval::BoundUpper : (best >= node.beta ? eval::BoundLower : eval::BoundExact);
  // An unwinding search has unfinished scores, which the table must not keep.
  if (eval::transpo && !searchAborted) eval::StoreTable(depth, bound, best, node.bestMove, counters.nodes - startNodes);
  return best;
}

}  // namespace search
