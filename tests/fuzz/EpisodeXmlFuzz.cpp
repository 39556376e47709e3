// Reads arbitrary bytes as an episode file through LogicEpisode (its actions created by class
// name, its element and reaction files from a small folder beside it) and as a package list,
// then drives the episode's actions: fulfilled conditions, command state saved, reset and
// loaded back, which must restore every completed flag.
#include <tinyxml.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/LogicEpisode.h"
#include "game/GameRegistry.h"
#include "game/PackageList.h"
#include "title/TitleRegistry.h"
#include "ofLog.h"
#include "driver/FuzzFiles.h"

namespace {

void writeFile(const std::string& path, const std::string& text) {
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
}

struct Folder {
    Folder() {
        ofSetLogLevel(OF_SILENT);
        registerConditionClasses();
        std::string pattern = fuzzfiles::scratchPattern("qz_episode_fuzz");
        if (mkdtemp(&pattern[0])) path = pattern;
        writeFile(path + "/elements.xml",
                  "<Elements><Element group='g'>water</Element><Element group='g' consumable='yes'>fire</Element>"
                  "<Element group='h' adult='yes'>steam</Element></Elements>");
        writeFile(path + "/reactions.csv", "fire,water,steam(-? fire),$heat=+5\nfire,fire,$x=-1\n");
        writeFile(path + "/reactions.xml", "<Reactions><Reaction e0='fire' e1='water' r0='steam'/></Reactions>");
        writeFile(path + "/episode.xml", "<Episode><Elements>elements.xml</Elements></Episode>");
    }
    ~Folder() {
        for (const char* name : {"elements.xml", "reactions.csv", "reactions.xml", "episode.xml"})
            std::remove((path + "/" + name).c_str());
        rmdir(path.c_str());
    }
    std::string path;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Folder folder;
    const std::string text(reinterpret_cast<const char*>(data), size);

    LogicEpisode episode("fuzz");
    episode.loadText(folder.path + "/fuzz.xml", text);
    for (const std::string& name : episode.startElements)
        if (!episode.elements.find(name)) __builtin_trap();

    // complete the commands of every condition the flow would pick, one after another
    for (size_t steps = 0; steps < episode.actions.size(); ++steps) {
        LogicCondition* condition = findFulfilledCondition(episode.actions);
        if (!condition) break;
        condition->completeCommands();
        condition->progressText();
    }
    std::vector<bool> flags;
    for (const auto& entry : episode.actions)
        for (const Command& command : entry.second->commands) flags.push_back(command.completed);

    TiXmlElement saved("Actions");
    saveConditions(episode.actions, &saved);
    resetConditions(episode.actions, false);
    loadConditions(&saved, episode.actions);
    size_t i = 0;
    for (const auto& entry : episode.actions)
        for (const Command& command : entry.second->commands)
            if (command.completed != flags[i++]) __builtin_trap();
    resetConditions(episode.actions, true);

    // the same bytes as a package list whose packages may name the episode beside it
    PackageList packages;
    packages.readPackagesText(folder.path + "/list.xml", text);
    for (const std::string& name : packages.copyNames()) {
        if (!packages.getEpisode(name)) __builtin_trap();
        const std::vector<std::string> upTo = packages.getChainOf(name, false);
        const std::vector<std::string> whole = packages.getChainOf(name, true);
        if (upTo.size() > whole.size()) __builtin_trap();
        packages.getNextGame(name);
    }
    for (const auto& chain : packages.getChains())
        if (chain.size() > packages.copyNames().size()) __builtin_trap();
    return 0;
}
