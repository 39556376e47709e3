// qz_gamedump: prints a data folder's game definition as JSON, or plays reactions on one of
// its games and prints the game's state.
//
//   qz_gamedump [data folder] [package list name]
//   qz_gamedump --play PACKAGE [--react A,B]... [--script FILE|-] [--time SECONDS]
//               [--saves FOLDER] [--repeat N] [data folder] [package list name]
//   qz_gamedump --flow --script FILE|- [--time SECONDS] [--saves FOLDER] [data folder]
//               [package list name]
//   qz_gamedump --rpg-experience N --saves FOLDER
//
// The folder defaults to "data", the list to the game's fixed package-list name in it.
// --play builds the games of the list, takes the named one and applies each --react, then
// each line of the script (see GamePlay.h), in that order; --time fixes the clock of the
// last-reactions time stamps. With --saves the games load their saves from that writable
// folder and write them back (as the game's device stores them, Base64 for the save files),
// so that a second run goes on from where the first stopped. --repeat plays the reactions
// N times over (every applied reaction rewrites the save). Warnings about the data go to standard error; the JSON alone to
// standard output. The exit status is 1 when the list yields no package (or, with --play, no
// package of that name), 2 for a bad command line.
//
// --flow drives the game flow over all games of the list with the script's commands (see
// FlowScript.h: make a game current, apply reactions, run frames, confirm the pending layout)
// and prints, line by line, the current game, the pending layout and the events posted.
//
// --rpg-experience sets the mini game's hero's experience to N (a whole number, 0 or more) in
// the mini game's save of the writable folder, and his level to the one N gives (see
// HeroSave.h); its exit status is 1 when the save could not be written.
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <memory>

#include "GameDump.h"
#include "FlowScript.h"
#include "HeroSave.h"
#include "GamePlay.h"
#include "app/Application.h"
#include "app/Config.h"
#include "app/Localization.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/Notifications.h"
#include "game/PackageList.h"
#include "title/TitleRegistry.h"
#include "ofLog.h"
#include "desktop/SteamDevice.h"
#include "utils/StringUtils.h"
#include "utils/Utf8.h"
#include "title/TitleModules.h"

namespace {

int64_t fixedTime = 0;
int64_t fixedClock() { return fixedTime; }

int usage(const char* program) {
    std::fprintf(stderr,
                 "usage: %s [data folder] [package list name]\n"
                 "       %s --play PACKAGE [--react A,B]... [--script FILE|-] [--time SECONDS] [--saves FOLDER] "
                 "[data folder] [package list name]\n"
                 "       %s --flow --script FILE|- [--time SECONDS] [--saves FOLDER] [data folder] "
                 "[package list name]\n"
                 "       %s --rpg-experience N --saves FOLDER\n",
                 program, program, program, program);
    return 2;
}

// Log lines go to standard output; keep that for the JSON while the data is read.
class StdoutToStderr {
public:
    StdoutToStderr() {
        std::fflush(stdout);
        saved = dup(1);
        dup2(2, 1);
    }
    ~StdoutToStderr() {
        std::fflush(stdout);
        dup2(saved, 1);
        close(saved);
    }

private:
    int saved;
};

}  // namespace

int main(int argc, char** argv) {
    useTitleModules();
    std::vector<std::string> positional;
    std::string package, script, saves;
    std::vector<std::string> reactions;
    bool play = false;
    bool flowMode = false;
    long repeat = 1;
    long heroExperience = -1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        if (arg == "-h" || arg == "--help") {
            std::printf("usage: %s [data folder] [package list name]\n"
                        "       %s --play PACKAGE [--react A,B]... [--script FILE|-] [--time SECONDS] "
                        "[--saves FOLDER] [data folder] [package list name]\n"
                        "       %s --flow --script FILE|- [--time SECONDS] [--saves FOLDER] [data folder] "
                        "[package list name]\n"
                        "       %s --rpg-experience N --saves FOLDER\n",
                        argv[0], argv[0], argv[0], argv[0]);
            return 0;
        } else if (arg == "--play") {
            if (!value(package)) return usage(argv[0]);
            play = true;
        } else if (arg == "--flow") {
            flowMode = true;
        } else if (arg == "--react") {
            std::string text;
            if (!value(text)) return usage(argv[0]);
            reactions.push_back(text);
        } else if (arg == "--repeat") {
            std::string text;
            if (!value(text)) return usage(argv[0]);
            char* end = nullptr;
            repeat = std::strtol(text.c_str(), &end, 10);
            if (text.empty() || *end || repeat < 1) return usage(argv[0]);
        } else if (arg == "--rpg-experience") {
            std::string text;
            if (!value(text)) return usage(argv[0]);
            char* end = nullptr;
            errno = 0;
            heroExperience = std::strtol(text.c_str(), &end, 10);
            if (text.empty() || *end || errno == ERANGE || heroExperience < 0 || heroExperience > INT32_MAX)
                return usage(argv[0]);
        } else if (arg == "--saves") {
            if (!value(saves)) return usage(argv[0]);
        } else if (arg == "--script") {
            if (!value(script)) return usage(argv[0]);
        } else if (arg == "--time") {
            std::string text;
            if (!value(text)) return usage(argv[0]);
            char* end = nullptr;
            fixedTime = std::strtoll(text.c_str(), &end, 10);
            if (text.empty() || *end) return usage(argv[0]);
            Game::setClock(&fixedClock);
        } else if (arg.size() > 2 && arg.compare(0, 2, "--") == 0) {
            return usage(argv[0]);
        } else {
            positional.push_back(arg);
        }
    }
    if (heroExperience >= 0) {
        if (play || flowMode || saves.empty() || !positional.empty() || !reactions.empty() || !script.empty())
            return usage(argv[0]);
        std::string json;
        {
            StdoutToStderr quiet;
            Application application;
            application.setDocumentRoot(saves);
            Application::setInstance(&application);
            SteamDevice device;
            Device::setInstance(&device);
            json = writeHeroExperience(static_cast<int>(heroExperience));
            Device::setInstance(nullptr);
            Application::setInstance(nullptr);
        }
        std::fputs(json.c_str(), stdout);
        return json.find("\"written\": true") != std::string::npos ? 0 : 1;
    }
    if (positional.size() > 2 || (play && flowMode) || (flowMode && (script.empty() || !reactions.empty())) ||
        (!play && !flowMode && (!reactions.empty() || !script.empty() || !saves.empty())))
        return usage(argv[0]);
    const std::string folder = positional.size() > 0 ? positional[0] : "data";
    std::string listName = PackageList::kDefaultPath;
    listName = listName.substr(listName.rfind('/') + 1);
    if (positional.size() > 1) listName = positional[1];

    // the classes the program registers: the game data's conditions include those of the
    // layers above the game (the screens' and the mini game's tutorial steps)
    registerAllClasses();
    if (!play && !flowMode) {
        PackageList packages;
        {
            StdoutToStderr quiet;
            packages.readPackages(joinPath(folder, listName));
        }
        std::fputs(gameDefinitionJson(packages).c_str(), stdout);
        return packages.copyNames().empty() ? 1 : 0;
    }

    std::vector<std::string> lines = reactions;
    if (!script.empty()) {
        std::ifstream file;
        std::istream* in = &std::cin;
        if (script != "-") {
            file.open(script);
            if (!file) {
                std::fprintf(stderr, "qz_gamedump: cannot read the script %s\n", script.c_str());
                return 2;
            }
            in = &file;
        }
        std::string line;
        while (std::getline(*in, line)) lines.push_back(line);
    }

    // the writable folder and the device's storage, only when saves are asked for; the flow
    // always needs the application (configuration, message lists) and the notifications
    std::unique_ptr<Application> application;
    std::unique_ptr<SteamDevice> device;
    NotificationMng notifications;
    std::unique_ptr<Localization> strings;
    if (!saves.empty() || flowMode) {
        StdoutToStderr quiet;
        application.reset(new Application);
        if (!application->getConfig()) application->setConfig(std::unique_ptr<Config>(new Config()));
        application->setResourceRoot(folder);
        if (!saves.empty()) application->setDocumentRoot(saves);
        Application::setInstance(application.get());
        if (!saves.empty()) {
            device.reset(new SteamDevice);
            Device::setInstance(device.get());
        }
        if (flowMode) {
            // the notifications' texts in English, as the game shows them
            strings.reset(new Localization(joinPath(folder, "localization"), "EN"));
            utf8::CharacterSet characters;
            strings->setLanguage("EN", characters);
            Localization::setInstance(strings.get());
            NotificationMng::setInstance(&notifications);
            if (device) notifications.load();
        }
    }
    std::unique_ptr<GameFlow> flow(new GameFlow);
    GameFlow::setInstance(flow.get());
    std::string json;
    Game* game = nullptr;
    {
        StdoutToStderr quiet;
        flow->init(joinPath(folder, listName));
        game = flowMode ? nullptr : flow->getGame(package);
        if (flowMode) json = runFlowScript(*flow, lines);
        if (game) {
            std::vector<PlayStep> steps;
            for (long round = 0; round < repeat; ++round) {
                for (const std::string& line : lines) {
                    const std::vector<std::string> sources = parseScriptLine(line);
                    if (!sources.empty()) steps.push_back(playReaction(*game, sources));
                }
            }
            json = gameStateJson(*game, steps);
        }
    }
    {
        StdoutToStderr quiet;
        flow.reset();   // writes the opened-elements lists
        NotificationMng::setInstance(nullptr);
        Localization::setInstance(nullptr);
        Device::setInstance(nullptr);
        Application::setInstance(nullptr);
    }
    if (flowMode) {
        std::fputs(json.c_str(), stdout);
        return 0;
    }
    if (!game) {
        std::fprintf(stderr, "qz_gamedump: no package named \"%s\"\n", package.c_str());
        return 1;
    }
    std::fputs(json.c_str(), stdout);
    return 0;
}
