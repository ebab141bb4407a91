// The two arguments a person types by hand: --help and --version. Each prints
// one short text instead of the banner and ends the process.
#pragma once

namespace shell {

enum class InfoRequest { None, Help, Version };

// The first of --help and --version among the arguments the hash switches
// leave to be examined (the argument after a -hash-N switch is skipped, as
// always), or None.
InfoRequest FindInfoRequest(int argc, char** argv);

// The usage with the switches and a pointer to the manual page.
void PrintUsage();

// One line: the program and its version.
void PrintVersion();

}  // namespace shell
