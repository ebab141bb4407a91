#include "eval/trans_table.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include <sys/mman.h>

#include "base/engine_flags.h"
#include "base/io.h"
#include "base/settings_values.h"
#include "board/score.h"

namespace eval {

TableState tableState;

namespace {

// One slot: word 0 holds bound kind (bits 0-1), depth (2-6), the age (the
// low 8 bits of the storing search's root ply, bits 7-14) and the
// signature's word 0 above the index bits; word 1 the signature's word 1;
// word 2 value + 16000 (0-14) and the packed move; word 3 the node count.
// The age needs the index bits 7-14, which every table of 2^16 slots or more
// has (no size switch gives fewer); a narrower table keeps only the age bits
// below its index width.
struct Slot {
  uint32_t word[4];
};
static_assert(sizeof(Slot) == 16, "a table slot is four 32-bit words");

}  // namespace

// The two levels of one index side by side: a probe or a store touches one
// cache line, and one request fetches both.
struct alignas(32) Bucket {
  Slot level[2];
};
static_assert(sizeof(Bucket) == 32, "two slots to a bucket");

namespace {

constexpr int DefaultTtBits = 19;

constexpr auto& table = tableState.table;
constexpr auto& tags = tableState.tags;
constexpr auto& tableSlots = tableState.tableSlots;
constexpr auto& ageMask = tableState.ageMask;

// Move packing: square <-> 0..63, flags <-> 0..7, promotion code -> 0..3;
// filled by BuildMovePacking at start-up.
struct MovePacking {
  uint8_t squareIndex[board::SquareTableSize] = {};
  board::Square indexSquare[64] = {};
  uint8_t flagsIndex[256] = {};
  uint8_t indexFlags[8] = {};
  uint8_t promotionIndex[256] = {};
};
MovePacking movePacking;
constexpr auto& squareIndex = movePacking.squareIndex;
constexpr auto& indexSquare = movePacking.indexSquare;
constexpr auto& flagsIndex = movePacking.flagsIndex;
constexpr auto& indexFlags = movePacking.indexFlags;
constexpr auto& promotionIndex = movePacking.promotionIndex;
const board::PieceCode indexPromotion[4] = {board::Knight, board::Bishop, board::Rook, board::Queen};

const char* const keepMethodNames[5] = {"New", "Old", "Deep", "Big1", "BigAll"};

const char* TrueFalse(bool flag) { return flag ? "true" : "false"; }

// The method chosen by the first non-zero keep-method setting in the order
// New, Big1, BigAll, Deep, Old; with none the current method stays.
void ChooseKeepMethod() {
  if (settings::Use_New != 0) {
    Keepmethod = KeepNew;
  } else if (settings::Use_Big1 != 0) {
    Keepmethod = KeepBig1;
  } else if (settings::Use_BigAll != 0) {
    Keepmethod = KeepBigAll;
  } else if (settings::Use_Deep != 0) {
    Keepmethod = KeepDeep;
  } else if (settings::Use_Old != 0) {
    Keepmethod = KeepOld;
  }
}

inline Bound BoundOf(const Slot& slot) { return static_cast<Bound>(slot.word[0] & 3); }

// The tag of signature word 1 (never 0), and of what a slot holds (0 when
// it is empty). A slot that holds the position of (s0, s1) has s1's tag.
inline uint8_t TagOf(uint32_t s1) { return static_cast<uint8_t>(0x80 | (s1 & 0x7F)); }
inline uint8_t TagOf(const Slot& slot) { return BoundOf(slot) == BoundEmpty ? 0 : TagOf(slot.word[1]); }
inline uint32_t DepthOf(const Slot& slot) { return (slot.word[0] >> 2) & 31; }

// True when the slot holds the position of signature (s0, s1): the index
// bits are implied by the slot, so only the bits above them are compared.
inline bool SamePosition(const Slot& slot, uint32_t s0, uint32_t s1, int b) {
  return slot.word[1] == s1 && (slot.word[0] >> b) == (s0 >> b);
}

// An entry is stale when it was stored more than the age limit before the
// current search's root.
inline uint32_t AgeOf(const Slot& slot) { return (slot.word[0] >> 7) & ageMask; }

inline bool IsStale(const Slot& slot) {
  return static_cast<int32_t>(AgeOf(slot)) + ageLimit < static_cast<int32_t>(board::startPly);
}

// The slot of logical index i: first level below 2^b, second level above.
inline Slot& SlotAt(uint32_t i) {
  const uint32_t half = 1u << nrTtBits;
  return i < half ? table[i].level[0] : table[i - half].level[1];
}

// The tag of logical index i.
inline uint8_t& TagAt(uint32_t i) {
  const uint32_t half = 1u << nrTtBits;
  return i < half ? tags[2 * i] : tags[2 * (i - half) + 1];
}

// Every write of a slot goes through here, so that its tag stays its own.
inline void WriteSlot(uint32_t bucket, int level, const Slot& entry) {
  table[bucket].level[level] = entry;
  tags[2 * bucket + level] = TagOf(entry);
}

inline int PlyFromRoot() { return static_cast<int>(board::ply) - static_cast<int>(board::startPly); }

}  // namespace

namespace {

// The table is probed at nearly every node, each time at a random place, so
// with ordinary pages nearly every probe also misses the address cache.
// Large pages (where the system grants them) cover the table with a few
// entries: the block is aligned to the large page and advised as such.
constexpr size_t LargePage = size_t{2} << 20;

constexpr size_t CacheLine = 64;

// The buckets and behind them their tags (two bytes a bucket), in one block.
Bucket* AllocateBuckets(size_t buckets) {
  const size_t bytes = buckets * (sizeof(Bucket) + 2);
  if (bytes >= LargePage) {
    const size_t rounded = (bytes + LargePage - 1) / LargePage * LargePage;
    void* block = std::aligned_alloc(LargePage, rounded);
    if (block != nullptr) {
      madvise(block, rounded, MADV_HUGEPAGE);
      return static_cast<Bucket*>(block);
    }
  }
  // Buckets never straddle a cache line.
  return static_cast<Bucket*>(std::aligned_alloc(CacheLine, (bytes + CacheLine - 1) / CacheLine * CacheLine));
}

}  // namespace

// Releases the table and forgets its size; probes and stores then do nothing.
void ReleaseTranspositionTable() {
  std::free(table);
  table = nullptr;
  tags = nullptr;
  tableSlots = 0;
  prefetchBase = 0;
  prefetchTagBase = 0;
  prefetchMask = 0;
}

void ResetTranspositionTable() {
  ReleaseTranspositionTable();
  tableState = {};
}

// Sets every table setting, prints the settings report and creates an empty
// table of 2^B slots. A request of 0 (none) or below gives the default 19;
// a request above 27 is treated as 27, since wider tables would need sizes
// beyond 32 bits. The old table is reused when its size fits, else released
// before the new one is made, so at most one table exists. Ends the process
// when the memory cannot be had or when fewer than 7 index bits remain.
void InitTranspositionTable() {
  transpo = ref = twoLevelTable = ttValue = ttMove = timeStamp = useFlag = true;
  ageLimit = 720;
  int32_t bits = base::requestedTtBits;
  if (bits <= 0) bits = DefaultTtBits;
  if (bits > MaxTtBits) bits = MaxTtBits;
  nrTtBits = bits;
  ChooseKeepMethod();

  io::Printf("Choosing default transpo %d\n", transpo ? 1 : 0);
  io::Printf("Choosing default ref %d\n", ref ? 1 : 0);
  io::Printf("Choosing default nrTtBits %d\n", nrTtBits);
  io::Printf("Choosing default twoLevelTable %d\n", twoLevelTable ? 1 : 0);
  io::Printf("Choosing default ttValue %d\n", ttValue ? 1 : 0);
  io::Printf("Choosing default ttMove %d\n", ttMove ? 1 : 0);
  io::Printf("Choosing default timeStamp %d\n", timeStamp ? 1 : 0);
  io::Printf("Choosing default useFlag %d\n", useFlag ? 1 : 0);

  io::Print("\nSettings\n");
  io::Print("--------\n");
  io::Printf("Refutation table   : %s\n", TrueFalse(ref));
  io::Printf("Transposition table: %s\n", TrueFalse(transpo));
  if (transpo) {
    io::Printf("\nClearing entries with age %d ply\n", ageLimit + 1);
    io::Printf("Keepmethod   : %s\n",
               Keepmethod >= 0 && Keepmethod < 5 ? keepMethodNames[Keepmethod] : "New");
    io::Printf("TwoLevelTable: %s\n", TrueFalse(twoLevelTable));
    io::Printf("UseTtValue   : %s\n", TrueFalse(ttValue));
    io::Printf("UseTtMove    : %s\n", TrueFalse(ttMove));
    io::Printf("useFlag      : %s\n", TrueFalse(useFlag));
    io::Printf("timeStamp    : %s\n", TrueFalse(timeStamp));
  }

  uint64_t slots = 1ULL << nrTtBits;
  // The report names the entry of five words; the table holds the same
  // fields in four.
  constexpr int ReportedEntryBytes = 20;
  io::Printf("Initializing transposition table (%lu entries * %d)", static_cast<unsigned long>(slots),
             ReportedEntryBytes);
  io::Printf(" --> %lu bytes", static_cast<unsigned long>(slots * ReportedEntryBytes));
  io::Flush();

  if (table == nullptr || tableSlots != slots) {
    ReleaseTranspositionTable();
    table = AllocateBuckets(slots / 2);
    if (table == nullptr) {
      io::Print("ERROR: malloc van ptr mislukt\n");
      io::EndProcess(0);
    }
    tags = reinterpret_cast<uint8_t*>(table + slots / 2);
    tableSlots = slots;
  }
  // Word 0 alone marks a slot empty; the other words are written with it.
  for (uint64_t i = 0; i < slots / 2; ++i) table[i].level[0].word[0] = table[i].level[1].word[0] = 0;
  std::memset(tags, 0, slots);
  io::Print("\n");

  nrTtBits = nrTtBits - 1;
  if (nrTtBits < MinIndexBits) {
    // The index bits would overlap the depth and bound bits of word 0; no
    // probe or store may use such a table.
    ReleaseTranspositionTable();
    io::Printf("\nERROR: nrTtBits must be at least %d.\n", MinIndexBits);
    io::EndProcess(0);
  }
  prefetchBase = reinterpret_cast<uintptr_t>(table);
  prefetchTagBase = reinterpret_cast<uintptr_t>(tags);
  prefetchMask = (1u << nrTtBits) - 1;
  ageMask = nrTtBits >= 15 ? 255u : (1u << (nrTtBits - 7)) - 1;
}

// Fills the index tables used to pack a move into 20 bits and back.
void BuildMovePacking() {
  movePacking = {};
  for (int file = 1; file <= 8; ++file) {
    for (int rank = 1; rank <= 8; ++rank) {
      int index = (file - 1) * 8 + (rank - 1);
      board::Square s = board::MakeSquare(file, rank);
      squareIndex[s] = static_cast<uint8_t>(index);
      indexSquare[index] = s;
    }
  }
  const uint8_t flags[8] = {0,
                            board::DoublePush,
                            board::CastleKingSide,
                            board::CastleQueenSide,
                            board::EnPassant | board::Capture,
                            board::Capture,
                            board::Promotion,
                            board::Promotion | board::Capture};
  for (int i = 0; i < 8; ++i) {
    indexFlags[i] = flags[i];
    flagsIndex[flags[i]] = static_cast<uint8_t>(i);
  }
  for (int colour = 0; colour < 2; ++colour) {
    for (int i = 0; i < 4; ++i) promotionIndex[indexPromotion[i] | colour] = static_cast<uint8_t>(i);
  }
}

namespace {

// Looks the current position up in its first-level slot and, with two
// levels, in its second-level slot; counts the slots read and the hit.
// Returns the slot that holds the position, nullptr on a miss.
inline const Slot* FindSlot() {
  if (table == nullptr) return nullptr;
  const board::HashKey& signature = board::hashSignature[board::ply];
  const uint32_t s0 = signature.word[0], s1 = signature.word[1];
  const int b = nrTtBits;
  const uint32_t mask = (1u << b) - 1;
  const uint32_t i = s0 & mask;

  // The tags answer for the slots whose tag differs from the position's:
  // such a slot is empty (tag 0) or holds another position. Only a slot
  // with the position's tag is read.
  ++board::counters.ttReads;
  const uint8_t tag = TagOf(s1);
  const uint8_t* bucketTags = tags + 2 * i;
  if (bucketTags[0] == 0) return nullptr;
  const Bucket& bucket = table[i];
  if (bucketTags[0] == tag && SamePosition(bucket.level[0], s0, s1, b)) {
    ++board::counters.ttHits;
    return &bucket.level[0];
  }
  if (!twoLevelTable) return nullptr;
  ++board::counters.ttReads;
  if (bucketTags[1] != tag || !SamePosition(bucket.level[1], s0, s1, b)) return nullptr;
  ++board::counters.ttHits;
  return &bucket.level[1];
}

// The stored value at the current distance from the root: a mate-range
// value is kept as the distance from the stored position.
inline int16_t ValueOf(uint32_t word2) {
  int value = static_cast<int>(word2 & 32767) - 16000;
  if (value >= board::MateRange) value -= PlyFromRoot();
  if (value <= -board::MateRange) value += PlyFromRoot();
  return static_cast<int16_t>(value);
}

}  // namespace

// On a hit fills `entry`: a mate-range value is brought to the current
// distance from the root, a promotion gets the side to move's colour and a
// capture the piece now on the target square (the opponent's pawn for en
// passant).
bool ProbeTable(TableEntry& entry) {
  const Slot* slot = FindSlot();
  if (slot == nullptr) return false;
  entry.depth = static_cast<int8_t>(DepthOf(*slot));
  entry.bound = BoundOf(*slot);
  entry.nodes = slot->word[3];
  const uint32_t w2 = slot->word[2];
  entry.value = ValueOf(w2);

  board::Move& move = entry.move;
  move.from = indexSquare[(w2 >> 26) & 63];
  move.to = indexSquare[(w2 >> 20) & 63];
  move.flags = indexFlags[(w2 >> 15) & 7];
  move.promotion = (move.flags & board::Promotion)
                       ? static_cast<board::PieceCode>(indexPromotion[(w2 >> 18) & 3] | board::sideToMove)
                       : board::Empty;
  if (move.flags & board::Capture) {
    move.captured = (move.flags & board::EnPassant) ? static_cast<board::PieceCode>(board::Pawn | (1 - board::sideToMove))
                                                    : board::cells[move.to];
  } else {
    move.captured = board::Empty;
  }
  return true;
}

// The same probe for a caller that wants only the score: the packed move is
// left unread.
bool ProbeTableScore(TableScore& score) {
  const Slot* slot = FindSlot();
  if (slot == nullptr) return false;
  score.depth = static_cast<int8_t>(DepthOf(*slot));
  score.bound = BoundOf(*slot);
  score.nodes = slot->word[3];
  score.value = ValueOf(slot->word[2]);
  return true;
}

// Stores the current position's result under the keep method. A mate-range
// value is first turned from "distance from the root" into "distance from
// this position" (the opposite of the probe's conversion), so that it reads
// back correctly at any depth. Values are kept within the 15 bits of their
// field, so no value can spill into the packed move.
void StoreTable(int depth, Bound bound, int16_t value, const board::Move& move, uint32_t nodes) {
  if (table == nullptr) return;
  const board::HashKey& signature = board::hashSignature[board::ply];
  const uint32_t s0 = signature.word[0], s1 = signature.word[1];
  const int b = nrTtBits;
  const uint32_t mask = (1u << b) - 1;
  const uint32_t i = s0 & mask;

  ++board::counters.ttWrites;
  int v = value;
  if (v >= board::MateRange) v += PlyFromRoot();
  if (v <= -board::MateRange) v -= PlyFromRoot();
  if (v > board::InfiniteScore) v = board::InfiniteScore;
  if (v < -board::InfiniteScore) v = -board::InfiniteScore;
  const uint32_t storedDepth = depth < 0 ? 0u : depth > 31 ? 31u : static_cast<uint32_t>(depth);
  const Bound kind = static_cast<Bound>(bound & 3u);

  Slot entry;
  entry.word[0] = (s0 & ~mask) | ((board::startPly & ageMask) << 7) | (storedDepth << 2) | kind;
  entry.word[1] = s1;
  entry.word[2] = (static_cast<uint32_t>(squareIndex[move.from < board::SquareTableSize ? move.from : 0]) << 26) |
                  (static_cast<uint32_t>(squareIndex[move.to < board::SquareTableSize ? move.to : 0]) << 20) |
                  (static_cast<uint32_t>(promotionIndex[move.promotion]) << 18) |
                  (static_cast<uint32_t>(flagsIndex[move.flags]) << 15) | static_cast<uint32_t>(v + 16000);
  entry.word[3] = nodes;

  Bucket& bucket = table[i];
  Slot& first = bucket.level[0];
  if (BoundOf(first) == BoundEmpty || SamePosition(first, s0, s1, b)) {
    WriteSlot(i, 0, entry);
    return;
  }

  if (twoLevelTable) {
    if (timeStamp && IsStale(first)) {
      WriteSlot(i, 1, first);
      WriteSlot(i, 0, entry);
      return;
    }
    ++board::counters.ttCollisions;
    bool replaceFirst = false;
    switch (Keepmethod) {
      case KeepDeep: replaceFirst = static_cast<uint32_t>(depth < 0 ? 0 : depth) >= DepthOf(first); break;
      case KeepBig1:
      case KeepBigAll: replaceFirst = nodes >= first.word[3]; break;
      default: break;  // New and Old keep the first level.
    }
    if (replaceFirst) {
      WriteSlot(i, 1, first);
      WriteSlot(i, 0, entry);
    } else {
      WriteSlot(i, 1, entry);
    }
    return;
  }

  if (timeStamp && IsStale(first)) {
    WriteSlot(i, 0, entry);
    return;
  }
  ++board::counters.ttCollisions;
  bool overwrite;
  if (useFlag && kind == BoundExact && BoundOf(first) != BoundExact) {
    overwrite = true;
  } else {
    switch (Keepmethod) {
      case KeepOld: overwrite = false; break;
      case KeepDeep: overwrite = static_cast<uint32_t>(depth < 0 ? 0 : depth) >= DepthOf(first); break;
      case KeepBig1:
      case KeepBigAll: overwrite = nodes >= first.word[3]; break;
      default: overwrite = true; break;  // New
    }
  }
  if (overwrite) WriteSlot(i, 0, entry);
}

uint32_t SlotsInUse() {
  if (table == nullptr) return 0;
  return twoLevelTable ? (1u << (nrTtBits + 1)) : (1u << nrTtBits);
}

// Empties the slots in use whose entries are older than the age limit.
void SweepStaleEntries() {
  const uint32_t slots = SlotsInUse();
  for (uint32_t i = 0; i < slots; ++i) {
    Slot& slot = SlotAt(i);
    if (BoundOf(slot) != BoundEmpty && IsStale(slot)) {
      slot.word[0] = 0;
      TagAt(i) = 0;
    }
  }
}

uint32_t CountFilled() {
  const uint32_t slots = SlotsInUse();
  uint32_t filled = 0;
  for (uint32_t i = 0; i < slots; ++i) filled += BoundOf(SlotAt(i)) != BoundEmpty;
  return filled;
}

// The filled share of the slots in use, in percent (0 without a table).
double FillPercentage() {
  const uint32_t slots = SlotsInUse();
  if (slots == 0) return 0.0;
  return static_cast<double>(CountFilled()) * 100.0 / static_cast<double>(slots);
}

// Collisions to expect when `stores` positions fall at random on the slots
// in use: n - c (1 - e^(-n/c)), truncated toward zero.
uint32_t ExpectedCollisions(uint32_t stores) {
  const uint32_t slots = SlotsInUse();
  if (slots == 0) return 0;
  const double n = stores, c = slots;
  const double expected = n - c * (1.0 - std::exp(-n / c));
  if (!(expected > 0.0)) return 0;
  return static_cast<uint32_t>(expected);
}

// The slot's fields in the five-word form: the age, which the table keeps
// in word 0, comes out in word 4 and leaves word 0.
const uint32_t* SlotWords(uint32_t index) {
  static uint32_t words[5];
  if (table == nullptr || index >= tableSlots) return nullptr;
  const Slot& slot = SlotAt(index);
  words[0] = slot.word[0] & ~(ageMask << 7);
  words[1] = slot.word[1];
  words[2] = slot.word[2];
  words[3] = slot.word[3];
  words[4] = AgeOf(slot);
  return words;
}

}  // namespace eval
