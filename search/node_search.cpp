#include "search/node_search.h"

#include "search/driver.h"

#include <cstring>

#include "board/attacks.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "eval/trans_table.h"
#include "search/child_prefetch.h"
#include "search/driver.h"
#include "search/ordering.h"
#include "search/quiesce.h"
#include "shell/io.h"
#include "shell/move_text.h"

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
  shell::formatMoveText(move, line->text);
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

// Fail-soft principal-variation search of the current position. Order of
// work: draw test, table probe and value, depth 0 (quiescence), refutation
// move of the slot's line, table move, then the generated moves taken lazily
// from a heap. A node at the end of the game path is searched as a depth-0
// node, because no further move may be made there. On return the slot holds
// the best move followed by the line of the child that produced it.
int16_t SearchNode(int8_t depth, int16_t alpha, int16_t beta, PathMove*& line) {
  // A search cut off by its hard deadline unwinds without further work; what
  // it returns is not used.
  if (SearchMustAbort()) return 0;

  const uint32_t startNodes = counters.nodes;
  const int distance = board::ply - startPly;
  // The refutation is tried first unless the table ends the node; its slot
  // is asked for before this node's own probe.
  const uint32_t childBase = ChildSignatureBase();
  if (eval::ref && line != nullptr) PrefetchChildSlot(childBase, line->move);

  if (IsDraw()) {
    ++counters.nodes;
    ++counters.leafNodes;
    return 0;
  }

  eval::TableEntry entry;
  entry.depth = -1;
  if (eval::transpo) {
    if (eval::ProbeTable(entry)) {
      if (!IsPlausibleTableMove(entry.move)) {
        char text[8];
        shell::formatMoveText(entry.move, text);
        io::Printf("Illegal move: %s\n", text);
        io::Printf("Error (Illegal move): %s\n", text);
        ++counters.illegalTableMoves;
        entry.depth = -1;
      }
    } else {
      entry.depth = -1;
    }
  }

  const int16_t calledAlpha = alpha;
  if (eval::ttValue && entry.depth >= 0 && depth <= entry.depth) {
    if (eval::Keepmethod == eval::KeepBigAll) {
      counters.nodes += entry.nodes;
      counters.creditedNodes += entry.nodes;
    }
    bool ends = entry.bound == eval::BoundExact;
    if (!ends) {
      if (entry.bound == eval::BoundLower && entry.value > alpha) alpha = entry.value;
      if (entry.bound == eval::BoundUpper && entry.value < beta) beta = entry.value;
      ends = alpha >= beta;
    }
    if (ends) {
      ++counters.nodes;
      ++counters.leafNodes;
      SetOneMoveLine(line, entry.move);
      return entry.value;
    }
  }

  if (depth <= 0 || board::PathFull()) {
    eval::TableInfo info;
    info.depth = entry.depth;
    info.value = entry.value;
    info.bound = entry.bound;
    info.nodes = entry.nodes;
    const int16_t value = Quiesce(alpha, beta, line, info);
    MarkQuiescenceMove(line);
    return value;
  }

  ++counters.nodes;
  ++counters.interiorNodes;

  // The table move is searched right after the refutation: its slot is
  // asked for while the refutation's search runs.
  if (eval::ttMove && entry.depth >= 0 && eval::ref && line != nullptr) PrefetchChildSlot(childBase, entry.move);

  const int8_t childDepth = static_cast<int8_t>(depth - 1);
  bool firstMove = true;
  int16_t best = -InfiniteScore;
  board::Move bestMove;
  board::Move* list = nullptr;
  uint8_t count = 0;

  bool haveRefutation = false;
  board::Move refutation;
  if (eval::ref && line != nullptr) {
    UnmarkQuiescenceMove(line);
    haveRefutation = true;
    refutation = line->move;
    board::MakeSearchMove(refutation);
    best = Negate(SearchNode(childDepth, Negate(beta), Negate(alpha), line->next));
    board::UnmakeMove();
    bestMove = refutation;
    firstMove = false;
    if (best >= beta) goto done;
    if (best > alpha) alpha = best;
  } else {
    ClearSlot(line);
  }

  {
    bool haveTableMove = false;
    const board::Move tableMove = entry.move;
    if (eval::ttMove && entry.depth >= 0 && !(haveRefutation && board::SameMove(tableMove, refutation))) {
      haveTableMove = true;
      if (firstMove) {
        line = NewPathMove();
        board::MakeSearchMove(tableMove);
        best = Negate(SearchNode(childDepth, Negate(beta), Negate(alpha), line->next));
        board::UnmakeMove();
        bestMove = tableMove;
        line->move = tableMove;
        shell::formatMoveText(tableMove, line->text);
        firstMove = false;
        if (best >= beta) goto done;
        if (best > alpha) alpha = best;
      } else {
        PathMove* child = nullptr;
        bool improved = false;
        board::MakeSearchMove(tableMove);
        const int16_t score = Negate(SearchNode(childDepth, Negate(alpha + 1), Negate(alpha), child));
        if (score > best) {
          improved = true;
          ClearSlot(line->next);
          line->next = child;
          best = score < beta ? Negate(SearchNode(childDepth, -InfiniteScore, Negate(score), line->next)) : score;
        }
        board::UnmakeMove();
        if (improved) {
          line->move = tableMove;
          shell::formatMoveText(tableMove, line->text);
          bestMove = tableMove;
          if (best >= beta) goto done;
          if (best > alpha) alpha = best;
        } else {
          FreeLine(child);
        }
      }
    }

    board::GenerateMoves(list, count);
    if (count == 0) {
      ++counters.leafNodes;
      --counters.interiorNodes;
      const uint8_t side = board::sideToMove;
      return board::IsAttacked(board::kingSquare[side], static_cast<uint8_t>(1 - side))
                 ? static_cast<int16_t>(distance - MateScore)
                 : 0;
    }
    if (board::checkCount != 0 && board::HasNoLegalMove()) {
      board::ReleaseMoveList(list);
      return -MateScore;
    }

    MoveSelector selector(list, count);
    for (int i = count - 1; i >= 0; --i) {
      const board::Move move = selector.Take(i);
      // The slots of the moves likely to come next are asked for now.
      if (i >= 1) PrefetchChildSlot(childBase, selector.Candidate(1));
      if (i >= 2) PrefetchChildSlot(childBase, selector.Candidate(2));
      const bool searchedAlready = (haveRefutation && board::SameMove(move, refutation)) ||
                                   (haveTableMove && board::SameMove(move, tableMove));
      if (!searchedAlready) {
        bool improved = false;
        PathMove* child = nullptr;
        board::MakeSearchMove(move);
        if (firstMove) {
          line = NewPathMove();
          best = Negate(SearchNode(childDepth, Negate(beta), Negate(alpha), line->next));
          firstMove = false;
          improved = true;
        } else {
          const int16_t score = Negate(SearchNode(childDepth, Negate(alpha + 1), Negate(alpha), child));
          if (score > best) {
            improved = true;
            ClearSlot(line->next);
            line->next = child;
            child = nullptr;
            best = score < beta ? Negate(SearchNode(childDepth, -InfiniteScore, Negate(score), line->next)) : score;
          }
        }
        board::UnmakeMove();
        if (improved) {
          line->move = move;
          shell::formatMoveText(move, line->text);
          bestMove = move;
          if (best >= beta) break;
          if (best > alpha) alpha = best;
        } else {
          FreeLine(child);
        }
      }
      selector.Drop(i);
    }
  }

done:
  if (list != nullptr) board::ReleaseMoveList(list);
  if ((bestMove.flags & board::Capture) == 0) AddHistory(board::sideToMove, bestMove, depth);
  {
    const eval::Bound bound =
        best <= calledAlpha ? eval::BoundUpper : (best >= beta ? eval::BoundLower : eval::BoundExact);
    // An unwinding search has unfinished scores, which the table must not keep.
    if (eval::transpo && !searchAborted) eval::StoreTable(depth, bound, best, bestMove, counters.nodes - startNodes);
  }
  return best;
}

}  // namespace search
