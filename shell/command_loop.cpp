#include "shell/command_loop.h"

#include <cstring>

#include "board/position.h"
#include "search/driver.h"
#include "shell/edit.h"
#include "shell/engine_turn.h"
#include "shell/io.h"
#include "shell/parser.h"
#include "shell/setboard.h"
#include "shell/position_check.h"
#include "shell/settings.h"
#include "shell/startup.h"
#include "shell/time_control.h"

namespace shell {

uint8_t engineColor = board::Black;
bool forceMode = true;
bool analyzeMode = false;
bool icsMode = false;
bool xboardMode = false;
bool gameInitialised = false;
int32_t moveCounter = 0;
int32_t moveTime = 0;
int8_t searchDepth = 96;
int32_t movesPerControl = 40;
bool postThinking = true;
bool moveNowRequested = false;
bool stopSearch = false;
bool positionEdited = false;
int16_t lastScore = 0;

namespace {

constexpr int LineSize = 256;

// The current line (at most 255 characters with its line end) and its first
// word. Both are terminated within their 256 bytes at all times.
char line[LineSize];
char word[LineSize];

// Characters that never occur in a move the parser accepts; a line holding
// any of them is not taken as a move.
const char* const CommandCharacters = "ijklmopstuvwxyz90";

// Set by analyze, and in analysis mode by every line but the status request
// "." and exit: the line ended the analysis search (or came while none ran),
// so the loop analyses again before it reads the next line, the new position
// where the line changed it (a move, undo, remove, new, edit, setboard), as
// the interface expects without sending analyze again.
bool analysisPending = false;

// Set by white and black, which interfaces send only to choose the colours
// for the go (or the opponent's move) that follows them, often with the
// clock commands in between: until then the engine does not start to play,
// even when the colour just chosen is the side to move. go, new and force
// end the wait, and so does a move played on the game's path (or taken
// back) after the ply the colours were chosen at.
bool coloursPending = false;
uint16_t coloursChosenAt = 0;

void ChooseColours() {
  coloursPending = true;
  coloursChosenAt = board::ply;
}

// Whether the engine still waits for go after white or black.
bool WaitingForGo() {
  if (coloursPending && board::ply != coloursChosenAt) coloursPending = false;
  return coloursPending;
}

inline bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

int32_t Clamp32(int64_t value) {
  if (value > 2147483647LL) return 2147483647;
  if (value < -2147483647LL - 1) return -2147483647 - 1;
  return static_cast<int32_t>(value);
}

// Copies the blank-delimited word that starts at or after `text` into out
// (size bytes with the terminator; a longer word is cut). Returns the text
// after the word, or nullptr when there is no word.
const char* CopyWord(const char* text, char* out, int size) {
  while (*text != '\0' && IsBlank(*text)) ++text;
  if (*text == '\0') {
    out[0] = '\0';
    return nullptr;
  }
  int length = 0;
  while (*text != '\0' && !IsBlank(*text)) {
    if (length < size - 1) out[length++] = *text;
    ++text;
  }
  out[length] = '\0';
  return text;
}

// Reads a decimal integer as "%d" does (blanks skipped, optional sign,
// digits) from *text and advances *text past it. A number beyond 32 bits
// saturates instead of overflowing. Returns false, leaving *text and *out
// untouched, when no digits follow.
bool ReadNumber(const char** text, int32_t* out) {
  const char* p = *text;
  while (*p != '\0' && IsBlank(*p)) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') {
    negative = *p == '-';
    ++p;
  }
  if (*p < '0' || *p > '9') return false;
  int64_t magnitude = 0;
  while (*p >= '0' && *p <= '9') {
    magnitude = magnitude * 10 + (*p - '0');
    if (magnitude > 2147483648LL) magnitude = 2147483648LL;
    ++p;
  }
  *out = Clamp32(negative ? -magnitude : magnitude);
  *text = p;
  return true;
}

// The text after the first word of the line: where the command's arguments
// start. Only called when the line has a word.
const char* Arguments() {
  const char* p = line;
  while (*p != '\0' && IsBlank(*p)) ++p;
  while (*p != '\0' && !IsBlank(*p)) ++p;
  return p;
}

void PrintFeatures() {
  io::Print("feature colors=1\n");
  io::Printf("feature myname=\"Vordane %s by the Vordane developers\"\n", VersionText);
  io::Print("feature time=1\n");
  io::Print("feature pause=0\n");
  io::Print("feature sigint=0\n");
  io::Print("feature sigterm=0\n");
  io::Print("feature reuse=0\n");
  io::Print("feature draw=1\n");
  io::Print("feature random=0\n");
  io::Print("feature variants=\"normal\"\n");
  io::Print(setboardEnabled ? "feature setboard=1\n" : "feature setboard=0\n");
  io::Print("feature ping=1\n");
  io::Print("feature ics=1\n");
  io::Print("feature memory=1\n");
  io::Print("feature name=1\n");
  io::Print("feature analyze=1\n");
  io::Print("feature done=1\n");
}

// The opponent offers a draw: it is taken when the engine has an offer open
// or its last score was three pawns' worth (300) or more behind.
void AnswerDrawOffer() {
  if (drawOffered || lastScore <= -300) {
    io::Print("\noffer draw\n");
    if (icsMode) io::Print("tellics say offer draw\n");
  } else {
    io::Print("\ndraw offer declined!\n");
    io::Print("Vordane is still optimistic about it's chances\n");
    io::Print("to win!\n");
    if (icsMode) {
      io::Print("tellics say draw offer declined!\n");
      io::Print("tellics say still optimistic about my chances\n");
    }
  }
}

// One analysis search of the current position, with analyze's limits; its
// move is dropped, its score kept. It runs until the interface sends a line
// (or the depth limit is reached). Before new or go the board is empty:
// there is nothing to analyse, and a search of a position without kings is
// not defined.
void Analyse() {
  // A refused set-up has been answered already (by edit or analyze); the
  // lines that follow it in analysis need not repeat it.
  if (!gameInitialised || PositionRefused()) return;
  // A move-now request has no move to hurry in analysis; left standing (the
  // search of a mated position sets it) it would cut the next analysis short.
  moveNowRequested = false;
  moveTime = 10000000;
  searchDepth = 96;
  board::Move best;
  search::SearchBestMove(96, best, lastScore);
}

// Carries out the command in `word` if it is one; returns false when the
// word is no command (in the loop's current state).
bool RunCommand() {
  const char* args = Arguments();
  int32_t number = 0;

  if (std::strcmp(word, "quit") == 0) {
    io::Print("\nvordane terminating!\n");
    if (icsMode) io::Print("tellics say vordane terminating!\n");
    io::EndProcess(0);
  }
  if (analyzeMode && std::strcmp(word, "exit") == 0) {
    analyzeMode = false;
    analysisPending = false;
    return true;
  }
  if (std::strcmp(word, "go") == 0) {
    if (RefuseWhileIllegal()) return true;
    if (!gameInitialised) {
      initialise();
      gameInitialised = true;
    }
    engineColor = board::sideToMove;
    forceMode = false;
    ApplyGoTimeBonus();
    return true;
  }
  if (std::strcmp(word, "new") == 0) {
    gameInitialised = true;
    initialise();
    // Analysis goes on with the new game's position; the engine does not
    // start to play in it.
    forceMode = analyzeMode;
    engineColor = board::Black;
    moveCounter = 0;
    if (icsMode) io::Print("tellics say Thanks for playing me!\n");
    return true;
  }
  if (std::strcmp(word, "sd") == 0) {
    // Without a number the depth limit and the move time stay as they are
    // and the reply names the depth that is kept.
    if (ReadNumber(&args, &number)) {
      moveTime = 33554432;
      searchDepth = static_cast<int8_t>(static_cast<uint8_t>(number & 0xFF));
    } else {
      number = searchDepth;
    }
    io::Printf("\ndepth set to %d\n", number);
    return true;
  }
  if (std::strcmp(word, "protover") == 0) {
    PrintFeatures();
    return true;
  }
  if (std::strcmp(word, "variant") == 0) {
    char name[LineSize];
    if (CopyWord(args, name, LineSize) == nullptr || std::strcmp(name, "normal") != 0) {
      io::Print("unknown variant\n");
    }
    return true;
  }
  if (std::strcmp(word, "memory") == 0) {
    if (acceptMemoryCommand && ReadNumber(&args, &number)) {
      requestedTtBits = MemoryBits(number, requestedTtBits);
    }
    return true;
  }
  if (std::strcmp(word, "ics") == 0) {
    // "ics -" means there is no server. The line is shorter than five
    // characters only when nothing follows the word.
    icsMode = !(std::strlen(line) > 4 && line[4] == '-');
    return true;
  }
  if (std::strcmp(word, "told") == 0) {
    const char* rest = std::strlen(line) > 5 ? line + 5 : "";
    io::Printf("tellics kibitz %s\n", rest);
    io::Print("tellics draw\n");
    return true;
  }
  if (std::strcmp(word, "whispered") == 0 || std::strcmp(word, "heardkibitz") == 0 ||
      std::strcmp(word, "heardshout") == 0 || std::strcmp(word, "heardsshout") == 0 ||
      std::strcmp(word, "rating") == 0) {
    return true;
  }
  if (std::strcmp(word, "edit") == 0) {
    editPosition();
    return true;
  }
  if (setboardEnabled && std::strcmp(word, "setboard") == 0) {
    setBoardFromFen(args);
    return true;
  }
  if (std::strcmp(word, "white") == 0) {
    engineColor = (settings::use_bookthinker || positionEdited) ? board::White : board::Black;
    ChooseColours();
    return true;
  }
  if (std::strcmp(word, "black") == 0) {
    engineColor = (settings::use_bookthinker || positionEdited) ? board::Black : board::White;
    if (moveCounter < 2147483647) ++moveCounter;
    ChooseColours();
    return true;
  }
  if (std::strcmp(word, "force") == 0) {
    engineColor = board::Black;
    forceMode = true;
    return true;
  }
  if (std::strcmp(word, "draw") == 0) {
    AnswerDrawOffer();
    return true;
  }
  if (std::strcmp(word, "result") == 0) {
    engineColor = board::Black;
    return true;
  }
  if (std::strcmp(word, "st") == 0) {
    SetTimePerMove(args);
    return true;
  }
  if (std::strcmp(word, "undo") == 0) {
    char argument[LineSize];
    CopyWord(args, argument, LineSize);
    takeBack(argument);
    return true;
  }
  if (std::strcmp(word, "remove") == 0) {
    takeBack("2");
    return true;
  }
  if (std::strcmp(word, "ping") == 0) {
    // A ping without a number is answered with 0.
    if (!ReadNumber(&args, &number)) number = 0;
    io::Printf("pong %d\n", number);
    return true;
  }
  if (std::strcmp(word, "name") == 0) {
    char name[LineSize];
    CopyWord(args, name, LineSize);
    io::Printf("opponent's name is %s\n", name);
    if (icsMode) io::Printf("tellics say Vordane is playing %s\n", name);
    return true;
  }
  if (std::strcmp(word, "analyze") == 0) {
    analyzeMode = true;
    moveTime = 10000000;
    forceMode = true;
    searchDepth = 96;
    RefuseWhileIllegal();
    analysisPending = true;
    return true;
  }
  if (std::strcmp(word, "time") == 0) {
    if (ReadNumber(&args, &number)) ReportClock(number);
    return true;
  }
  if (std::strcmp(word, "level") == 0) {
    EndTimePerMove();
    if (ReadNumber(&args, &number)) movesPerControl = number;
    return true;
  }
  if (std::strcmp(word, "easy") == 0 || std::strcmp(word, "hard") == 0 ||
      std::strcmp(word, "accepted") == 0) {
    return true;
  }
  if (std::strcmp(word, "?") == 0) {
    moveNowRequested = true;
    stopSearch = true;
    return true;
  }
  if (std::strcmp(word, "computer") == 0 || std::strcmp(word, "otim") == 0) return true;
  if (std::strcmp(word, "post") == 0) {
    postThinking = true;
    io::Print("Thinking output (pv lines) is on\n");
    return true;
  }
  if (std::strcmp(word, "nopost") == 0) {
    postThinking = false;
    io::Print("Thinking output (pv lines) is off\n");
    return true;
  }
  if (std::strcmp(word, "rejected") == 0 || std::strcmp(word, "random") == 0) return true;
  if (std::strcmp(word, "xboard") == 0) {
    xboardMode = true;
    io::Print("feature done=0\n");
    return true;
  }
  return false;
}

}  // namespace

// The move time for a clock of `centiseconds`: the (100 - time_adjust)-th
// part of it, in milliseconds. A time_adjust of 100 or more would leave no
// positive divisor, so it counts as 99 (the whole remaining clock divided by
// one, the most the budget can be).
int32_t ClockBudget(int32_t centiseconds) {
  int64_t divisor = 100 - static_cast<int64_t>(settings::time_adjust);
  if (divisor < 1) divisor = 1;
  return Clamp32((centiseconds / divisor) * 10);
}

// The bonus of go for the opponent's moves counted since the last go: the
// counter is halved, then the move time grows by 2 x movesPerControl - 6 x
// the halved counter. Computed wide so a huge level count cannot overflow.
// A per-move allowance gets no bonus: it is all the move may take.
void ApplyGoTimeBonus() {
  if (moveCounter <= 0) return;
  moveCounter /= 2;
  if (timeControl.perMoveLimit) return;
  moveTime = Clamp32(static_cast<int64_t>(moveTime) + 2 * static_cast<int64_t>(movesPerControl) -
                     6 * static_cast<int64_t>(moveCounter));
}

// The memory table: megabytes as the interface sends them to the requested
// table width. 200 MB or more keeps `current`.
int MemoryBits(int megabytes, int current) {
  if (megabytes <= 4) return 16;
  if (megabytes <= 9) return 17;
  if (megabytes <= 17) return 18;
  if (megabytes <= 25) return 20;
  if (megabytes <= 49) return 19;
  if (megabytes <= 99) return 22;
  if (megabytes <= 199) return 23;
  return current;
}

// The main loop: the engine's turn whenever it is to move and not forced,
// otherwise one input line, taken as a command, else as the opponent's move
// when it holds no command character, else reported as unknown (silently
// before the first move). Returns at the end of input or when the engine
// ends the game. A line with a NUL byte counts up to the NUL.
void runCommandLoop() {
  search::hearInput = true;
  for (;;) {
    if (engineColor == board::sideToMove && !forceMode && !WaitingForGo()) {
      if (engineTurn()) return;
      continue;
    }
    if (analysisPending && analyzeMode) Analyse();
    analysisPending = false;
    if (!io::ReadLine(line, LineSize)) return;
    line[LineSize - 1] = '\0';
    const bool hasWord = CopyWord(line, word, LineSize) != nullptr;
    if (analyzeMode && !(hasWord && std::strcmp(word, ".") == 0)) analysisPending = true;
    if (!hasWord) continue;
    if (!xboardMode) io::Print("\n> ");
    if (std::strcmp(word, "go") == 0 || std::strcmp(word, "new") == 0 || std::strcmp(word, "force") == 0) {
      coloursPending = false;
    }
    if (RunCommand()) continue;
    // The interface's status request in analysis: the engine gives no status
    // line, and "." is no move.
    if (analyzeMode && std::strcmp(word, ".") == 0) continue;
    if (std::strpbrk(line, CommandCharacters) == nullptr) {
      parseOpponentMove(word);
    } else if (moveCounter != 0) {
      io::Printf("Error (unknown command): %s\n", word);
    }
  }
}

}  // namespace shell
