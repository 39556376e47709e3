/*
 * Turns the package list into loaded episodes and into chains of package names. readPackages
 * fetches the text and readPackagesText does the work: each row is checked against its conditions,
 * its episode is loaded and its "next" name recorded, and buildChains links the names at the end.
 * The lookups then answer from these maps, which stay unchanged until the next read or clear().
 * The list owns the episodes; callers get plain pointers.
 */
#include "game/PackageList.h"

#include <algorithm>

#include <tinyxml.h>

#include "game/GameDataFiles.h"
#include "gui/WidgetXmlSymbolResolver.h"
#include "ofLog.h"
#include "utils/ConditionExpression.h"
#include "utils/XmlUtils.h"

const char* const PackageList::kDefaultPath = "data/tessel_zorvan.xml";

namespace {

// The resolver gets a null widget because a package is judged before any layout is involved. The
// condition is evaluated once per read, so a later change of configuration has no effect until the
// list is read again.
bool evaluatePackageCondition(const std::string& text) {
    WidgetXmlSymbolResolver resolver(nullptr);
    ConditionExpression expression(&resolver);
    expression.setText(text);
    return expression.evaluate();
}

}  // namespace

void PackageList::readPackages(const std::string& listPath) {
    clear();
    path_ = listPath;
    std::string text;
    if (!gamedata::readDataFile(listPath, text)) return;
    readPackagesText(listPath, text);
}

// A save name as the file system resolves it inside the writable folder ("./a.xml", "a.xml"
// and "x/../a.xml" are one file).
std::string PackageList::saveKey(const std::string& saveName) {
    // Holds the folders entered so far; the key is what remains of them, joined by "/". Letter
    // case is kept.
    std::vector<std::string> parts;
    std::string part;
    // Runs one step past the end so that the last part, which no separator follows, is handled
    // like the others.
    for (std::size_t i = 0; i <= saveName.size(); ++i) {
        if (i == saveName.size() || saveName[i] == '/' || saveName[i] == '\\') {
            // Steps back one folder: for "x/../a.xml" the part "x" is pushed, then dropped, and
            // the key is "a.xml". At the top there is nothing to drop, so "../a.xml" gives "a.xml"
            // as well.
            if (part == "..") {
                if (!parts.empty()) parts.pop_back();
            } else if (!part.empty() && part != ".") {
                parts.push_back(part);
            }
            part.clear();
        } else {
            part += saveName[i];
        }
    }
    std::string key;
    for (const std::string& p : parts) key += (key.empty() ? "" : "/") + p;
    return key;
}

void PackageList::readPackagesText(const std::string& listPath, const std::string& text) {
    clear();
    path_ = listPath;
    TiXmlDocument document;
    if (!gamedata::parseDataXml(text, document, listPath)) return;
    const TiXmlElement* game = document.FirstChildElement("Game");
    if (!game) {
        ofLog(OF_WARNING, "game data: %s has no \"Game\" element", listPath.c_str());
        return;
    }
    int index = 0;
    // save file -> the package that keeps its progress there
    std::map<std::string, std::string> saveOwners;
    for (const TiXmlElement* p = game->FirstChildElement("Package"); p;
         p = p->NextSiblingElement("Package"), ++index) {
        const std::string name = getXmlAttribute(p, "name", "");
        const std::string file = getXmlAttribute(p, "file", "");
        const std::string next = getXmlAttribute(p, "next", "");
        const std::string reset = getXmlAttribute(p, "reset", "");
        const std::string inherit = getXmlAttribute(p, "inherit_progress", "");
        bool unlocked = gamedata::readIntAttribute(p, "unlocked", 0, listPath) == 1;
        const std::string unlockedIf = getXmlAttribute(p, "unlocked_if", "");
        // The condition can only add an unlock: with unlocked="1" a false condition leaves the
        // package unlocked.
        if (!unlockedIf.empty() && evaluatePackageCondition(unlockedIf)) unlocked = true;
        const bool canOpen = gamedata::readIntAttribute(p, "canopened", 1, listPath) == 1;
        const std::string createIf = getXmlAttribute(p, "create_if", "");
        if (!createIf.empty() && !evaluatePackageCondition(createIf)) {
            ofLog(OF_NOTICE, "game data: package \"%s\" is not created (create_if \"%s\" is false)",
                  name.c_str(), createIf.c_str());
            continue;
        }
        if (index == 0) firstGameName_ = name;
        // Both are needed: the name is the key in every map here, and the file gives the episode.
        if (name.empty() || file.empty()) {
            ofLog(OF_WARNING, "game data: %s: package at row %d has no %s; skipped", listPath.c_str(),
                  p->Row(), name.empty() ? "name" : "file");
            continue;
        }
        const std::string episodePath = gamedata::resolveReference(listPath, file);
        std::unique_ptr<LogicEpisode> episode(new LogicEpisode(name));
        // a refused path reads as an episode file that cannot be read
        if (!episodePath.empty()) episode->load(episodePath);
        // Set after load() so that the values of the list stand, whatever the episode file
        // brought.
        episode->unlocked = unlocked;
        episode->canOpen = canOpen;
        episode->resetsNext = reset == "next";
        episode->inheritProgress = inherit;
        // two games writing one save file would overwrite each other's progress: the first
        // in list order keeps it, a later one gets no save at all
        if (!episode->saveName.empty() && !episodes_.count(name)) {
            const std::string key = saveKey(episode->saveName);
            // emplace fails when the key is taken. If package "a" saves to "./s.xml" and a later
            // "b" to "s.xml", both give the key "s.xml"; "a" keeps it and the save name of "b" is
            // emptied.
            auto owner = saveOwners.emplace(key, name);
            if (!owner.second) {
                ofLog(OF_ERROR, "game data: %s: package \"%s\" names the save \"%s\" of package \"%s\"; "
                      "its progress is not saved", listPath.c_str(), name.c_str(), episode->saveName.c_str(),
                      owner.first->second.c_str());
                episode->saveName.clear();
            }
        }
        // When the name is taken already, the new episode is destroyed and the earlier one stays.
        if (!episodes_.emplace(name, std::move(episode)).second)
            ofLog(OF_WARNING, "game data: %s: package \"%s\" is listed again (row %d); the first is "
                  "kept", listPath.c_str(), name.c_str(), p->Row());
        nextOf_.emplace(name, next);
        previousOf_.emplace(next, name);
    }
    buildChains();
}

// Needs the maps complete, because a package may name a "next" that is listed before or after it.
// The chains come out in name order of their starts, not in list order.
void PackageList::buildChains() {
    chains_.clear();
    for (const auto& entry : episodes_) {
        const std::string& start = entry.first;
        // Some package leads here, so this one is reached from that package's chain. In a closed
        // ring such as a -> b -> a every member is led to, so the ring starts no chain.
        if (previousOf_.count(start)) continue;
        std::vector<std::string> chain;
        std::string current = start;
        for (;;) {
            auto it = nextOf_.find(current);
            // Ends the chain at an empty "next" as well as at a name that was not kept, since
            // neither is a key of nextOf_.
            if (it == nextOf_.end()) break;
            // Catches a ring entered from outside: with s -> a -> b -> a the chain is s, a, b and
            // stops when "a" comes up again.
            if (std::find(chain.begin(), chain.end(), current) != chain.end()) {
                ofLog(OF_WARNING, "game data: the chain from \"%s\" comes back to \"%s\"; it ends "
                      "there", start.c_str(), current.c_str());
                break;
            }
            chain.push_back(current);
            current = it->second;
        }
        chains_.push_back(chain);
    }
}

// Sorted by name, because the map is; the order of the list file is not kept.
std::vector<std::string> PackageList::copyNames() const {
    std::vector<std::string> names;
    for (const auto& entry : episodes_) names.push_back(entry.first);
    return names;
}

// The pointer is valid only until the next clear() or read, which destroys the episodes.
LogicEpisode* PackageList::getEpisode(const std::string& name) const {
    auto it = episodes_.find(name);
    return it == episodes_.end() ? nullptr : it->second.get();
}

// The reference points into the map, or to the static empty text, so copy it before the list is
// read again.
const std::string& PackageList::getNextGame(const std::string& name) const {
    static const std::string empty;
    auto it = nextOf_.find(name);
    return it == nextOf_.end() ? empty : it->second;
}

// The first chain holding the name answers. If x and y both lead to z, the chains are x, z and y,
// z, and asking for z gives x, z.
std::vector<std::string> PackageList::getChainOf(const std::string& name, bool whole) const {
    std::vector<std::string> collected;
    for (const auto& chain : chains_) {
        // Starts afresh for each chain, so members of chains passed over do not get into the
        // answer.
        collected.clear();
        for (const std::string& member : chain) {
            collected.push_back(member);
            // With the chain a, b, c and the name b, the short form gives a, b because the name
            // was added before this test.
            if (member == name) return whole ? chain : collected;
        }
    }
    return collected;
}

void PackageList::clear() {
    episodes_.clear();
    nextOf_.clear();
    previousOf_.clear();
    chains_.clear();
}
