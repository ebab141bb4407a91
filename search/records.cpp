#include "search/records.h"

#include <cstdlib>
#include <cstring>

#include "base/io.h"
#include "board/poison.h"

namespace search {

SearchRecords searchRecords;

namespace {

// Released records wait here for the next request: the search makes and
// drops a line record at most nodes, and the heap costs more than the search
// around it. The counter still counts every record handed out and not yet
// released. The waiting records are held in a stack of pointers outside the
// records, so that in a sanitizer build a waiting record can be marked
// unreadable as a whole (a use after release is caught) while a leak checker
// still sees it as reachable. A record released while the stack is full goes
// back to the heap.
constexpr int MaxWaitingRecords = 8192;
PathMove* waitingRecords[MaxWaitingRecords];
int waitingCount = 0;

}  // namespace

// Hands out an empty record, a released one when one waits, else one from
// the heap; a failed heap allocation ends the process.
PathMove* NewPathMove() {
  PathMove* record;
  if (waitingCount > 0) {
    record = waitingRecords[--waitingCount];
    VORDANE_UNPOISON(record, sizeof(PathMove));
  } else {
    record = static_cast<PathMove*>(std::malloc(sizeof(PathMove)));
    if (record == nullptr) {
      io::Print("ERROR: malloc van ptr mislukt\n");
      io::EndProcess(0);
    }
  }
  std::memset(record->text, 0, sizeof record->text);
  record->move = board::Move{};
  record->next = nullptr;
  ++board::allocatedPathMoves;
  return record;
}

void ReleaseRecords(PathMove* record) {
  // Iterative, the records behind first in effect: a long line must not cost
  // a deep recursion.
  while (record != nullptr) {
    PathMove* next = record->next;
    if (waitingCount < MaxWaitingRecords) {
      VORDANE_POISON(record, sizeof(PathMove));
      waitingRecords[waitingCount++] = record;
    } else {
      std::free(record);
    }
    --board::allocatedPathMoves;
    record = next;
  }
}

void ClearHistory() {
  std::memset(HistoryTable, 0, sizeof HistoryTable);
  ++historyVersion[0];
  ++historyVersion[1];
}

void AddHistory(uint8_t side, const board::Move& move, int depth) {
  if (depth < 0 || depth >= 16) return;  // 2^depth modulo 65536 adds nothing from 16 on
  uint16_t& entry = HistoryTable[side][move.from][move.to];
  entry = static_cast<uint16_t>(entry + (1u << depth));
  ++historyVersion[side & 1];
}

}  // namespace search
