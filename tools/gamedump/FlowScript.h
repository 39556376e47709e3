#pragma once
// Driving the game flow from a script (qz_gamedump --flow) and printing what each line did as
// JSON. One command per line; blank lines and lines starting with "#" are skipped:
//
//   game NAME         make the game current (its actions run)
//   react A, B        apply the reaction of the sources in the current game
//   update [MS]       one frame of the flow (default 16 ms): easing, ghosts, due actions
//   confirm           the pending layout was shown: its waiting command completes
//   unlock NAME       unlock a game (with its notification)
//   reset NAME        start a game over (and the games its package chain resets)
//   continue          (prints the game the player would continue in "continue")
//   print             (records the state only)
//
// After every line a step is recorded:
//   {"line", "ok", "game", "pendingLayout", "pendingParam", "waiting", "events",
//    "notifications", ["continue"]}
// "waiting" is the name of the pending command (null when none), "events" the names of the
// game events posted during the line, in order, and "notifications" the messages of the
// notifications added during it. "ok" is false for an unknown command, a missing name or a
// reaction the current game does not know. The whole output:
//   {"steps": [...], "game", "pendingLayout", "available": [...]}
#include <string>
#include <vector>

class GameFlow;

// Runs the lines on the flow and answers the JSON text.
std::string runFlowScript(GameFlow& flow, const std::vector<std::string>& lines);
