/*
 * Carries the progress and settings of two older titles over into the present configuration and
 * game saves. runSiblingSaveConverter picks the converter by title, and runSaveConverter opens the
 * pending old configuration, runs convert and clears the pending text only on success. Each
 * convert first copies options, then rebuilds the main chain of episodes, imports the found
 * elements into the episode in play and writes the store last. The helpers work through the
 * GameFlow, and marking episode commands as completed keeps track of what the player has already
 * been through.
 */
#include "game/SaveConverter.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "app/Application.h"
#include "app/Config.h"
#include "app/Device.h"
#include "app/MusicManager.h"
#include "app/SoundTable.h"
#include "game/Commodities.h"
#include "game/Commodity.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/LogicEpisode.h"
#include "game/OldTextSaves.h"
#include "ofLog.h"

namespace {

const char* const kZorvanTitle = "TesselZorvan";
const char* const kMirrakTitle = "TesselMirrak";
const uint32_t kFanPassMana = 500;

// A key missing from the old configuration leaves the new store's value as it is. Values travel as
// strings, so switches and numbers need no conversion of their own.
void copyConfigValue(const std::string& oldKey, const Config* old, const std::string& newKey, Config* store) {
    if (newKey.empty() || !old || !store || !old->hasKey(oldKey)) return;
    store->setString(newKey, old->getString(oldKey));
}

// The sum stops at the largest amount instead of wrapping round to a small one.
void addConfigValue(const std::string& oldKey, const Config* old, const std::string& newKey, Config* store) {
    if (newKey.empty() || !old || !store || !old->hasKey(oldKey)) return;
    // Both operands are widened to 64 bits before the addition: 4294967290 plus 10 is held as
    // 4294967300 and then stored as 4294967295.
    const uint64_t sum = static_cast<uint64_t>(store->getUInt(newKey)) + old->getUInt(oldKey);
    store->setUInt(newKey, static_cast<uint32_t>(std::min<uint64_t>(sum, std::numeric_limits<uint32_t>::max())));
}

// In each pair the old key comes first and the new key second.
void copyConfigValues(const Config* old, Config* store,
                      std::initializer_list<std::pair<const char*, const char*>> keys) {
    for (const auto& key : keys) copyConfigValue(key.first, old, key.second, store);
}

// An episode count of the old configuration (counted from 1); anything that is not a
// number of at least 0 counts as 0.
int64_t readEpisodeCount(const Config& old, const char* key) { return std::max<int32_t>(old.getInt(key), 0); }

// The running sound, voice and music switches follow the converted options.
void refreshRunningSettings(const Config& store) {
    // Has to run after the options are copied, because it reads them back from the converted
    // store. Without a running application, or without one of the two managers, the matching
    // switches are simply left alone.
    Application* application = Application::instance();
    if (!application) return;
    if (SoundTable* sounds = application->getSoundTable()) {
        sounds->soundsEnabled = store.getBool("options_sound");
        sounds->voicesEnabled = store.getBool("options_voice");
    }
    if (MusicManager* music = application->getMusicManager()) music->appEnableFlag() = store.getBool("options_music");
}

// A missing registry or an unknown commodity name is skipped silently, so the rest of a conversion
// goes on without the gift.
void addFreeCommodity(const char* name, uint32_t amount) {
    Commodities* registry = Commodities::instance();
    Commodity* commodity = registry ? registry->get(name) : nullptr;
    if (commodity) commodity->add(amount, false);
}

void writeStore(const Config& store) {
    if (!store.save()) ofLog(OF_ERROR, "save converter: the converted configuration could not be written");
}

// --- passes over an episode's actions ----------------------------------------------------

enum class InitialPass { ShowTeaser, OpenElement };

// Works only on actions whose condition is Conditions::Initial; the cast also passes over null
// actions. The teaser pass marks its commands without running them. The element pass really opens
// the first parameter of each command, and marks the command so that a repeated pass does not open
// the element again.
void runInitialPass(GameFlow& flow, const std::string& name, InitialPass pass) {
    Game* game = flow.getGame(name);
    LogicEpisode* episode = game ? game->getEpisode() : nullptr;
    if (!episode) return;
    for (auto& action : episode->actions) {
        if (!dynamic_cast<Conditions::Initial*>(action.second.get())) continue;
        for (Command& command : action.second->commands) {
            if (pass == InitialPass::ShowTeaser) {
                if (command.name == "show_teaser") command.completed = true;
            } else if (command.name == "open_element" && !command.completed) {
                command.completed = true;
                if (!command.params.empty()) game->openElement(command.params.front(), 0, false);
            }
        }
    }
}

// Unlike runInitialPass, this covers the commands of every action, whatever its condition. They
// are marked as completed but not carried out, so the conversion itself switches no layout or
// episode.
void markLayoutCommands(GameFlow& flow, const std::string& name) {
    Game* game = flow.getGame(name);
    LogicEpisode* episode = game ? game->getEpisode() : nullptr;
    if (!episode) return;
    for (auto& action : episode->actions) {
        for (Command& command : action.second->commands) {
            if (command.name == "show_layout" || command.name == "next_episode") command.completed = true;
        }
    }
}

void skipTutorials(GameFlow& flow, const std::string& name) {
    Game* game = flow.getGame(name);
    LogicEpisode* episode = game ? game->getEpisode() : nullptr;
    if (!episode) return;
    for (auto& action : episode->actions) {
        if (action.second && action.second->isTutorial()) action.second->finish();
    }
}

// --- the main chain ------------------------------------------------------------------------

// The whole chain of packages that holds the main game.
std::vector<std::string> mainChain(const GameFlow& flow) {
    const PackageList& packages = flow.getPackageList();
    const std::string& first = packages.getFirstGameName();
    std::vector<std::string> chain = packages.getChainOf(first, true);
    // A chain without the first game is not the main one and is answered as empty, so callers must
    // test for that before they take an element from it.
    if (std::find(chain.begin(), chain.end(), first) == chain.end()) chain.clear();
    return chain;
}

// Unlocks the main episodes up to the highest one reached, completes those before the one in
// play and skips their introductions; answers the name of the game in play (empty when the
// chain has no such episode).
std::string rebuildMainChain(GameFlow& flow, int64_t maxEpisode, int64_t episodeInPlay) {
    // With maxEpisode 5 and episodeInPlay 3, episodes 1 and 2 are unlocked and completed, 3
    // becomes the one in play, and 4 and 5 are unlocked only. A maxEpisode of 0 ends the loop at
    // once. If episodeInPlay is 0 or above maxEpisode, no name is found and the answer is empty.
    const PackageList& packages = flow.getPackageList();
    std::string inPlay;
    int64_t counter = 1;
    for (const std::string& name : mainChain(flow)) {
        if (counter > maxEpisode) break;
        LogicEpisode* episode = packages.getEpisode(name);
        // Packages of another game type are passed over before the counter moves, since the old
        // numbers count main episodes only.
        if (!episode || episode->gameType != "main") continue;
        flow.unlockGame(name, false);
        Game* game = flow.getGame(name);
        if (counter == episodeInPlay)
            inPlay = name;
        else if (counter < episodeInPlay && game)
            oldsaves::completeGame(flow, *game);
        ++counter;
        runInitialPass(flow, name, InitialPass::ShowTeaser);
        skipTutorials(flow, name);
        runInitialPass(flow, name, InitialPass::OpenElement);
        markLayoutCommands(flow, name);
        // Saved after all passes, so that the completed marks and opened elements of this episode
        // go into its save together.
        if (game) game->save();
    }
    return inPlay;
}

}  // namespace

// A flow set on the converter takes precedence over the global instance; the result may still be
// null, which the converters test for.
GameFlow* SaveConverter::gameFlow() const { return flow_ ? flow_ : GameFlow::instance(); }

// --- release 1.6 of "TesselZorvan" ---------------------------------------------------------

bool SaveConverterQZ16xTo2x::detect(const Config& store) {
    // The two princess keys make this test narrower than the one of SaveConverterQX14xTo2x, which
    // also accepts every store accepted here. The keys alone therefore cannot tell the titles
    // apart, and detectSiblingConfig goes by the game ID first.
    return !store.hasKey("version") && store.hasKey("max_episode") && store.hasKey("has_save_princess") &&
           store.hasKey("passed_save_princess");
}

// Null or unrecognised input is refused before anything is written, which lets runSaveConverter
// keep the old text. Without a GameFlow the options and commodities are still converted, and the
// answer is true.
bool SaveConverterQZ16xTo2x::convert(Config* store, Config* old) {
    if (!store || !old || !detect(*old)) return false;
    copyConfigValues(old, store,
                     {{"sound", "options_sound"},
                      {"voice", "options_voice"},
                      {"music", "options_music"},
                      {"pin_code", "options_pin_code"},
                      {"kids_safe", "options_kids_safe"},
                      {"tap_points", "tap_points"}});
    refreshRunningSettings(*store);

    const int32_t extraHints = old->getInt("extra_hints");
    if (extraHints != 0) {
        // The old single stock is split between two kinds of hint, with at least one of each: 7
        // gives 3 and 3, and 1 gives 1 and 1.
        const uint32_t each = static_cast<uint32_t>(std::max<int32_t>(extraHints / 2, 1));
        addFreeCommodity("hint1", each);
        addFreeCommodity("hint2", each);
    }

    if (GameFlow* games = gameFlow()) {
        const std::string inPlay =
            rebuildMainChain(*games, readEpisodeCount(*old, "max_episode"), readEpisodeCount(*old, "episode"));
        // Comes after the rebuild, which supplies the name of the episode that receives the
        // elements.
        oldsaves::importFoundElements(*games, "found_elements_save.txt", inPlay);
        if (old->getBool("has_games")) {
            // The keys are renamed only when the import succeeded, so a game that received nothing
            // from the old file keeps its keys.
            if (oldsaves::importMiniGameSave(*games, "tetrix_save.txt", versionText(), "matchtrix")) {
                if (Game* matchtrix = games->getGame("matchtrix")) oldsaves::renameMatchtrixKeys(*matchtrix);
            }
            oldsaves::importMiniGameSave(*games, "match_save.txt", versionText(), "bejoined");
        }
    }

    if (old->getBool("has_fan_pass")) addFreeCommodity("mana", kFanPassMana);

    if (GameFlow* games = gameFlow()) {
        const std::pair<const char*, const char*> quests[] = {{"found_elements_save_q1.txt", "quest_1"},
                                                              {"found_elements_save_q2.txt", "quest_2"},
                                                              {"found_elements_save_q3.txt", "quest_3"}};
        for (const auto& quest : quests) {
            // A quest whose elements cannot be imported is neither unlocked nor marked here.
            if (!oldsaves::importFoundElements(*games, quest.first, quest.second)) continue;
            games->unlockGame(quest.second, false);
            runInitialPass(*games, quest.second, InitialPass::ShowTeaser);
            skipTutorials(*games, quest.second);
            runInitialPass(*games, quest.second, InitialPass::OpenElement);
            // the marks and the opened elements are kept with the quest's save
            if (Game* game = games->getGame(quest.second)) game->save();
        }
    }

    writeStore(*store);
    return true;
}

// --- release 1.4 of "TesselMirrak" ---------------------------------------------------------

bool SaveConverterQX14xTo2x::detect(const Config& store) {
    return !store.hasKey("version") && store.hasKey("max_episode");
}

// Follows the same course as the other converter, but also carries over hints, money and purchases
// as "initgame_params_" values, and records the episode in play in the first game's save.
bool SaveConverterQX14xTo2x::convert(Config* store, Config* old) {
    if (!store || !old || !detect(*old)) return false;
    copyConfigValues(old, store,
                     {{"sound", "options_sound"},
                      {"voice", "options_voice"},
                      {"music", "options_music"},
                      {"pin_code", "options_pin_code"},
                      {"kids_safe", "options_kids_safe"},
                      {"language", "options_language"},
                      {"tap", "tap_points"}});
    refreshRunningSettings(*store);
    copyConfigValues(old, store,
                     {{"hint1", "initgame_params_hint1"},
                      {"hint2", "initgame_params_hint2"},
                      {"hint3", "initgame_params_hint3"},
                      {"money", "initgame_params_mana"},
                      {"show_final", "initgame_params_final_buy"},
                      {"show_unpaired", "initgame_params_nonpaired_buy"},
                      {"luck", "initgame_params_luck_buy"},
                      {"no_repeat", "initgame_params_disable_repetitions_buy"},
                      {"pentagram", "initgame_params_light_power"},
                      {"pentatype", "initgame_params_light_type"}});
    // Added instead of copied, so sessions already counted in the new store are kept: 3 there and
    // 40 in the old one give 43.
    addConfigValue("session_count", old, "social_net_session_number", store);

    if (GameFlow* games = gameFlow()) {
        std::string inPlay =
            rebuildMainChain(*games, readEpisodeCount(*old, "max_episode"), readEpisodeCount(*old, "episode"));
        oldsaves::importFoundElements(*games, "found_elements_save.txt", inPlay);
        // The fallback comes after the import on purpose of order: the elements go by the name the
        // rebuild found, while the parameter below gets the last package of the chain when there
        // was none.
        if (inPlay.empty()) {
            const std::vector<std::string> chain = mainChain(*games);
            if (!chain.empty()) inPlay = chain.back();
        }
        if (Game* main = games->getGame(games->getPackageList().getFirstGameName())) {
            main->set("initgame_params_episode_name", inPlay);
            main->save();
        }
    }

    if (old->getBool("has_fan_pass")) addFreeCommodity("mana", kFanPassMana);
    // written now rather than with the next change of the store: a store still holding the
    // old text on disk would be converted again at the next start
    writeStore(*store);
    return true;
}

// --- entry points --------------------------------------------------------------------------

bool detectSiblingConfig(const Config& store) {
    // The device's game ID selects the one detector that applies; without a device, or with
    // another title, nothing is detected. The titles here and in runSiblingSaveConverter have to
    // stay in step, or a store would be detected that no converter takes.
    Device* device = Device::instance();
    if (!device) return false;
    const std::string title = device->getGameID();
    if (title == kZorvanTitle) return SaveConverterQZ16xTo2x::detect(store);
    if (title == kMirrakTitle) return SaveConverterQX14xTo2x::detect(store);
    return false;
}

// True means that an old configuration was pending and has been converted. A null store, nothing
// pending and a refused conversion all give false.
bool runSaveConverter(Config* store, SaveConverter& converter) {
    if (!store) return false;
    std::unique_ptr<Config> old = store->openPendingConversion();
    if (!old) return false;
    if (!converter.convert(store, old.get())) {
        ofLog(OF_WARNING, "save converter: the older configuration was not recognised; it is kept for later");
        return false;
    }
    // Cleared only after convert has succeeded, because this text is what a later attempt would
    // read. The old configuration stays owned here until the function returns.
    store->clearPendingConversionText();
    return true;
}

// Goes by the title it is given and does not ask the device; an unknown title returns false and
// leaves the store untouched.
bool runSiblingSaveConverter(const std::string& titleName, Config* store) {
    if (titleName == kZorvanTitle) {
        SaveConverterQZ16xTo2x converter;
        return runSaveConverter(store, converter);
    }
    if (titleName == kMirrakTitle) {
        SaveConverterQX14xTo2x converter;
        return runSaveConverter(store, converter);
    }
    return false;
}
