// What the evaluation, the transposition table and the search share about
// scores and the search in progress: the bounds of every score and the mate
// scores, the node and table counters that the evaluation and the table add
// to, and the ply of the search root, from which mate distances and table
// ages are counted.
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

}  // namespace board

// The search's names for them. The counters and the root ply are the
// search's records (defined with them); they are declared here so that the
// evaluation and the table can count and measure without the search's
// header.
namespace search {

using board::InfiniteScore;
using board::MateRange;
using board::MateScore;
using board::SearchCounters;

extern SearchCounters counters;

// The ply of the search root.
extern uint16_t startPly;

}  // namespace search
