// What makes a fuzz input fail besides a crash, a hang, a leak or a sanitizer
// report: an internal error line in the engine's output, or a move line that
// names a move the position does not have.
#pragma once

#include <string>

// Watches the engine's output from now on; every offending line ends the run
// at once (trap), in the position it was written in, with the line printed.
void StartOutputChecks();
void StopOutputChecks();

// Follows the interface's side as well, for input fed with `end` as the
// fed interface hangs up: what the engine has read and what still waits. An
// input then also fails when
// - a line is not read as one line (its tail read as a line of its own, or
//   two lines read as one);
// - the engine searches on with input waiting that ends the search (a quit
//   or a result anywhere, the end of input, in analysis any line but ".",
//   in play a "?" as the next line): a thinking line of a second iteration
//   is written while such input has waited since the search began, when the
//   search must have looked at the input by the end of its first;
// - a move line is written while a quit or a result waits, after the input
//   has ended, or after a result was read and before the next go or new.
void StartInterfaceChecks(const std::string& commands, bool endsAfterLastLine);

// Splits a fuzz input into a settings file and the command stream: the text
// before the first line "%%" is the settings file, the rest the commands.
// Without such a line there is no settings file and all of it is commands.
// Returns whether a settings part was found.
bool SplitSettings(const std::string& input, std::string& settingsText, std::string& commands);
