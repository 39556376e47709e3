// qz_gamedump: prints a data folder's game definition as JSON.
//
//   qz_gamedump [data folder] [package list name]
//
// The folder defaults to "data", the list to the game's fixed package-list name in it.
// Warnings about the data go to standard error; the JSON alone to standard output. The exit
// status is 1 when the list yields no package.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "GameDump.h"
#include "game/PackageList.h"
#include "gui/ClassRegistrations.h"
#include "ofLog.h"
#include "utils/StringUtils.h"

int main(int argc, char** argv) {
    if (argc > 1 && (std::string(argv[1]) == "-h" || std::string(argv[1]) == "--help")) {
        std::printf("usage: %s [data folder] [package list name]\n", argv[0]);
        return 0;
    }
    const std::string folder = argc > 1 ? argv[1] : "data";
    std::string listName = PackageList::kDefaultPath;
    listName = listName.substr(listName.rfind('/') + 1);
    if (argc > 2) listName = argv[2];

    // log lines go to standard output; keep that for the JSON
    std::fflush(stdout);
    const int saved = dup(1);
    dup2(2, 1);
    registerConditionClasses();
    PackageList packages;
    packages.readPackages(joinPath(folder, listName));
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);

    std::fputs(gameDefinitionJson(packages).c_str(), stdout);
    return packages.copyNames().empty() ? 1 : 0;
}
