// What makes a fuzz input fail besides a crash, a hang, a leak or a sanitizer
// report: an internal error line in the engine's output, or a move line that
// names a move the position does not have.
#pragma once

#include <string>

// Watches the engine's output from now on; every offending line ends the run
// at once (trap), in the position it was written in, with the line printed.
void StartOutputChecks();
void StopOutputChecks();

// Splits a fuzz input into a settings file and the command stream: the text
// before the first line "%%" is the settings file, the rest the commands.
// Without such a line there is no settings file and all of it is commands.
// Returns whether a settings part was found.
bool SplitSettings(const std::string& input, std::string& settingsText, std::string& commands);
