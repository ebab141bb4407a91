// STUB: replaced by the real take-back and edit.
#include "shell/edit.h"
namespace shell {
void takeBack(const char*) {}
void editPosition() {}
void placePieceFromText(const char*) {}
}  // namespace shell
