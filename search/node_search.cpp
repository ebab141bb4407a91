// STUB: replaced by the real node search.
#include "search/node_search.h"
namespace search {
int16_t SearchNode(int8_t, int16_t, int16_t, PathMove*&) { return 0; }
}  // namespace search
