"""The engine's own error texts, and which of its lines a match judge fails.

ENGINE_ERROR_TEXTS lists the beginning of every error line the engine can
print (its "Error (...)" replies, its tellusererror, its internal "ERROR:"
reports and "Illegal move:"); tests/tools/engine_errors_test.py checks the
list against the engine's sources. In a match every one of them is a fault
but one: an "Error (unknown command)" for a command the protocol lets an
engine not know, which xboard expects and passes over. That command is
compared as a whole word: "Error (unknown command): time" is expected,
"Error (times in check): 3" is not.
"""

ENGINE_ERROR_TEXTS = (
    "Error (ambiguous move)",
    "Error (bad undo count)",
    "Error (game too long)",
    "Error (Illegal move)",
    "Error (illegal moves)",
    "Error (times in check)",
    "Error (unknown command)",
    "tellusererror",
    "ERROR:",
    "Illegal move:",
)

# Commands an interface may send that an engine need not know: xboard sends
# them (or words of its own probing) and ignores the engine's Error reply.
OPTIONAL_COMMANDS = frozenset((
    "name", "rating", "?", "result", "board", "bk", "computer", "variant",
    "hint", "random", "depth", "accepted", "protover", "draw", "time",
    "otim", "analyze",
))

UNKNOWN_COMMAND = "Error (unknown command): "


def unexpected_error(line):
    """The line, stripped, when it is an error line of the engine's that a
    match must fail; None for any other line and for an expected reply."""
    text = line.strip()
    if text.startswith(UNKNOWN_COMMAND):
        words = text[len(UNKNOWN_COMMAND):].split()
        if len(words) == 1 and words[0] in OPTIONAL_COMMANDS:
            return None
        return text
    if text.startswith(ENGINE_ERROR_TEXTS) or text.startswith(("Error", "ERROR", "Illegal move",
                                                               "tellusererror")):
        return text
    return None
