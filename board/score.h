// What the evaluation, the transposition table and the search share about
// scores and the search in progress: the bounds of every score and the mate
// scores, the node and table counters that the evaluation, the table and the
// search add to, and the ply of the search root, from which mate distances
// and table ages are counted. They live here, below the evaluation, because
// the evaluation and the table use them as well as the search.
#pragma once

#include <cstdint>

namespace board {

constexpr int16_t InfiniteScore = 16000;
constexpr int16_t MateScore = 10000;
constexpr int16_t MateRange = 9900;   // |score| >= 9900 is a mate score

struct SearchCounters {
  uint32_t nodes = 0;
  uint32_t interiorNodes = 0;
  uint32_t leafNodes = 0;
  uint32_t quiesNodes = 0;
  uint32_t creditedNodes = 0;
  uint32_t ttReads = 0;
  uint32_t ttHits = 0;
  uint32_t ttWrites = 0;
  uint32_t ttCollisions = 0;
  uint32_t illegalTableMoves = 0;
  // The deepest ply a quiescence node stood at (the selective depth).
  uint32_t deepestPly = 0;
};

// The counters of the search in progress; the driver resets them when a
// search begins.
inline SearchCounters counters;

// The ply of the search root.
inline uint16_t startPly = 0;

// The kinds of node the statistics tell apart. Every node the search visits
// is counted once, through CountNode, in the total and in its kind's count.
enum class NodeKind : uint8_t {
  Interior,            // a node that searches its moves (the root once per iteration)
  Leaf,                // a node that ends without searching a move
  QuiescenceInterior,  // a quiescence node that searches its captures
};

inline void CountNode(NodeKind kind) {
  ++counters.nodes;
  if (kind == NodeKind::Leaf) {
    ++counters.leafNodes;
    return;
  }
  ++counters.interiorNodes;
  if (kind == NodeKind::QuiescenceInterior) ++counters.quiesNodes;
}

// Adds the nodes a table entry or a stored evaluation stands for, which were
// searched once before, to the total; the driver takes them off again at the
// end of the search, so that the total says how many were searched.
inline void CreditNodes(uint32_t nodes) {
  counters.nodes += nodes;
  counters.creditedNodes += nodes;
}

}  // namespace board
