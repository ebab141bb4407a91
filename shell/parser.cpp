// STUB: replaced by the real opponent-move parser.
#include "shell/parser.h"
namespace shell {
void parseOpponentMove(const char*) {}
}  // namespace shell
