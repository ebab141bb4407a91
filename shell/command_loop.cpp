#include "shell/command_loop.h"

#include <cstring>

#include "base/io.h"
#include "board/position.h"
#include "search/driver.h"
#include "shell/edit.h"
#include "shell/engine_turn.h"
#include "shell/parser.h"
#include "shell/position_check.h"
#include "shell/setboard.h"
#include "shell/settings.h"
#include "shell/startup.h"
#include "shell/text_scan.h"
#include "shell/time_control.h"
#include "shell/uci.h"

namespace shell {

GameControl gameControl;

static_assert(EngineFlags{}.engineColor == board::Black, "a fresh engine plays Black");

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

// protover: the feature list. The version number is not read.
void PrintFeatures(const char*) {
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

// draw: the opponent offers a draw. It is taken when the engine has an offer
// open or its last score was three pawns' worth (300) or more behind.
void AnswerDrawOffer(const char*) {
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
  // The analysis searches for the side to move, and the engine keeps that
  // colour after it.
  engineColor = board::sideToMove;
  board::Move best;
  StopPlayingWithoutMove(search::SearchBestMove(AnalysisDepth, PlanMoveTime(), best, lastScore));
}

// A move-now request left by an earlier search (one of a mated position sets
// it) is no request for a new position: it would cut its first search short.
void DropMoveNowRequest() {
  moveNowRequested = false;
  stopSearch = false;
}

// The commands. Each gets the text after the command word (its arguments,
// blanks before them included) and carries the command out; the loop then
// goes back to the engine's turn or the next line.

// The end comes at once, through the print layer's door, with no counters.
void Quit(const char*) {
  io::Print("\nvordane terminating!\n");
  if (icsMode) io::Print("tellics say vordane terminating!\n");
  io::EndProcess(0);
}

// Out of analysis the engine waits for the interface, as analyze left it,
// even after a go in analysis: it plays again on go, by the limits of play.
void LeaveAnalysis(const char*) {
  analyzeMode = false;
  forceMode = true;
  // The line that brought exit asked for another analysis; none follows.
  analysisPending = false;
}

void Go(const char*) {
  // A refused set-up is answered instead: the engine does not play in it.
  if (RefuseWhileIllegal()) return;
  // Before the first new the board is empty; go sets up a game first.
  if (!gameInitialised) {
    initialise();
    gameInitialised = true;
  }
  engineColor = board::sideToMove;
  forceMode = false;
  ApplyGoTimeBonus();
}

void NewGame(const char*) {
  DropMoveNowRequest();
  gameInitialised = true;
  initialise();
  // Analysis goes on with the new game's position; the engine does not
  // start to play in it.
  forceMode = analyzeMode;
  engineColor = board::Black;
  moveCounter = 0;
  if (icsMode) io::Print("tellics say Thanks for playing me!\n");
}

// The depth limit is the number's low 8 bits taken as signed, and the move
// time is lifted so the depth alone ends the search. A limit of 0 (sd 0, sd
// 256, ...) searches one iteration: a search of depth 0 gives no move, and
// the engine would wait for ever in its turn. Without a number the depth
// limit and the move time stay as they are and the reply names the depth
// that is kept.
void SetDepth(const char* args) {
  int32_t number = 0;
  if (ReadNumber(&args, &number)) {
    moveTime = 33554432;
    searchDepth = static_cast<int8_t>(static_cast<uint8_t>(number & 0xFF));
    if (searchDepth == 0) searchDepth = 1;
  } else {
    number = searchDepth;
  }
  io::Printf("\ndepth set to %d\n", number);
}

// Only the normal game is played; a missing name is no variant either.
void Variant(const char* args) {
  char name[LineSize];
  if (CopyWord(args, name, LineSize) == nullptr || std::strcmp(name, "normal") != 0) {
    io::Print("unknown variant\n");
  }
}

// A hash size given on the command line wins over the interface's memory
// command. The table takes the new width at the next initialise.
void Memory(const char* args) {
  int32_t number = 0;
  if (acceptMemoryCommand && ReadNumber(&args, &number)) {
    requestedTtBits = MemoryBits(number, requestedTtBits);
  }
}

// "ics -" means there is no server. The line is shorter than five
// characters only when nothing follows the word.
void Ics(const char*) { icsMode = !(std::strlen(line) > 4 && line[4] == '-'); }

// What was told is kibitzed back from the line's sixth character on, with
// its line end, and answered with a draw offer.
void Told(const char*) {
  const char* rest = std::strlen(line) > 5 ? line + 5 : "";
  io::Printf("tellics kibitz %s\n", rest);
  io::Print("tellics draw\n");
}

// Commands the interface sends that need nothing from the engine; as
// commands they are not answered as unknown.
void Ignore(const char*) {}

void Edit(const char*) {
  DropMoveNowRequest();
  editPosition();
}

void SetBoard(const char* args) {
  DropMoveNowRequest();
  setBoardFromFen(args);
}

// white and black name the opponent's colour and the engine takes the other
// one, unless the book thinker's setting is on or the position was edited:
// then the engine takes the colour named.
void PlayWhite(const char*) {
  engineColor = (settings::use_bookthinker || positionEdited) ? board::White : board::Black;
  ChooseColours();
}

void PlayBlack(const char*) {
  engineColor = (settings::use_bookthinker || positionEdited) ? board::Black : board::White;
  if (moveCounter < 2147483647) ++moveCounter;
  ChooseColours();
}

void Force(const char*) {
  engineColor = board::Black;
  forceMode = true;
}

// The game is over: the engine stops playing (a search that was running when
// the result came has ended without its move) and takes the interface's
// moves without answering them, until go or a new game. The result word is
// not read.
void Result(const char*) {
  engineColor = board::Black;
  forceMode = true;
}

void SetTime(const char* args) { SetTimePerMove(args); }

// undo N takes back N half-moves; without a number, one.
void Undo(const char* args) {
  char argument[LineSize];
  CopyWord(args, argument, LineSize);
  takeBack(argument);
}

void Remove(const char*) { takeBack("2"); }

// A ping without a number is answered with 0.
void Ping(const char* args) {
  int32_t number = 0;
  if (!ReadNumber(&args, &number)) number = 0;
  io::Printf("pong %d\n", number);
}

// Only the first word of the name is kept.
void Name(const char* args) {
  char name[LineSize];
  CopyWord(args, name, LineSize);
  io::Printf("opponent's name is %s\n", name);
  if (icsMode) io::Printf("tellics say Vordane is playing %s\n", name);
}

// The search itself runs from the loop, before it reads the next line, so
// that every later line can start it again in the same way. A refused
// set-up is answered here, once. The limits of play are not touched: the
// searches of analysis have their own (see AnalysisDepth), and after exit
// the engine plays by the limits the interface set.
void StartAnalysis(const char*) {
  analyzeMode = true;
  forceMode = true;
  RefuseWhileIllegal();
  analysisPending = true;
}

// The engine's own clock; a time without a number changes nothing.
void Time(const char* args) {
  int32_t number = 0;
  if (ReadNumber(&args, &number)) ReportClock(number);
}

// A clock control ends a fixed time per move. Only the moves per control
// are used; base time and increment are not read.
void Level(const char* args) {
  EndTimePerMove();
  int32_t number = 0;
  if (ReadNumber(&args, &number)) movesPerControl = number;
}

// Move now is heard by the search while it runs (a waiting "?" ends it with
// its move). Read here, no search runs: there is nothing to hurry, and the
// request is dropped, also when it crossed the engine's move on the way.
void MoveNow(const char*) {}

void Post(const char*) {
  postThinking = true;
  io::Print("Thinking output (pv lines) is on\n");
}

void NoPost(const char*) {
  postThinking = false;
  io::Print("Thinking output (pv lines) is off\n");
}

// From xboard on the prompt is no longer printed.
void Xboard(const char*) {
  xboardMode = true;
  io::Print("feature done=0\n");
}

bool InAnalysis() { return analyzeMode; }
bool SetboardOn() { return setboardEnabled; }

// One row of the command table: the word, compared whole and
// case-sensitively; the condition under which the row is compared at all
// (none: always); the command.
struct Command {
  const char* word;
  bool (*applies)();
  void (*run)(const char* args);
};

// The commands in the order of testing: the first row that applies and
// matches the word is carried out. Outside analysis exit is no command, and
// without the setboard switch setboard is none: both then fall through to
// the classification of the line, as unknown words.
const Command Commands[] = {
    {"quit", nullptr, Quit},
    {"exit", InAnalysis, LeaveAnalysis},
    {"go", nullptr, Go},
    {"new", nullptr, NewGame},
    {"sd", nullptr, SetDepth},
    {"protover", nullptr, PrintFeatures},
    {"variant", nullptr, Variant},
    {"memory", nullptr, Memory},
    {"ics", nullptr, Ics},
    {"told", nullptr, Told},
    {"whispered", nullptr, Ignore},
    {"heardkibitz", nullptr, Ignore},
    {"heardshout", nullptr, Ignore},
    {"heardsshout", nullptr, Ignore},
    {"rating", nullptr, Ignore},  // its two numbers are not used
    {"edit", nullptr, Edit},
    {"setboard", SetboardOn, SetBoard},
    {"white", nullptr, PlayWhite},
    {"black", nullptr, PlayBlack},
    {"force", nullptr, Force},
    {"draw", nullptr, AnswerDrawOffer},
    {"result", nullptr, Result},
    {"st", nullptr, SetTime},
    {"undo", nullptr, Undo},
    {"remove", nullptr, Remove},
    {"ping", nullptr, Ping},
    {"name", nullptr, Name},
    {"analyze", nullptr, StartAnalysis},
    {"time", nullptr, Time},
    {"level", nullptr, Level},
    {"easy", nullptr, Ignore},
    {"hard", nullptr, Ignore},
    {"accepted", nullptr, Ignore},
    {"?", nullptr, MoveNow},
    {"computer", nullptr, Ignore},
    {"otim", nullptr, Ignore},  // the opponent's clock is not used
    {"post", nullptr, Post},
    {"nopost", nullptr, NoPost},
    {"rejected", nullptr, Ignore},
    {"random", nullptr, Ignore},
    {"xboard", nullptr, Xboard},
};

// Carries out the command in `word` if it is one; returns false when the
// word is no command (in the loop's current state).
bool RunCommand() {
  for (const Command& command : Commands) {
    if (command.applies != nullptr && !command.applies()) continue;
    if (std::strcmp(word, command.word) != 0) continue;
    command.run(Arguments());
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
    if (!commandRead) {
      commandRead = true;
      // A first uci makes the process a UCI engine for the rest of its life.
      // The banner's prompt is ended first, so that every UCI line begins
      // a line of its own.
      if (std::strcmp(word, "uci") == 0) {
        io::Print("\n");
        runUciLoop(line);
        return;
      }
    }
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
