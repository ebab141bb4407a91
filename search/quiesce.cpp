// STUB: replaced by the real quiescence search.
#include "search/quiesce.h"
namespace search {
int16_t Quiesce(int16_t, int16_t, PathMove*&, const eval::TableInfo&) { return 0; }
}  // namespace search
