// The search's shared records: principal-variation lines of PathMove
// records, the history counters and the statistics counters.
#pragma once

#include <cstdint>

#include "board/position.h"

namespace search {

constexpr int16_t InfiniteScore = 16000;
constexpr int16_t MateScore = 10000;
constexpr int16_t MateRange = 9900;   // |score| >= 9900 is a mate score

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
};

// The statistics counters and the history counters in one object, each known
// by its own name through a reference; `searchRecords = {}` zeroes them all.
struct SearchRecords {
  SearchCounters counters;
  // History counters [side to move][from][to], modulo 65536.
  uint16_t HistoryTable[2][board::SquareTableSize][board::SquareTableSize] = {};
  // Counts the changes to each side's history counters, so that whoever
  // holds order keys computed from them can tell when they are stale. The
  // counters are changed through ClearHistory and AddHistory only, which
  // count.
  uint32_t historyVersion[2] = {0, 0};
};
extern SearchRecords searchRecords;

inline constexpr auto& counters = searchRecords.counters;
inline constexpr auto& HistoryTable = searchRecords.HistoryTable;
inline constexpr auto& historyVersion = searchRecords.historyVersion;

void ClearHistory();

// Adds 2^depth modulo 65536 (nothing from depth 16 on).
void AddHistory(uint8_t side, const board::Move& move, int depth);

// The ply of the search root.
extern uint16_t startPly;

}  // namespace search
