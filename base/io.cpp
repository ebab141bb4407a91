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

// Input waits in one of two stores, each holding lines as ReadLine will give
// them: every line cut to KeptLineLength characters before its line end,
// the rest of a longer line dropped as it arrives, so that no tail is ever
// taken for a line of its own and a look at the waiting input sees whole
// lines only. A reader with a smaller buffer gets what fits of the kept
// line (CopyLine).
constexpr size_t KeptLineLength = LongLineLength - 1;

// Input from memory, when a test or fuzzer feeds it: the fed data with its
// lines cut (all of it has arrived, so its last line is whole even without a
// line end), and whether the fed interface has hung up.
bool feeding = false;
std::string fedInput;
size_t fedPosition = 0;
FedEnd fedEnd = FedEnd::AfterLastLine;
bool fedClosed = false;

bool capturing = false;
std::string captured;

EndHook endHook = nullptr;
WriteHook writeHook = nullptr;
bool holdingBack = false;
ReadHook readHook = nullptr;

// Standard input is read with read(2) into this store, so that a look at
// what waits sees every line that has arrived: lines already read and,
// through poll(2), those still in the pipe. Nothing else reads fd 0. When
// the store is full the rest stays in the pipe until lines are read.
constexpr size_t StoreSize = 65536;
char store[StoreSize];
size_t storeStart = 0;
size_t storeEnd = 0;
size_t openLineKept = 0;  // characters kept of the last line, whose end has not come yet
bool inputEnded = false;

// Appends raw bytes to `out` at `end`, cutting each line after
// KeptLineLength characters; `kept` counts the characters of the open line.
size_t CutLines(const char* raw, size_t length, char* out, size_t end, size_t& kept) {
  for (size_t i = 0; i < length; ++i) {
    const char c = raw[i];
    if (c == '\n') {
      out[end++] = c;
      kept = 0;
    } else if (kept < KeptLineLength) {
      out[end++] = c;
      ++kept;
    }
  }
  return end;
}

// Moves the waiting bytes to the front, then reads once into the free room:
// waiting until bytes arrive when `wait` is set, only what is there at once
// otherwise. Returns false when nothing was added (end of input, an error, a
// full store, or with `wait` off nothing there).
bool FillStore(bool wait) {
  if (inputEnded) return false;
  if (storeStart > 0) {
    std::memmove(store, store + storeStart, storeEnd - storeStart);
    storeEnd -= storeStart;
    storeStart = 0;
  }
  // The raw bytes never take more room than they had: a read of at most the
  // free room always fits once cut.
  const size_t room = StoreSize - storeEnd;
  if (room == 0) return false;
  if (!wait) {
    pollfd input{0, POLLIN, 0};
    int ready;
    do {
      ready = poll(&input, 1, 0);
    } while (ready < 0 && errno == EINTR);
    if (ready <= 0) return false;
  }
  char raw[4096];
  ssize_t got;
  do {
    got = read(0, raw, room < sizeof raw ? room : sizeof raw);
  } while (got < 0 && errno == EINTR);
  if (got <= 0) {
    // A read error is taken as the end of input, as a stream would.
    inputEnded = true;
    return false;
  }
  storeEnd = CutLines(raw, static_cast<size_t>(got), store, storeEnd, openLineKept);
  return true;
}

// The length of the first line of text[0..length), line end included: a
// line that has not ended counts only when `ended` says no more will come.
// 0 when no whole line is there.
size_t FirstLineLength(const char* text, size_t length, bool ended) {
  const void* end = std::memchr(text, '\n', length);
  if (end != nullptr) return static_cast<size_t>(static_cast<const char*>(end) - text) + 1;
  return ended ? length : 0;
}

// Copies a line of `length` bytes into buf (size bytes with the terminator):
// what fits, the line end kept when it had one. Returns the bytes copied.
size_t CopyLine(const char* text, size_t length, char* buf, int size) {
  const size_t limit = static_cast<size_t>(size - 1);
  size_t n = length;
  const bool ends = length > 0 && text[length - 1] == '\n';
  if (n > limit) n = limit;
  std::memcpy(buf, text, n);
  if (ends && n < length && n > 0) buf[n - 1] = '\n';
  buf[n] = '\0';
  return n;
}

// The waiting lines: the store or the fed data from where reading stands.
const char* WaitingText() { return feeding ? fedInput.data() + fedPosition : store + storeStart; }
size_t WaitingLength() { return feeding ? fedInput.size() - fedPosition : storeEnd - storeStart; }

// Whether the input has been closed: no more will come after what waits.
bool Closed() { return feeding ? fedClosed : inputEnded; }

// Whether the last waiting line is whole without a line end.
bool LastLineWhole() { return feeding || inputEnded; }

// Takes everything that has arrived in the pipe into the store, without
// waiting, as far as there is room.
void TakeWhatArrived() {
  if (feeding) return;
  while (FillStore(false)) {
  }
}

// Passes a piece of output to the write hook and, when it is `shown` (not
// held back), writes it.
void Write(const char* text, size_t length, bool shown) {
  if (writeHook != nullptr) writeHook(text, length);
  if (!shown) return;
  if (capturing) {
    captured.append(text, length);
  } else {
    std::fwrite(text, 1, length, stdout);
  }
}

}  // namespace

bool ReadLine(char* buf, int size) {
  if (size <= 0) return false;
  buf[0] = '\0';
  for (;;) {
    const size_t length = FirstLineLength(WaitingText(), WaitingLength(), LastLineWhole());
    if (length > 0) {
      const size_t copied = CopyLine(WaitingText(), length, buf, size);
      if (feeding) {
        fedPosition += length;
        if (fedEnd == FedEnd::AfterLastLine && fedPosition == fedInput.size()) fedClosed = true;
      } else {
        storeStart += length;
      }
      if (readHook != nullptr) readHook(buf, copied, size);
      return true;
    }
    if (feeding) {
      // A read that would wait for the fed interface: it has nothing more
      // to send and hangs up.
      fedClosed = true;
      return false;
    }
    if (inputEnded) return false;
    FillStore(true);
  }
}

bool PeekLine(char* buf, int size) {
  if (size <= 0) return false;
  TakeWhatArrived();
  const size_t length = FirstLineLength(WaitingText(), WaitingLength(), LastLineWhole());
  if (length == 0) return false;
  CopyLine(WaitingText(), length, buf, size);
  return true;
}

bool AnyWaitingLine(bool (*matches)(const char* line)) {
  TakeWhatArrived();
  const char* text = WaitingText();
  size_t left = WaitingLength();
  const bool ended = LastLineWhole();
  char line[LineLength];
  for (;;) {
    const size_t length = FirstLineLength(text, left, ended);
    if (length == 0) return false;
    CopyLine(text, length, line, sizeof line);
    if (matches(line)) return true;
    text += length;
    left -= length;
  }
}

bool InputEnded() {
  TakeWhatArrived();
  return WaitingLength() == 0 && Closed();
}

bool InputClosed() {
  TakeWhatArrived();
  return Closed();
}

namespace {

void WriteText(const char* text, bool shown) {
  size_t length = 0;
  while (text[length] != '\0') ++length;
  Write(text, length, shown);
}

// Formats without a limit on the length; a piece that fits 1024 bytes
// needs no allocation.
void WriteFormatted(const char* format, va_list args, bool shown) {
  char local[1024];
  va_list again;
  va_copy(again, args);
  int length = std::vsnprintf(local, sizeof local, format, args);
  if (length < 0) {
    va_end(again);
    return;
  }
  if (static_cast<size_t>(length) < sizeof local) {
    Write(local, static_cast<size_t>(length), shown);
  } else {
    std::string big(static_cast<size_t>(length) + 1, '\0');
    std::vsnprintf(&big[0], big.size(), format, again);
    Write(big.data(), static_cast<size_t>(length), shown);
  }
  va_end(again);
}

}  // namespace

void Print(const char* text) { WriteText(text, !holdingBack); }

void Printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  WriteFormatted(format, args, !holdingBack);
  va_end(args);
}

void HoldBackText(bool on) { holdingBack = on; }

void Reply(const char* text) { WriteText(text, true); }

void Replyf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  WriteFormatted(format, args, true);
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

void FeedInput(const std::string& data, FedEnd end) {
  feeding = true;
  fedInput.assign(data.size(), '\0');
  size_t kept = 0;
  fedInput.resize(CutLines(data.data(), data.size(), &fedInput[0], 0, kept));
  fedPosition = 0;
  fedEnd = end;
  fedClosed = false;
}

void UseStandardInput() {
  feeding = false;
  fedInput.clear();
  fedPosition = 0;
  fedEnd = FedEnd::AfterLastLine;
  fedClosed = false;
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

void SetReadHook(ReadHook hook) { readHook = hook; }

void ThrowingEndHook(int status) { throw ProcessEnded{status}; }

}  // namespace io
