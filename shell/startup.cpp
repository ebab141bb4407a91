// STUB: replaced by the real start-up.
#include "shell/startup.h"
#include "shell/command_loop.h"
namespace shell {
const char* const VersionText = "1.27wb dev";
int32_t requestedTtBits = 0;
bool acceptMemoryCommand = true;
int HashSwitchBits(const char*) { return -1; }
int HashSizeBits(int) { return -1; }
void ReadHashSwitches(int, char**) {}
void PrintBanner() {}
void initialise() {}
void printAllocationCounters() {}
int RunEngine(int, char**) { runCommandLoop(); return 0; }
}  // namespace shell
