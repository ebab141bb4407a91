"""What the project's Python tools share.

The match tools (tools/xboard-match, tools/cutechess-match), tools/selfplay,
the client tests and the speed scripts in bench/ put tools/ on sys.path and
import from here:

  paths         where the project, its client programs and other programs are
  processes     process groups started and stopped as one (Supervisor)
  xvfb          a private Xvfb on a display of its own; also an entry point
                that runs a command under one (for the shell tools)
  pipe          an engine over pipes, every output line stamped on arrival
  relay         the fault relay, an entry point of its own (test aid)
  exit_monitor  the record of how an engine process ended, an entry point
  results       a game from a PGN file and a judged game end, as dataclasses
  engine_errors the engine's own error texts, and which of them a judge fails
  match_common  the options both match tools take, and their shared judgement
"""
