/*
 * Carries the program's text in and out: characters come from standard input or a fed string, and
 * output goes to stdout or a capture string. Plain and formatted printing both end in one write
 * routine, which shows the text to the write hook before choosing the destination. The switches
 * and buffers are plain globals without locking.
 */
#include "shell/io.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace io {
namespace {

// Input from memory, when a test or fuzzer feeds it.
bool feeding = false;
std::string fedInput;
size_t fedPosition = 0;

bool capturing = false;
std::string captured;

EndHook endHook = nullptr;
WriteHook writeHook = nullptr;

int NextChar() {
  if (feeding) {
    if (fedPosition >= fedInput.size()) return EOF;
    // The cast keeps byte 0xFF at 255; as a negative char it could pass for EOF.
    return static_cast<unsigned char>(fedInput[fedPosition++]);
  }
  return std::getchar();
}

void Write(const char* text, size_t length) {
  if (writeHook != nullptr) writeHook(text, length);
  if (capturing) {
    captured.append(text, length);
  } else {
    std::fwrite(text, 1, length, stdout);
  }
}

}  // namespace

bool ReadLine(char* buf, int size) {
  if (size <= 0) return false;
  int length = 0;
  // One byte is kept for the terminator, so a longer line arrives in pieces: with size 4,
  // "abcde\n" gives "abc", then "de\n".
  while (length < size - 1) {
    int c = NextChar();
    if (c == EOF) break;
    buf[length++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  buf[length] = '\0';
  return length > 0;
}

void Print(const char* text) {
  size_t length = 0;
  while (text[length] != '\0') ++length;
  Write(text, length);
}

void Printf(const char* format, ...) {
  char local[1024];
  va_list args;
  va_start(args, format);
  va_list again;
  // The first vsnprintf uses up args, so the second pass for long text needs its own copy.
  va_copy(again, args);
  int length = std::vsnprintf(local, sizeof local, format, args);
  va_end(args);
  if (length < 0) {
    va_end(again);
    return;
  }
  if (static_cast<size_t>(length) < sizeof local) {
    Write(local, static_cast<size_t>(length));
  } else {
    std::string big(static_cast<size_t>(length) + 1, '\0');
    std::vsnprintf(&big[0], big.size(), format, again);
    Write(big.data(), static_cast<size_t>(length));
  }
  va_end(again);
}

void Flush() {
  if (!capturing) std::fflush(stdout);
}

void EndProcess(int status) {
  // A hook that throws skips the exit below; after one that returns, the process still ends.
  if (endHook != nullptr) {
    endHook(status);
  }
  std::fflush(stdout);
  std::exit(status);
}

void FeedInput(const std::string& data) {
  feeding = true;
  fedInput = data;
  fedPosition = 0;
}

void UseStandardInput() {
  feeding = false;
  fedInput.clear();
  fedPosition = 0;
}

void StartCapture() {
  capturing = true;
  captured.clear();
}

std::string StopCapture() {
  capturing = false;
  std::string out;
  out.swap(captured);
  return out;
}

std::string PeekCapture() { return captured; }

void SetEndHook(EndHook hook) { endHook = hook; }

void SetWriteHook(WriteHook hook) { writeHook = hook; }

void ThrowingEndHook(int status) { throw ProcessEnded{status}; }

}  // namespace io
