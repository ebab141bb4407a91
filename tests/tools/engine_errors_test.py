#!/usr/bin/env python3
"""The match judges' list of the engine's own error texts, checked against
the engine's sources, and the rule for which error lines fail a match."""

import glob
import os
import re
import unittest

from tool_import import PROJECT

from vordanetools.engine_errors import ENGINE_ERROR_TEXTS, OPTIONAL_COMMANDS, unexpected_error

# The start of every error text in the engine's printing calls.
PRINTED_ERROR = re.compile(r'io::Print[f]?\(\s*"((?:Error \([^)]*\)|tellusererror|ERROR:|Illegal move:)[^"]*)"')


def engine_error_texts():
    texts = set()
    for path in glob.glob(os.path.join(PROJECT, "*", "*.cpp")) + glob.glob(os.path.join(PROJECT, "*", "*.h")):
        if os.path.relpath(path, PROJECT).split(os.sep)[0] not in ("base", "board", "eval", "search", "shell"):
            continue
        with open(path, encoding="utf-8") as handle:
            texts.update(PRINTED_ERROR.findall(handle.read()))
    return sorted(texts)


class EngineErrorTexts(unittest.TestCase):
    def test_every_error_text_of_the_engine_is_listed_and_fails_a_match(self):
        texts = engine_error_texts()
        self.assertGreater(len(texts), 15, texts)
        for text in texts:
            line = text.replace("%s", "cheese").replace("%d", "3").replace("%c", "A").replace("\\n", "")
            self.assertTrue(line.startswith(ENGINE_ERROR_TEXTS), "not listed in ENGINE_ERROR_TEXTS: " + text)
            self.assertEqual(unexpected_error(line), line, text)

    def test_which_lines_fail(self):
        cases = (
            ("Error (unknown command): time", None),
            ("Error (unknown command): computer\n", None),
            ("Error (unknown command): times", "Error (unknown command): times"),
            ("Error (unknown command): cheese", "Error (unknown command): cheese"),
            ("Error (unknown command): time cheese", "Error (unknown command): time cheese"),
            ("Error (times in check): 3", "Error (times in check): 3"),
            ("Error (internal fault): 3", "Error (internal fault): 3"),
            ("tellusererror Illegal position", "tellusererror Illegal position"),
            ("ERROR: wrong piece 7 in GetEvalTable", "ERROR: wrong piece 7 in GetEvalTable"),
            ("Illegal move: e2e5", "Illegal move: e2e5"),
            ("move e2e4", None),
            ("  9    -12      30      10234 e2e4 e7e5", None),
            ("[vordane] time adjust = 0", None),
        )
        for line, expected in cases:
            self.assertEqual(unexpected_error(line), expected, line)
        for word in OPTIONAL_COMMANDS:
            self.assertIsNone(unexpected_error("Error (unknown command): " + word), word)


if __name__ == "__main__":
    unittest.main()
