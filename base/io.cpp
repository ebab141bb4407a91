#include "base/io.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
bool holdingBack = false;

// Standard input is read with read(2) into this buffer, so that a look at
// what waits (PeekLine) sees every byte that has arrived: bytes already read
// and, through poll(2), those still in the pipe. Nothing else reads fd 0.
constexpr size_t ReaderSize = 4096;
char reader[ReaderSize];
size_t readerStart = 0;
size_t readerEnd = 0;
bool inputEnded = false;

// Moves the unread bytes to the front, then reads once into the free room:
// waiting until bytes arrive when `wait` is set, only what is there at once
// otherwise. Returns false when nothing was added (end of input, an error,
// or with `wait` off nothing there).
bool FillReader(bool wait) {
  if (inputEnded) return false;
  if (readerStart > 0) {
    std::memmove(reader, reader + readerStart, readerEnd - readerStart);
    readerEnd -= readerStart;
    readerStart = 0;
  }
  if (readerEnd == ReaderSize) return false;
  if (!wait) {
    pollfd input{0, POLLIN, 0};
    int ready;
    do {
      ready = poll(&input, 1, 0);
    } while (ready < 0 && errno == EINTR);
    if (ready <= 0) return false;
  }
  ssize_t got;
  do {
    got = read(0, reader + readerEnd, ReaderSize - readerEnd);
  } while (got < 0 && errno == EINTR);
  if (got <= 0) {
    // A read error is taken as the end of input, as a stream would.
    inputEnded = true;
    return false;
  }
  readerEnd += static_cast<size_t>(got);
  return true;
}

int NextChar() {
  if (feeding) {
    if (fedPosition >= fedInput.size()) return EOF;
    return static_cast<unsigned char>(fedInput[fedPosition++]);
  }
  if (readerStart == readerEnd && !FillReader(true)) return EOF;
  return static_cast<unsigned char>(reader[readerStart++]);
}

// Copies the first line of text[0..length) as ReadLine would read it (at
// most size - 1 characters, up to and with the line end) into buf. A line
// that has not ended yet counts only when `ended` says no more will come, or
// when it already fills a piece of size - 1 characters.
bool CopyFirstLine(const char* text, size_t length, bool ended, char* buf, int size) {
  if (size <= 0 || length == 0) return false;
  const size_t limit = static_cast<size_t>(size - 1);
  size_t n = 0;
  while (n < length && n < limit && text[n] != '\n') ++n;
  if (n < length && n < limit && text[n] == '\n') {
    ++n;
  } else if (n < limit && !ended) {
    return false;
  }
  std::memcpy(buf, text, n);
  buf[n] = '\0';
  return n > 0;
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
  while (length < size - 1) {
    int c = NextChar();
    if (c == EOF) break;
    buf[length++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  buf[length] = '\0';
  return length > 0;
}

bool PeekLine(char* buf, int size) {
  if (feeding) {
    return CopyFirstLine(fedInput.data() + fedPosition, fedInput.size() - fedPosition, true, buf, size);
  }
  for (;;) {
    if (CopyFirstLine(reader + readerStart, readerEnd - readerStart, inputEnded, buf, size)) return true;
    if (!FillReader(false)) return false;
  }
}

bool InputEnded() {
  if (feeding) return fedPosition >= fedInput.size();
  while (readerStart == readerEnd && !inputEnded) {
    if (!FillReader(false)) break;
  }
  return readerStart == readerEnd && inputEnded;
}

namespace {

void WriteText(const char* text) {
  size_t length = 0;
  while (text[length] != '\0') ++length;
  Write(text, length);
}

void WriteFormatted(const char* format, va_list args) {
  char local[1024];
  va_list again;
  va_copy(again, args);
  int length = std::vsnprintf(local, sizeof local, format, args);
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

}  // namespace

void Print(const char* text) {
  if (!holdingBack) WriteText(text);
}

void Printf(const char* format, ...) {
  if (holdingBack) return;
  va_list args;
  va_start(args, format);
  WriteFormatted(format, args);
  va_end(args);
}

void HoldBackText(bool on) { holdingBack = on; }

bool HoldingBackText() { return holdingBack; }

void Reply(const char* text) { WriteText(text); }

void Replyf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  WriteFormatted(format, args);
  va_end(args);
}

void Flush() {
  if (!capturing) std::fflush(stdout);
}

void EndProcess(int status) {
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
