/*
 * Brings progress from old text saves into the current games. One path reads a list of element
 * names, opens them in a game and completes the game if nothing is left to find; the other stores
 * a mini-game's whole text as user data. Both find the game first and then read the file through
 * the same size-checked reader, so a missing game or an unreadable file ends the import before any
 * progress is written. A separate step adds new names for some keys of stored user data.
 */
#include "game/OldTextSaves.h"

#include <sys/stat.h>

#include <memory>

#include "app/Application.h"
#include "app/Device.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/LogicEpisode.h"
#include "game/SaveConverterCommon.h"
#include "ofLog.h"
#include "utils/StringUtils.h"

namespace oldsaves {

std::vector<std::string> parseFoundElements(const std::string& text) {
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start < text.size()) {
        // Either character ends a line, and the empty piece inside a "\r\n" pair is skipped. For
        // "fire\r\nwater" the pieces are 0 to 4, an empty one at 5, and 6 to 11. Spaces are not
        // trimmed.
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) end = text.size();
        if (end > start) names.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

std::string removeLineBreakPairs(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The whole pair is dropped, so the lines around it join: "ab\r\ncd" becomes "abcd". A
        // lone "\r" or "\n" is kept, also at the end of the text.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            ++i;
            continue;
        }
        out.push_back(text[i]);
    }
    return out;
}

bool readOldSave(const std::string& fileName, std::string& out) {
    out.clear();
    Application* application = Application::instance();
    Device* device = Device::instance();
    if (!application || !device) return false;
    const std::string path = application->documentPath(fileName);
    struct stat info {};
    // The size is checked before reading so that a huge file is not loaded into memory. A file of
    // exactly the limit is accepted.
    if (::stat(path.c_str(), &info) != 0) {
        ofLog(OF_NOTICE, "old save %s: not found; skipped", fileName.c_str());
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        ofLog(OF_WARNING, "old save %s: not a file; skipped", fileName.c_str());
        return false;
    }
    if (static_cast<unsigned long long>(info.st_size) > kMaxOldSaveBytes) {
        ofLog(OF_WARNING, "old save %s: %llu bytes, more than %zu; skipped", fileName.c_str(),
              static_cast<unsigned long long>(info.st_size), kMaxOldSaveBytes);
        return false;
    }
    if (!device->readFile(path, out)) {
        ofLog(OF_WARNING, "old save %s: could not be read; skipped", fileName.c_str());
        out.clear();
        return false;
    }
    // the file may have grown since it was measured
    if (out.size() > kMaxOldSaveBytes) {
        ofLog(OF_WARNING, "old save %s: more than %zu bytes; skipped", fileName.c_str(), kMaxOldSaveBytes);
        out.clear();
        return false;
    }
    return true;
}

void completeGame(GameFlow& flow, Game& game) {
    // A game already complete is left alone, so its elements and unlocks are not processed a
    // second time.
    if (game.isCompleted()) return;
    game.setComplete(true);
    LogicEpisode* episode = game.getEpisode();
    if (!episode) return;
    std::vector<std::string> names;
    // The names are copied first, so the loop does not walk the episode's container while
    // openElement works on the game.
    for (const auto& entry : episode->elements.elements) names.push_back(entry.first);
    for (const std::string& name : names) game.openElement(name, 0, false);
    auto finish = episode->actions.find("check_finish");
    if (finish == episode->actions.end() || !finish->second) return;
    // a copy of the parameters: unlocking another game runs nothing of this one, but the
    // command list is not ours to hold across calls
    std::vector<std::string> unlocks;
    for (Command& command : finish->second->commands) {
        if (command.name != "unlock") continue;
        // The command is marked as done because its unlock is carried out below, outside the
        // command list. The first parameter is the name of the game to unlock; a command without
        // parameters unlocks nothing.
        command.completed = true;
        if (!command.params.empty()) unlocks.push_back(command.params.front());
    }
    for (const std::string& name : unlocks) flow.unlockGame(name, false);
}

bool importFoundElements(GameFlow& flow, const std::string& fileName, const std::string& gameName) {
    Game* game = flow.getGame(gameName);
    if (!game) {
        ofLog(OF_NOTICE, "old save %s: no game \"%s\"; skipped", fileName.c_str(), gameName.c_str());
        return false;
    }
    std::string text;
    if (!readOldSave(fileName, text)) return false;
    const std::vector<std::string> names = parseFoundElements(text);
    if (names.empty()) {
        ofLog(OF_WARNING, "old save %s: no element names; skipped", fileName.c_str());
        return false;
    }
    std::size_t known = 0;
    for (const std::string& name : names) {
        // Counted for the log message only: unknown names are passed to openElement too, and a
        // repeated name counts each time.
        if (game->findElement(name)) ++known;
        game->openElement(name, 0, false);
    }
    if (known < names.size())
        ofLog(OF_NOTICE, "old save %s: %zu of %zu names are no elements of \"%s\"", fileName.c_str(),
              names.size() - known, names.size(), gameName.c_str());
    // progress is measured on a save of the current version only; a game the flow has just
    // made has none established yet, so it is written and lifted first (as the start-up would
    // do right after the conversion)
    if (game->getSaveVersion() != 2) {
        game->save();
        Device* device = Device::instance();
        // The converter is chosen by the device's game ID followed by "SaveConverter"; without a
        // device the name is just "SaveConverter". It needs the flow before it can upgrade the
        // game.
        std::unique_ptr<SaveConverterCommon> lift(im::FactoryObject::createOrDefault<SaveConverterCommon>(
            (device ? device->getGameID() : std::string()) + "SaveConverter"));
        lift->setFlow(&flow);
        lift->upgradeGameSave(gameName);
    }
    const std::pair<int32_t, int32_t> progress = game->getProgress(false, false, false);
    // Equal halves mean nothing is left to open, so the game is completed before the final save
    // below.
    if (progress.first == progress.second) completeGame(flow, *game);
    game->save();
    return true;
}

bool importMiniGameSave(GameFlow& flow, const std::string& fileName, const std::string& versionText,
                        const std::string& gameName) {
    Game* game = flow.getGame(gameName);
    if (!game) {
        ofLog(OF_NOTICE, "old save %s: no game \"%s\"; skipped", fileName.c_str(), gameName.c_str());
        return false;
    }
    // A filled "converter" value marks a game that was already imported, and importing again would
    // overwrite later progress. This holds only if versionText is not empty.
    if (!game->getOr("converter", "").empty()) return false;
    std::string text;
    if (!readOldSave(fileName, text)) return false;
    // Reached only once the text has been read, so a failed read leaves the game locked as it was.
    flow.unlockGame(gameName, false);
    game->set("userData", removeLineBreakPairs(text));
    game->set("converter", versionText);
    game->save();
    return true;
}

void renameMatchtrixKeys(Game& game) {
    KeyValueMap values = parseKeyValueMap(game.getOr("userData", ""));
    const std::pair<const char*, const char*> renames[] = {
        {"formatVersion", "version"}, {"curLevel", "level"}, {"scores", "score"}};
    for (const auto& rename : renames) {
        auto it = values.find(rename.first);
        // The value is copied, so the old key stays beside the new one, and a value already under
        // the new key is replaced. No new name is also an old one, so the order of the table does
        // not matter.
        if (it != values.end()) values[rename.second] = it->second;
    }
    std::string text;
    keyValueMapToString(values, text);
    game.set("userData", text);
    game.save();
}

}  // namespace oldsaves
