// The one door each way: every input line comes through ReadLine, every byte
// of output through Print/Printf, and every end of the process through
// EndProcess. Tests and fuzzers feed, capture and intercept them here.
#pragma once

#include <cstddef>
#include <string>

namespace io {

// Reads one line of at most size - 1 characters, line end included, into buf
// and terminates it (fgets semantics: a longer line arrives in pieces).
// Returns false at the end of input with nothing read.
bool ReadLine(char* buf, int size);

// A look at the input that never waits, for a search that must hear the
// interface. True when a whole line waits to be read (or the last, unended
// line before the end of input); it is copied into buf as ReadLine would
// return it, and stays in the input for the next ReadLine.
bool PeekLine(char* buf, int size);

// True when the input has ended and nothing is left to read; looked at
// without waiting.
bool InputEnded();

void Print(const char* text);
void Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Flush();

// A protocol that must hear only its own lines (UCI) holds the engine's
// other text back: while on, Print and Printf write nothing (and pass
// nothing to the write hook), and only Reply and Replyf are written. Off
// in a fresh process.
void HoldBackText(bool on);
bool HoldingBackText();
void Reply(const char* text);
void Replyf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Ends the process with `status`. With an end hook installed the hook runs
// instead; it must not return (a test or fuzzer throws or jumps out).
[[noreturn]] void EndProcess(int status);

// --- test and fuzz hooks ---------------------------------------------------

// Reads input from `data` instead of standard input until it is used up.
// All of the fed data counts as waiting input.
void FeedInput(const std::string& data);
// Back to standard input.
void UseStandardInput();

// Collects output in memory instead of writing it to standard output.
void StartCapture();
std::string StopCapture();   // returns what was collected and writes to stdout again
std::string PeekCapture();

// Called with every piece of output as it is written (one Print or Printf
// call), before it goes to the capture or to standard output; nullptr for
// none. Fuzzers inspect the engine's lines here, in the position they are
// written in.
using WriteHook = void (*)(const char* text, size_t length);
void SetWriteHook(WriteHook hook);

using EndHook = void (*)(int status);
void SetEndHook(EndHook hook);

// Thrown by ThrowingEndHook, for tests that run the command loop in-process.
struct ProcessEnded {
  int status;
};
[[noreturn]] void ThrowingEndHook(int status);

}  // namespace io
