#include "search/records.h"

#include <cstdlib>
#include <cstring>

#include "shell/io.h"

namespace search {

SearchCounters counters;
uint16_t HistoryTable[2][board::SquareTableSize][board::SquareTableSize];
uint16_t startPly;

PathMove* NewPathMove() {
  PathMove* record = static_cast<PathMove*>(std::malloc(sizeof(PathMove)));
  if (record == nullptr) {
    io::Print("ERROR: malloc van ptr mislukt\n");
    io::EndProcess(0);
  }
  std::memset(record->text, 0, sizeof record->text);
  record->move = board::Move{};
  record->next = nullptr;
  ++board::allocatedPathMoves;
  return record;
}

void FreeLine(PathMove* record) {
  // Iterative, the records behind first in effect: a long line must not cost
  // a deep recursion.
  while (record != nullptr) {
    PathMove* next = record->next;
    std::free(record);
    --board::allocatedPathMoves;
    record = next;
  }
}

void ClearHistory() { std::memset(HistoryTable, 0, sizeof HistoryTable); }

void AddHistory(uint8_t side, const board::Move& move, int depth) {
  if (depth < 0 || depth >= 16) return;  // 2^depth modulo 65536 adds nothing from 16 on
  uint16_t& entry = HistoryTable[side][move.from][move.to];
  entry = static_cast<uint16_t>(entry + (1u << depth));
}

}  // namespace search
