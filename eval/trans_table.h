// The transposition table: 2^B slots, two levels per index kept together in
// one bucket, five keep methods, ageing; plus the refutation-table switch.
#pragma once

#include <cstdint>

#include "board/position.h"

namespace eval {

enum KeepMethod : int { KeepNew = 0, KeepOld = 1, KeepDeep = 2, KeepBig1 = 3, KeepBigAll = 4 };

// What an entry's value says of the position's true score. An empty slot has
// BoundEmpty.
enum Bound : uint8_t {
  BoundEmpty = 0,
  BoundExact = 1,  // the value is the score
  BoundUpper = 2,  // the score is at most the value (no move reached alpha)
  BoundLower = 3,  // the score is at least the value (a move reached beta)
};

// Two slots of one index, side by side (defined with the table's code).
struct Bucket;

// The table's on/off switches. Every initialisation turns all seven on and
// nothing in the engine turns one off again: they are test-only switches,
// through which the tests reach the table's other modes (one level, the
// sweep instead of ageing, a search without the table). The settings report
// prints each under the name in the comment.
struct TableSwitches {
  bool probeAndStore = false;         // "transpo": the search probes and stores the table
  bool refutationFirst = false;       // "ref": the search tries the previous iteration's line first
  bool twoLevels = false;             // "twoLevelTable": each index has a second slot
  bool useStoredValue = false;        // "ttValue": a stored value may end a node or bound the evaluation
  bool useStoredMove = false;         // "ttMove": the stored move is searched early
  bool ageOnStore = false;            // "timeStamp": a store replaces stale entries; off, the driver sweeps them
  bool exactReplacesInexact = false;  // "useFlag": one level: an exact result replaces an inexact entry
};

// The table's configuration and working state in one object; each setting
// keeps its own name through a reference to its member. The table memory is
// owned here: ResetTranspositionTable releases it before putting the
// defaults back.
struct TableState {
  TableSwitches switches;
  int32_t nrTtBits = 0;   // after InitTranspositionTable: the number of index bits
  int Keepmethod = KeepNew;
  int32_t ageLimit = 720;
  uint32_t indexMask = 0;  // the index bits of a signature's word 0; 0 without a table
  Bucket* table = nullptr;
  // One tag byte per slot, behind the buckets in the same block: 0 for an
  // empty slot, else 128 plus the low 7 bits of the slot's signature word 1.
  // A probe whose tag matches neither of its bucket's tags cannot find its
  // position there, which the tags, 1/16 of the table's size and so mostly
  // in cache, tell without the bucket's fetch from memory.
  uint8_t* tags = nullptr;
  uint64_t tableSlots = 0;   // 2^B slots allocated, in 2^(B-1) buckets
  uint32_t ageMask = 255;    // the age bits an entry's first word has room for
};
extern TableState tableState;

inline constexpr auto& tableSwitches = tableState.switches;
inline constexpr auto& nrTtBits = tableState.nrTtBits;
inline constexpr auto& Keepmethod = tableState.Keepmethod;
inline constexpr auto& ageLimit = tableState.ageLimit;

// The largest table width accepted; wider requests are treated as this one.
constexpr int32_t MaxTtBits = 27;
// The fewest index bits with which the signature check still works: the low
// 7 bits of an entry's first word hold its depth and bound kind.
constexpr int32_t MinIndexBits = 7;

// What the search knows of the table's entry for the current position: one
// probe's result, handed from the node search to the quiescence search and
// on to the evaluation, which probes itself only when nobody has.
struct TableProbe {
  static constexpr int8_t NotProbed = -2;  // nobody probed yet
  static constexpr int8_t NoEntry = -1;    // probed: no entry, or none to use
  int8_t depth = NotProbed;                // 0..31 for an entry
  Bound bound = BoundEmpty;
  int16_t value = 0;                       // at the current distance from the root
  uint32_t nodes = 0;
  board::Move move;                        // left empty by ProbeTableScore

  bool Found() const { return depth >= 0; }
};

// Sets the settings, reports them and creates the empty table from the
// requested size (base::requestedTtBits), releasing an earlier table.
void InitTranspositionTable();

// Releases the table and forgets its size; probes and stores then do
// nothing (process end, tests).
void ReleaseTranspositionTable();

// Releases the table and puts every setting back to a fresh process's.
void ResetTranspositionTable();

// Fills the square, move-flags and promotion index tables of move packing.
void BuildMovePacking();

// The bucket of a signature: the low nrTtBits bits of its word 0, the only
// word the index uses (0 without a table).
inline uint32_t TableIndex(uint32_t signatureWord0) { return signatureWord0 & tableState.indexMask; }

// Where a bucket and its two tags lie from the starts of their arrays.
constexpr uintptr_t BucketBytes = 32;
constexpr uintptr_t TagsPerBucket = 2;

// Asks the processor to fetch an address into the cache. Computed as an
// integer: without a table it is 0, which a prefetch may name harmlessly (it
// never faults). On x86-64 the instruction is written out: GCC 12 silently
// dropped __builtin_prefetch at the end of a move's making.
inline void PrefetchAddress(uintptr_t address) {
#if defined(__x86_64__)
  asm volatile("prefetcht0 (%0)" : : "r"(address));
#else
  __builtin_prefetch(reinterpret_cast<const void*>(address));
#endif
}

// Asks for the bucket of the position whose signature word 0 is given, so
// that its probe, which follows at nearly every node, finds it in cache
// instead of waiting for memory. Both levels of an index share one 32-byte
// bucket inside one cache line, so one request covers every slot a probe may
// read; a second asks for the bucket's tags, which most probes read alone.
// Changes nothing a program can observe.
inline void PrefetchForSignature(uint32_t signatureWord0) {
  const uintptr_t index = TableIndex(signatureWord0);
  PrefetchAddress(reinterpret_cast<uintptr_t>(tableState.tags) + index * TagsPerBucket);
  PrefetchAddress(reinterpret_cast<uintptr_t>(tableState.table) + index * BucketBytes);
}

// Probes the current position (hashSignature[ply]); counts ttReads and
// ttHits. On a hit fills `probe` and returns true; on a miss sets its depth
// to NoEntry.
bool ProbeTable(TableProbe& probe);

// The same probe for a caller that needs no move (the evaluation): the same
// slots read, the same counts, the move left unread.
bool ProbeTableScore(TableProbe& probe);

// Stores the current position's result; counts ttWrites and ttCollisions.
void StoreTable(int depth, Bound bound, int16_t value, const board::Move& move, uint32_t nodes);

// Empties every slot in use whose entry is older than the age limit.
void SweepStaleEntries();

// Table statistics over the slots in use.
uint32_t CountFilled();
double FillPercentage();
uint32_t ExpectedCollisions(uint32_t stores);

// The number of slots in use: 2^(b+1) with two levels, 2^b without.
uint32_t SlotsInUse();

// Test access only; the engine never calls it. One slot's fields in the
// report's five-word form: word 0 with bound, depth and the signature bits,
// words 1 to 3, and the age as word 4. Index i below 2^b is the first level
// of index i, i + 2^b its second level; `exists` is false when there is no
// table or the index is outside it.
struct SlotImage {
  bool exists = false;
  uint32_t word[5] = {};
};
SlotImage SlotImageForTest(uint32_t index);

}  // namespace eval
