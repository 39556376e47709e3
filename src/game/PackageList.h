#pragma once
// The game package list: every game of the title with its episode, linked into chains by
// their "next" names.
//
//   <Game>
//       <Package name="main_game_1" file="episodes/main_game_1/episode.xml"
//                next="main_game_2" unlocked="1" canopened="1" reset="next"
//                inherit_progress="" unlocked_if="$config.x == 1" create_if="..."/>
//   </Game>
//
// A package needs a name and a file (relative to the list); the first package of a name
// wins. "create_if", when given and false, drops the package; "unlocked_if", when given and
// true, unlocks it. Both are condition expressions whose "$device.", "$config." and
// "$offers." symbols are answered as in layouts (no widget: "$property." is empty).
//
// Chains start at every package (in name order) that no package names as its next and follow
// the "next" names while they name kept packages. A chain stops at a name it already holds,
// so a ring of "next" names never makes it endless.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/LogicEpisode.h"

class PackageList {
public:
    PackageList() = default;
    ~PackageList() { clear(); }
    PackageList(const PackageList&) = delete;
    PackageList& operator=(const PackageList&) = delete;

    // The package list's fixed name in the resource folder.
    static const char* const kDefaultPath;   // "data/tessel_zorvan.xml"

    // Reads the list and loads every kept package's episode. A missing or malformed file
    // (or one without "Game") leaves the list empty. A package whose episode names the save
    // file of a package listed before it is kept without a save (its save name emptied,
    // with a log line), so that neither overwrites the other's progress.
    void readPackages(const std::string& path);
    // The same from the text of the file at `path`.
    void readPackagesText(const std::string& path, const std::string& text);

    std::vector<std::string> copyNames() const;
    LogicEpisode* getEpisode(const std::string& name) const;
    // The package's next text; a shared empty text for an unknown name.
    const std::string& getNextGame(const std::string& name) const;
    // The chain holding the package: whole, or from its start up to and including the name.
    std::vector<std::string> getChainOf(const std::string& name, bool whole) const;
    void clear();

    const std::string& getPath() const { return path_; }
    const std::string& getFirstGameName() const { return firstGameName_; }
    const std::vector<std::vector<std::string>>& getChains() const { return chains_; }

    // The save name as one file of the writable folder ("./a.xml" and "a.xml" are one).
    static std::string saveKey(const std::string& saveName);

private:
    void buildChains();

    std::string path_;
    std::map<std::string, std::unique_ptr<LogicEpisode>> episodes_;
    std::map<std::string, std::string> nextOf_;
    std::map<std::string, std::string> previousOf_;
    std::vector<std::vector<std::string>> chains_;
    std::string firstGameName_;
};
