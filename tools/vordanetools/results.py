"""A game read from a PGN file and a judged game end, as dataclasses."""

import dataclasses
import os
import re
import statistics
from typing import Dict, Optional


@dataclasses.dataclass
class PgnGame:
    """One game of a PGN file: its tags, the comment before the result
    (the reason the interface gave) and the result."""
    tags: Dict[str, str]
    reason: str
    result: str


@dataclasses.dataclass
class Verdict:
    """How a game ended and whose fault an abnormal end was: by is "first"
    (Vordane), "second" (the opponent), "both", or None (unattributed)."""
    reason: str
    result: str
    kind: Optional[str] = None
    abnormal: bool = True
    by: Optional[str] = None


def read_pgn_games(path):
    """The games of a PGN file, as PgnGame records; [] when there is no file.

    The reason is the comment before the result; cutechess-cli puts the last
    move's score and time in front of it ("+0.31/7 0.52s, White mates"),
    which is left out.
    """
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8", errors="replace") as handle:
        text = handle.read()
    games = []
    for chunk in re.split(r"\n(?=\[Event )", text):
        if "[Event " not in chunk:
            continue
        tags = dict(re.findall(r'^\[(\w+) "(.*)"\]\s*$', chunk, re.M))
        body = re.sub(r'^\[.*\]\s*$', "", chunk, flags=re.M)
        ending = re.search(r"\{([^{}]*)\}\s*(1-0|0-1|1/2-1/2|\*)\s*$", body)
        reason = ending.group(1).strip() if ending else ""
        reason = re.sub(r"^(?:[-+]?M?\d+(?:\.\d+)?/\d+ )?\d+(?:\.\d+)?s, ", "", reason)
        result = ending.group(2) if ending else tags.get("Result", "*")
        games.append(PgnGame(tags, reason, result))
    return games


def outcome_for(result, vordane_white):
    """"win", "draw", "loss" or "unfinished", from Vordane's point of view."""
    if result == "1/2-1/2":
        return "draw"
    if result in ("1-0", "0-1"):
        return "win" if (result == "1-0") == vordane_white else "loss"
    return "unfinished"


def allowance_faults(times, allowance_ms, margin_ms=0):
    """Under a fixed time per move: (moves over the allowance plus the margin,
    whether the median move used less than a tenth of the allowance).

    A move over the allowance is the engine's fault even when the
    interface's clock missed it, and so is an engine that leaves nearly all
    of it unused.
    """
    over = sum(1 for elapsed in times if elapsed > allowance_ms + margin_ms)
    return over, bool(times) and statistics.median(times) < allowance_ms / 10
