// STUB: replaced by the real move text.
#include "shell/move_text.h"
namespace shell {
char pieceLetters[256];
void fillPieceLetters() {}
void formatMoveText(const board::Move&, char out[8]) { for (int i = 0; i < 7; ++i) out[i] = ' '; out[7] = 0; }
}  // namespace shell
