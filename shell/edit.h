// Take-back (undo, remove) and the position edit sub-language.
#pragma once

namespace shell {

void takeBack(const char* argument);
void editPosition();
void placePieceFromText(const char* text);

}  // namespace shell
