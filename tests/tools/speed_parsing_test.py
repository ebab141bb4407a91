#!/usr/bin/env python3
"""The fair speed scripts' parsing, on saved output: the thinking line that
bench/nps-vs-fairymax counts, the leaf counts bench/perft-vs-stockfish
reads from both programs, and what bench/compare reads from vordane-bench
and passes on from the two scripts."""

import os
import unittest

from tool_import import DATA, load_script

nps = load_script("bench/nps-vs-fairymax")
perft = load_script("bench/perft-vs-stockfish")
compare = load_script("bench/compare")


def lines(name):
    with open(os.path.join(DATA, name), encoding="utf-8") as handle:
        return handle.read().splitlines()


def text(name):
    with open(os.path.join(DATA, name), encoding="utf-8") as handle:
        return handle.read()


class NpsThinkingLines(unittest.TestCase):
    def stamped(self, name):
        # One line every 10 ms from go at 100.0.
        return [(100.0 + 0.01 * (i + 1), line) for i, line in enumerate(lines(name))]

    def test_the_last_thinking_line_within_the_length_counts(self):
        cases = (
            # engine output, length, (nodes, depth) of the line that counts
            ("vordane-thinking.txt", 10.0, (2010944, 8)),
            ("fairymax-thinking.txt", 10.0, (19534535, 10)),
        )
        for name, seconds, (nodes, depth) in cases:
            found = nps.last_count_within(self.stamped(name), 100.0, seconds)
            self.assertEqual((found[0], found[2]), (nodes, depth), name)
        # A line after the length does not count; the one before it does.
        stamped = self.stamped("vordane-thinking.txt")
        thinking = [(stamp, line) for stamp, line in stamped if nps.THINKING.match(line)]
        cut = thinking[-1][0] - 100.0 - 0.001
        found = nps.last_count_within(stamped, 100.0, cut)
        self.assertEqual(found[0], int(thinking[-2][1].split()[3]))
        self.assertAlmostEqual(found[1], thinking[-2][0] - 100.0)
        self.assertIsNone(nps.last_count_within(stamped, 100.0, 0.001))


class PerftResults(unittest.TestCase):
    def test_both_programs_results(self):
        found = [perft.stockfish_nodes(line) for line in lines("stockfish-perft.txt")]
        self.assertEqual([n for n in found if n is not None], [2039])
        self.assertEqual(perft.perft_result(lines("vordane-perft.txt")[-1])[0], 4085603)
        self.assertIsNone(perft.perft_result("nodes searched 12"))
        self.assertIsNone(perft.stockfish_nodes("a2a3: 1"))


class CompareReading(unittest.TestCase):
    def test_bench_total_and_ratio_lines(self):
        self.assertEqual(compare.bench_total(text("vordane-bench.txt"))[0], 51921)
        self.assertIsNone(compare.bench_total("bench 51921 nps 9769086\n"))
        self.assertEqual(compare.ratio_lines(text("perft-vs-stockfish.txt")),
                         ["start6: ratio median 0.788 (quartiles 0.732-0.845, range 0.675-0.902, n 2)"])
        self.assertEqual(len(compare.ratio_lines(text("nps-vs-fairymax.txt"))), 3)


if __name__ == "__main__":
    unittest.main()
