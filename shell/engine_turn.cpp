// STUB: replaced by the real engine turn.
#include "shell/engine_turn.h"
namespace shell {
int32_t resignCounter, futileOfferCount;
bool drawOffered, futilePosition;
bool engineTurn() { return false; }
}  // namespace shell
