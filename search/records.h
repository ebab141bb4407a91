// The search's shared records: principal-variation lines of PathMove
// records and the history counters. The score bounds, the statistics
// counters, the node count and the root ply, which the evaluation and the
// table use as well, are in board/score.h; the search knows them by the
// same names.
#pragma once

#include <cstdint>

#include "board/position.h"
#include "board/score.h"

namespace search {

using board::CountNode;
using board::counters;
using board::CreditNodes;
using board::InfiniteScore;
using board::MateRange;
using board::MateScore;
using board::NodeKind;
using board::SearchCounters;
using board::startPly;

// One move of a line. A first text character "." marks a move the
// quiescence search chose at a depth-0 node.
struct PathMove {
  char text[8];
  board::Move move;
  PathMove* next;
};

// Allocates one record (text empty, next null), counting allocatedPathMoves.
// A failed allocation ends the process with "ERROR: malloc van ptr mislukt".
PathMove* NewPathMove();

// Releases a record and every record behind it, the ones behind first.
// Most lines released in the search are empty, so that case costs no call.
void ReleaseRecords(PathMove* record);
inline void FreeLine(PathMove* record) {
  if (record != nullptr) ReleaseRecords(record);
}

// Releases the line held by a slot and empties the slot.
inline void ClearSlot(PathMove*& slot) {
  FreeLine(slot);
  slot = nullptr;
}

// The history counters in one object, each part known by its own name
// through a reference; `searchRecords = {}` zeroes them.
struct SearchRecords {
  // History counters [side to move][from][to], modulo 65536.
  uint16_t HistoryTable[2][board::SquareTableSize][board::SquareTableSize] = {};
  // Counts the changes to each side's history counters, so that whoever
  // holds order keys computed from them can tell when they are stale. The
  // counters are changed through ClearHistory and AddHistory only, which
  // count.
  uint32_t historyVersion[2] = {0, 0};
};
extern SearchRecords searchRecords;

inline constexpr auto& HistoryTable = searchRecords.HistoryTable;
inline constexpr auto& historyVersion = searchRecords.historyVersion;

void ClearHistory();

// Adds 2^depth modulo 65536 (nothing from depth 16 on).
void AddHistory(uint8_t side, const board::Move& move, int depth);

}  // namespace search
