// The one door each way: every input line comes through ReadLine, every byte
// of output through Print/Printf, and every end of the process through
// EndProcess. Tests and fuzzers feed, capture and intercept them here.
#pragma once

#include <cstddef>
#include <string>

namespace io {

// The size of a buffer that holds any line the reader gives: 255
// characters with the line end, and the terminator.
constexpr int LineLength = 256;
// The size of a buffer that holds the longest line the reader keeps whole:
// room for a UCI position with the moves of the longest game the path
// holds (1000 plies of up to 5 characters) and its FEN.
constexpr int LongLineLength = 16384;

// Reads one line into buf (size bytes with the terminator), waiting for it.
// A line is read whole whatever its length: what fits is kept, the line end
// included (a line longer than size - 2 characters keeps its first size - 2
// and its line end), and the rest of the line is dropped, never taken as the
// next line. The last line before the end of input counts without a line
// end. Returns false at the end of input with nothing read.
bool ReadLine(char* buf, int size);

// Looks at the input without waiting, for a search that must hear the
// interface. PeekLine: true when a whole line waits to be read (or the last,
// unended line before the end of input); it is copied into buf as ReadLine
// would give it, and stays in the input for the next ReadLine.
bool PeekLine(char* buf, int size);
// True when `matches` holds for one of the whole lines that wait, given in
// their order as ReadLine would give them; all of them stay in the input.
// What arrives beyond the reader's store (64 KiB of waiting lines) stays in
// the pipe and is seen once earlier lines have been read.
bool AnyWaitingLine(bool (*matches)(const char* line));

// True when the input has ended and nothing is left to read.
bool InputEnded();
// True once the end of input has come: no more input will arrive, though
// lines may still wait to be read.
bool InputClosed();

void Print(const char* text);
void Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Flush();

// A protocol that must hear only its own lines (UCI) holds the engine's
// other text back: while on, Print and Printf write nothing (the write hook
// still sees it, so that a fuzzer's checks see every line), and only Reply
// and Replyf are written. Off in a fresh process.
void HoldBackText(bool on);
void Reply(const char* text);
void Replyf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Ends the process with `status`. With an end hook installed the hook runs
// instead; it must not return (a test or fuzzer throws or jumps out).
[[noreturn]] void EndProcess(int status);

// --- test and fuzz hooks ---------------------------------------------------

// When the fed interface hangs up (InputClosed): as soon as its last line
// has been read, or only when a read finds nothing more, as an interface
// does that keeps the pipe open until the engine waits for its next line.
// Either way a read that finds nothing ends the input.
enum class FedEnd { AfterLastLine, WhenReadWaits };

// Reads input from `data` instead of standard input until it is used up.
// All of the fed data counts as waiting input, its last line as whole.
void FeedInput(const std::string& data, FedEnd end = FedEnd::AfterLastLine);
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

// Called with every line ReadLine gives (as the caller gets it, `length`
// bytes before the terminator, read into a buffer of `size` bytes), before
// it returns; nullptr for none. Fuzzers follow what the engine has read, and
// what still waits, here.
using ReadHook = void (*)(const char* line, size_t length, int size);
void SetReadHook(ReadHook hook);

using EndHook = void (*)(int status);
void SetEndHook(EndHook hook);

// Thrown by ThrowingEndHook, for tests that run the command loop in-process.
struct ProcessEnded {
  int status;
};
[[noreturn]] void ThrowingEndHook(int status);

}  // namespace io
