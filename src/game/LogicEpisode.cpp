/*
 * Turns one episode file into its definition: elements and reactions from the files it names, the
 * start and reset lists, the needed artifacts and the actions, then the texts of its root element.
 * load reads the file and hands its text to loadText, which parses it and passes the "Episode"
 * element to readDefinition. filePath is set before reading, because the named files are resolved
 * against it and log lines quote it. The element catalog must be filled before the start list,
 * which writes counts into it and is then checked against it.
 */
#include "game/LogicEpisode.h"

#include <tinyxml.h>

#include "game/GameDataFiles.h"
#include "ofLog.h"

// load calls this before reading, so even an unreadable file drops the old lists and actions.
// loadText calls it again because it can also be entered directly; the repeat changes nothing.
void LogicEpisode::prepare(const std::string& path) {
    startElements.clear();
    resetElements.clear();
    clearConditions(actions);
    filePath = path;
}

void LogicEpisode::load(const std::string& path) {
    prepare(path);
    std::string text;
    if (!gamedata::readDataFile(path, text)) return;
    loadText(path, text);
}

void LogicEpisode::loadText(const std::string& path, const std::string& text) {
    prepare(path);
    TiXmlDocument document;
    if (!gamedata::parseDataXml(text, document, path)) return;
    if (const TiXmlElement* episode = document.FirstChildElement("Episode"))
        readDefinition(episode);
    else
        ofLog(OF_WARNING, "game data: %s has no \"Episode\" element", path.c_str());
    // the texts of the root element, whatever its name
    TiXmlElement* root = document.RootElement();
    if (root)
        deserialize(root);
    else
        clear();
}

void LogicEpisode::readDefinition(const TiXmlElement* episode) {
    version = gamedata::readIntAttribute(episode, "version", 0, filePath);
    specTotal = gamedata::readIntAttribute(episode, "spec_total", 0, filePath);

    layout = gamedata::elementText(episode->FirstChildElement("Layout"));
    const std::string elementsFile = gamedata::elementText(episode->FirstChildElement("Elements"));
    const TiXmlElement* reactionsElement = episode->FirstChildElement("Reactions");
    const std::string reactionsFile = gamedata::elementText(reactionsElement);
    // The attribute may be absent, and a std::string must not be built from a null pointer, hence
    // the test of `type` before the comparison.
    const char* type = reactionsElement ? reactionsElement->Attribute("type") : nullptr;
    reactionsAreCsv = type && std::string(type) == "csv";
    gameType = gamedata::elementText(episode->FirstChildElement("GameType"));
    if (gameType.empty()) gameType = "main";

    // Relies on prepare having emptied the map: a repeated id is not kept, so a leftover condition
    // would win over the new one with its id.
    readConditions(episode->FirstChildElement("Actions"), actions);
    saveName = gamedata::elementText(episode->FirstChildElement("Save"));

    // An empty or refused reference reads nothing and leaves that definition empty.
    const std::string elementsPath = gamedata::resolveReference(filePath, elementsFile);
    // A refused reference gives an empty path; the name is tested as well, so an empty one reads
    // nothing whatever it resolves to.
    if (elementsPath.empty() || elementsFile.empty()) {
        if (elementsFile.empty())
            ofLog(OF_WARNING, "game data: %s names no elements file", filePath.c_str());
        elements.clear();
    } else {
        readElements(elementsPath, elements);
    }
    const std::string reactionsPath = gamedata::resolveReference(filePath, reactionsFile);
    if (reactionsPath.empty() || reactionsFile.empty()) {
        if (reactionsFile.empty())
            ofLog(OF_WARNING, "game data: %s names no reactions file", filePath.c_str());
        reactions.clear();
    } else if (reactionsAreCsv) {
        readReactionsCsv(reactionsPath, reactions);
    } else {
        readReactionsXml(reactionsPath, reactions);
    }

    readElementList(episode, "Start", startElements, &elements);
    // Without a catalog no counts are stored, and the loop below checks only the start list, so
    // reset names without a definition stay.
    readElementList(episode, "Reset", resetElements, nullptr);
    readNeededArtifacts(episode);

    for (auto it = startElements.begin(); it != startElements.end();) {
        if (elements.find(*it)) {
            ++it;
        } else {
            ofLog(OF_WARNING, "game data: %s: start element \"%s\" has no definition; dropped",
                  filePath.c_str(), it->c_str());
            // erase returns the iterator after the removed name, so only the branch that keeps a
            // name advances by itself.
            it = startElements.erase(it);
        }
    }
}

void LogicEpisode::readElementList(const TiXmlElement* episode, const char* listName,
                                   std::set<std::string>& target, LogicElementCatalog* definitions) {
    target.clear();
    const TiXmlElement* list = episode->FirstChildElement(listName);
    if (!list) return;
    for (const TiXmlElement* e = list->FirstChildElement("Element"); e;
         e = e->NextSiblingElement("Element")) {
        const std::string elementName = gamedata::elementText(e);
        if (!elementName.empty()) target.insert(elementName);
        if (!definitions) continue;  // counts matter only for the start list
        const int count = gamedata::readIntAttribute(e, "count", 0, filePath);
        // Only counts above 1 are stored: count="3" sets 3, while 1, 0, a negative number or no
        // count leaves the value as it was, 0 in a freshly read catalog. When a name is listed
        // twice, the last count above 1 stays.
        if (LogicElementInfo* info = definitions->find(elementName))
            if (count > 1) info->count = static_cast<uint32_t>(count);
    }
}

void LogicEpisode::readNeededArtifacts(const TiXmlElement* episode) {
    neededArtifacts.clear();
    const TiXmlElement* list = episode->FirstChildElement("NeedArtifacts");
    if (!list) return;
    for (const TiXmlElement* a = list->FirstChildElement("Artifact"); a;
         a = a->NextSiblingElement("Artifact")) {
        const std::string text = gamedata::elementText(a);
        if (!text.empty()) neededArtifacts.push_back(text);
    }
}
