#pragma once
// Playing a script of reactions on one game of a data folder and printing what happened as
// JSON (qz_gamedump --play). A script line names the sources of one reaction, separated by
// commas ("fire, water"); blank lines and lines starting with "#" are skipped.
//
//   {"package", "type",
//    "steps": [{"sources", "applied", "results": [{"name", "new", "count"}]}],
//    "opened": [{"name", "group", "count", "initial", "discovered", "final", "hasPair",
//                "ghostTime"}],
//    "openedGroups", "reactionsDone": [{"sources", "results", "count"}],
//    "lastReactions": [{"sources", "results", "time"}], "remembered",
//    "progress": [found, total], "completed"}
#include <cstdint>
#include <string>
#include <vector>

class Game;

struct PlayStep {
    std::vector<std::string> sources;
    bool applied = false;
    // (name, opened by this step) per result element, with its count afterwards
    struct Result {
        std::string name;
        bool isNew = false;
        uint32_t count = 0;
    };
    std::vector<Result> results;
};

// The source names of a script line; empty for a line to skip.
std::vector<std::string> parseScriptLine(const std::string& line);
// Applies one reaction and records its outcome.
PlayStep playReaction(Game& game, const std::vector<std::string>& sources);
std::string gameStateJson(Game& game, const std::vector<PlayStep>& steps);
