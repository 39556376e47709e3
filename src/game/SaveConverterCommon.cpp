/*
 * Brings game saves to version 2 by repeating single conversion steps until one reports that
 * nothing is left to do. Below version 1 a save is rebuilt from its start elements plus those
 * opened in the game it inherits from, which is upgraded first; version 1 is reset and marked 2.
 */
#include "game/SaveConverterCommon.h"

#include <memory>

#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/LogicEpisode.h"

GameFlow* SaveConverterCommon::gameFlow() const { return flow_ ? flow_ : GameFlow::instance(); }

void SaveConverterCommon::upgradeGameSaves() {
    GameFlow* games = gameFlow();
    if (!games) return;
    beforeUpgrade();
    for (const std::string& name : games->getPackageList().copyNames()) upgradeGameSave(name);
    afterUpgrade();
}

void SaveConverterCommon::upgradeGameSave(const std::string& name) {
    GameFlow* games = gameFlow();
    Game* game = games ? games->getGame(name) : nullptr;
    // A name already in the set is being upgraded further up the call chain. If A inherits from B
    // and B from A, B is rebuilt without a source and A then builds on B.
    if (!game || !upgrading_.insert(name).second) return;
    game->setSaveVersion(-1);
    for (int step = 0; step < kMaxSteps; ++step) {
        // A version below 1 becomes 1 and asks for another look; at 1 the next step writes 2 and
        // stops.
        if (!convert(game->getSaveVersion(), name, game)) break;
    }
    upgrading_.erase(name);
}

bool SaveConverterCommon::convert(int32_t version, const std::string& /*name*/, Game* game) {
    if (!game) return false;
    if (version == 1) {
        game->reset(0);
        game->setSaveVersion(2);
        game->save();
        return false;
    }
    if (version >= 2) return false;
    Game* source = nullptr;
    LogicEpisode* episode = game->getEpisode();
    GameFlow* games = gameFlow();
    if (episode && !episode->inheritProgress.empty() && games) {
        source = games->getGame(episode->inheritProgress);
        if (source == game || upgrading_.count(episode->inheritProgress)) source = nullptr;
        if (source) upgradeGameSave(episode->inheritProgress);
    }
    rebuild(game, source);
    return true;
}

void SaveConverterCommon::rebuild(Game* game, Game* source) {
    game->reset(0);
    if (LogicEpisode* episode = game->getEpisode()) {
        for (const std::string& name : episode->startElements) {
            game->openElement(name, 0, false);
            game->markInitial(name);
        }
    }
    if (source) {
        source->reset(0);
        std::vector<std::string> names;
        for (const auto& entry : source->getOpenedElements()) names.push_back(entry.first);
        for (const std::string& name : names) {
            game->openElement(name, 0, false);
            // The source may have opened names this game lacks, so only elements found here are
            // marked.
            if (game->findElement(name)) game->markInitial(name);
        }
    }
    game->setSaveVersion(1);
    game->save();
}

void upgradeGameSaves(const std::string& titleName) {
    std::unique_ptr<SaveConverterCommon> converter(
        im::FactoryObject::createOrDefault<SaveConverterCommon>(titleName + "SaveConverter"));
    converter->upgradeGameSaves();
}
