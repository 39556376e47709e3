/*
 * Runs the state of one game: which elements are open, which reactions were done, and what is
 * saved, reset or hinted. The element table owns its records, and the opened table and the views
 * hold plain pointers into it. Views are built on first request and keep their answers until
 * dropViews() or a local update changes them, so code that alters opened elements or visibility
 * must keep them in step. A reaction runs from lookup through opening results and spending sources
 * to events, save and fresh flags. Listeners may call back into the game while an event is posted,
 * which is why much of the code works on copies.
 */
#include "game/Game.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iterator>

#include "app/AlphabetOrder.h"
#include "app/Application.h"
#include "app/Config.h"
#include "app/Localization.h"
#include "game/GameFlow.h"
#include "game/GameSocial.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "ofLog.h"
#include "ofUtils.h"
#include "base/Random.h"
#include "utils/StringUtils.h"

namespace {

int64_t wallClock() { return ofGetUnixTime(); }

// One clock serves the whole program, so replacing it moves the time for each game at once.
Game::Clock gameClock = &wallClock;

void gamePost(const char* name, void* sender) { EventDispatcher::instance().post(name, sender); }

template <class T>
void gamePost(const char* name, void* sender, T* record) {
    EventDispatcher::instance().post(name, sender, eventRecord(record));
}

// Compares names only. Records that differ in count or time still match.
bool sameNames(const ReactionInfoBase& a, const ReactionInfoBase& b) { return a.names == b.names; }

}  // namespace

// --- NewElementMng -------------------------------------------------------------------------

int32_t NewElementMng::getNewCount(const std::string& group) const {
    // Looked up with find, so asking about an unknown group adds no entry with a zero.
    auto it = newCounts_.find(group);
    return it == newCounts_.end() ? 0 : it->second;
}

void NewElementMng::addNew(const std::string& group) {
    int32_t& count = newCounts_[group];
    // Stops at INT32_MAX, because one more step would overflow a signed number.
    if (count < INT32_MAX) ++count;
}

void NewElementMng::clearNewCount(const std::string& group) { newCounts_.erase(group); }

// --- EpisodeConverter ----------------------------------------------------------------------

void EpisodeConverter::convert(Game& game) {
    // Brings an older state in line with the current definition by adding start elements it lacks.
    // Elements already marked initial are skipped, so a second run leaves those alone.
    LogicEpisode* episode = game.getEpisode();
    if (!episode) return;
    for (const std::string& name : episode->startElements) {  // a std::set: name order
        Game::ElementInfo* element = game.findElement(name);
        if (!element || element->initial == 1) continue;
        game.markInitial(name);
        // a start element with a stock of several instances holds its count before it is
        // opened: what the state lacks is told by the opened set, not by the count
        if (element->count == 0 || !game.getAllOpenedElements().count(name)) game.openElement(name, 0, true);
    }
    // Moving the version on is what ends the loop in upgradeEpisode(). A converter that replaces
    // this one has to do the same.
    game.setEpisodeVersion(episode->version);
}

// --- Game ----------------------------------------------------------------------------------

bool Game::ReactionDoneLess::operator()(const ReactionInfo& a, const ReactionInfo& b) const {
    // Orders by sources first and by results only on a tie. The same sources with different
    // results are therefore separate records, which matters because result conditions can shorten
    // a result list from one time to the next.
    if (a.sources.names != b.sources.names) return a.sources.names < b.sources.names;
    return a.result.names < b.result.names;
}

// A null clock restores the wall clock, so gameClock can be called without a check.
void Game::setClock(Clock clock) { gameClock = clock ? clock : &wallClock; }

int64_t Game::now() { return gameClock(); }

// taken when the program's static objects are made, before anything runs

int64_t Game::programStartTime() {
    // read at the first call (the game's start), so that the test clock set at start-up holds
    static const int64_t seconds = ofGetUnixTime();
    return seconds;
}

const std::string& Game::getPackageName() const {
    static const std::string empty;
    return episode_ ? episode_->name : empty;
}

// A missing episode or an empty type counts as "main", which also makes spendsLight() true for it.
std::string Game::getType() const {
    if (!episode_ || episode_->gameType.empty()) return "main";
    return episode_->gameType;
}

void Game::initFromLogic(LogicEpisode& definition) {
    // Only the address is kept, so the definition must outlive its use by this game.
    episode_ = &definition;
    elements_.clear();
    // The opened table points into the records freed just above, so it has to be emptied along
    // with them. The views hold such pointers too and are dropped for the same reason.
    opened_.clear();
    openedGroups_.clear();
    ghosts_.clear();
    dropViews();
    for (const auto& entry : definition.elements.elements) {
        // Each record is the game's own copy. Counts and flags change during play while the
        // definition keeps its starting values, which reset() reads back.
        elements_[entry.first] = std::unique_ptr<ElementInfo>(new ElementInfo(entry.second));
    }
}

// Flags and contents go together: a cleared view whose flag stayed set would be served as a valid
// empty one. References returned earlier by the view getters see the emptied containers
// afterwards.
void Game::dropViews() {
    visibleBuilt_ = openedBuilt_ = visibleGroupsBuilt_ = openedGroupsBuilt_ = byGroupBuilt_ = availableBuilt_ = false;
    visibleElements_.clear();
    openedVisible_.clear();
    visibleGroups_.clear();
    openedVisibleGroups_.clear();
    openedByGroup_.clear();
    available_.clear();
}

Game::ElementInfo* Game::findElement(const std::string& name) const {
    auto it = elements_.find(name);
    return it == elements_.end() ? nullptr : it->second.get();
}

// Asks the visible view, so a hidden element is not available, and neither is a ghost whose time
// is not yet cleared. An element that is only discovered, for example one used up, is not
// available either.
bool Game::isElementAvailable(const std::string& name) {
    const ElementIndex& shown = getOpenedElements();
    auto it = shown.find(name);
    return it != shown.end() && it->second->ghostTime == 0;
}

bool Game::isElementDiscovered(const std::string& name) const {
    const ElementInfo* element = findElement(name);
    return element && element->discovered;
}

// New means opened, not initial, and not yet a source in a done reaction. Being the result of a
// reaction does not end it. The walk covers the done reactions, so the cost grows with the
// player's progress.
bool Game::isElementNew(const std::string& name) const {
    auto it = opened_.find(name);
    if (it == opened_.end() || !it->second || it->second->initial != 0) return false;
    for (const ReactionInfo& done : reactionsDone_)
        if (done.sources.names.count(name)) return false;
    return true;
}

void Game::markInitial(const std::string& name) {
    if (ElementInfo* element = findElement(name)) element->initial = 1;
}

void Game::setKidsSafe(bool on) {
    if (kidsSafe_ == on) return;
    kidsSafe_ = on;
    // Visibility feeds the other views, directly or through one another, so they are dropped
    // together. Setting the same value again returns early and keeps them.
    dropViews();
}

// --- views ---------------------------------------------------------------------------------

void Game::buildVisible() {
    visibleElements_.clear();
    for (const auto& entry : elements_) {
        if (isVisible(*entry.second)) visibleElements_[entry.first] = entry.second.get();
    }
    visibleBuilt_ = true;
}

void Game::buildOpened() {
    openedVisible_.clear();
    for (const auto& entry : opened_) {
        if (isVisible(*entry.second)) openedVisible_[entry.first] = entry.second;
    }
    openedBuilt_ = true;
}

void Game::buildVisibleGroups() {
    visibleGroups_.clear();
    if (episode_) {
        const auto& groups = episode_->elements.groups;
        // Without the kids-safe mode each group of the definition is listed, even one with no
        // element. With it, a group shows only if at least one visible element belongs to it.
        if (!kidsSafe_) {
            for (const auto& entry : groups) visibleGroups_[entry.first] = &entry.second;
        } else {
            for (const auto& entry : getVisibleElements()) {
                auto group = groups.find(entry.second->group);
                if (group != groups.end()) visibleGroups_[group->first] = &group->second;
            }
        }
    }
    visibleGroupsBuilt_ = true;
}

void Game::buildOpenedGroups() {
    openedVisibleGroups_.clear();
    // Opened groups are filtered through the visible ones, so building this view may build visible
    // groups and visible elements first.
    const GroupIndex& shown = getVisibleGroups();
    for (const auto& entry : openedGroups_) {
        if (shown.count(entry.first)) openedVisibleGroups_[entry.first] = entry.second;
    }
    openedGroupsBuilt_ = true;
}

void Game::buildOpenedByGroup() {
    openedByGroup_.clear();
    if (episode_) {
        const auto& groups = episode_->elements.groups;
        for (const auto& entry : getOpenedElements()) {
            // Elements whose group the definition does not know are left out. Groups without an
            // opened visible element get no entry, and getGroupElements() relies on that.
            if (groups.count(entry.second->group)) openedByGroup_[entry.second->group][entry.first] = entry.second;
        }
    }
    byGroupBuilt_ = true;
}

const Game::ElementIndex& Game::getVisibleElements() {
    if (!visibleBuilt_) buildVisible();
    return visibleElements_;
}

const Game::ElementIndex& Game::getOpenedElements() {
    if (!openedBuilt_) buildOpened();
    return openedVisible_;
}

const Game::GroupIndex& Game::getVisibleGroups() {
    if (!visibleGroupsBuilt_) buildVisibleGroups();
    return visibleGroups_;
}

const Game::GroupIndex& Game::getOpenedGroups() {
    if (!openedGroupsBuilt_) buildOpenedGroups();
    return openedVisibleGroups_;
}

const std::map<std::string, Game::ElementIndex>& Game::getOpenedElementsByGroup() {
    if (!byGroupBuilt_) buildOpenedByGroup();
    return openedByGroup_;
}

// The operators come in pairs: "-+" and "--" ask whether the argument is open now, "-?" and "-!"
// whether it was ever discovered. A used-up element fails "-+" but still passes "-?". An unknown
// operator lets the result through.
bool Game::resultConditionHolds(const ResultCondition& condition) {
    if (condition.op == "-+") return getOpenedElements().count(condition.argument) != 0;
    if (condition.op == "--") return getOpenedElements().count(condition.argument) == 0;
    if (condition.op == "-?") return isElementDiscovered(condition.argument);
    if (condition.op == "-!") return !isElementDiscovered(condition.argument);
    return true;
}

void Game::buildAvailable() {
    available_.clear();
    // Set before the work, so that a game without an episode is also remembered as built, with an
    // empty view.
    availableBuilt_ = true;
    if (!episode_) return;
    const ElementIndex& shown = getVisibleElements();
    for (const LogicReactionInfo& reaction : episode_->reactions) {
        bool usable = true;
        // A reaction is usable only when its sources and its results are all visible. One hidden
        // name drops the whole reaction, unlike a failed condition below, which removes just that
        // result.
        for (const std::string& name : reaction.sources.names) {
            if (!shown.count(name)) { usable = false; break; }
        }
        for (auto it = reaction.result.names.begin(); usable && it != reaction.result.names.end(); ++it) {
            if (!shown.count(*it)) usable = false;
        }
        if (!usable) continue;
        // A copy is trimmed, so the definition keeps its full result list for the next build, when
        // the conditions may turn out differently.
        ReactionResult kept = reaction.result;
        if (!reaction.result.conditions.empty()) {
            for (const std::string& name : reaction.result.names) {
                const ResultCondition condition = reaction.result.findCondition(name);
                if (condition.empty() || resultConditionHolds(condition)) continue;
                auto found = kept.names.find(name);
                // Erases one instance by iterator. The loop meets a repeated name once per
                // instance, so with results A, A, B and a failing condition on A both copies go
                // and B remains.
                if (found != kept.names.end()) kept.names.erase(found);
            }
        }
        // A reaction whose results were all ruled out is not offered at all.
        if (kept.names.empty()) continue;
        // the definition's set has the view's order: each entry goes at the end
        available_.emplace_hint(available_.end(), reaction.sources, kept, reaction.properties);
    }
}

const ReactionSet& Game::getAvailableReactions() {
    if (!availableBuilt_) buildAvailable();
    return available_;
}

void Game::updateElementFlags() {
    for (auto& entry : opened_) {
        // Starts from "final, no pair" and lets the reactions disprove it. An element stays final
        // if no available reaction uses it as a source.
        entry.second->isFinal = true;
        entry.second->hasPair = false;
    }
    // Result conditions depend on what is open or discovered, so the available view is rebuilt
    // here. openElement() and closeOpenedElement() do not touch it, and until this runs the view
    // still answers for the earlier state.
    available_.clear();
    availableBuilt_ = false;
    std::vector<ElementInfo*> sources;
    for (const LogicReactionInfo& reaction : getAvailableReactions()) {
        bool allOpened = true;
        sources.clear();
        for (const std::string& name : reaction.sources.names) {
            auto it = opened_.find(name);
            if (it == opened_.end()) {
                allOpened = false;
                // Goes on instead of breaking, because the opened sources that follow must still
                // lose their final flag. With A open and B closed, the reaction A+B makes A not
                // final but gives it no pair.
                continue;
            }
            it->second->isFinal = false;
            sources.push_back(it->second);
        }
        if (!allOpened) continue;
        for (ElementInfo* element : sources) element->hasPair = true;
    }
}

// --- progress and listings -----------------------------------------------------------------

std::pair<int32_t, int32_t> Game::getProgress(bool includeInitialA, bool includeInitialB, bool byDiscovered) {
    // The pair is found and total. A completed game reports 1 of 1 whatever its elements say, and
    // a save version other than 2 reports 0 of 1.
    if (completed_) return {1, 1};
    if (getSaveVersion() != 2) return {0, 1};
    int32_t found = 0, total = 0, questFound = 0, questTotal = 0;
    for (const auto& entry : elements_) {
        const ElementInfo& element = *entry.second;
        if (!isVisible(element)) continue;
        // Initial elements are left out only when both flags are false; either one is enough to
        // include them.
        if (element.initial == 1 && !includeInitialA && !includeInitialB) continue;
        if (element.requiredForWin) ++total;
        if (element.quest) ++questTotal;
        // By discovery, a used-up element still counts as found. By availability it does not, and
        // neither does a ghost.
        const bool isFound = byDiscovered ? isElementDiscovered(entry.first) : isElementAvailable(entry.first);
        if (!isFound) continue;
        if (element.requiredForWin) ++found;
        if (element.quest) ++questFound;
    }
    // Finding all quest elements completes the progress on its own, even if required elements are
    // missing.
    if (questTotal > 0 && questTotal == questFound) return {1, 1};
    const int32_t specTotal = episode_ ? episode_->specTotal : 0;
    // A total given by the episode replaces the counted one: 12 found of 50 required elements with
    // a specTotal of 40 gives 12 of 40. Both numbers can be 0 when nothing is required and no
    // total is given, so check before dividing.
    return {found, specTotal > 0 ? specTotal : total};
}

void Game::getGroupElements(const std::string& group, bool onlyOpened, std::vector<ElementInfo*>& out) {
    out.clear();
    // A group with no opened visible element gives an empty list, even when closed elements are
    // asked for too.
    if (!getOpenedElementsByGroup().count(group)) return;
    for (const auto& entry : getVisibleElements()) {
        ElementInfo* element = entry.second;
        if (element->group != group) continue;
        // Decided by count, not by the opened table, so a closed element that has a stock in its
        // record is listed as well.
        if (onlyOpened && element->count == 0) continue;
        // a count from a save is capped before the list grows (a saved 4294967295 would ask
        // for billions of entries)
        const uint32_t n = element->consumable ? std::min<uint32_t>(element->count, kMaxListedCopies) : 1;
        for (uint32_t i = 0; i < n; ++i) out.push_back(element);
    }
    if (out.size() > 1) {
        static const AlphabetOrder noOrder;
        const Localization* localization = Localization::instance();
        const AlphabetOrder& order = localization ? localization->alphabetOrder() : noOrder;
        // The stable sort keeps elements whose names compare equal in the order of the element
        // table, so the list does not jump between calls.
        std::stable_sort(out.begin(), out.end(), [&order](const ElementInfo* a, const ElementInfo* b) {
            return compareLocalizedNames(a->name, b->name, order);
        });
    }
}

// --- reset, unlock, completion -------------------------------------------------------------

void Game::openStartElements(bool forced) {
    if (!episode_) return;
    // A locked game opens nothing unless forced. Either the game's own flag or the episode's is
    // enough to count as unlocked.
    if (!unlocked_ && !episode_->unlocked && !forced) return;
    for (const std::string& name : episode_->startElements) {
        // Opens without increment, so a start element that is already open keeps its count.
        openElement(name, 0, false);
        markInitial(name);
    }
}

void Game::openResetElements() {
    if (!episode_) return;
    for (const std::string& name : episode_->resetElements) {
        openElement(name, 0, false);
        markInitial(name);
    }
}

void Game::inheritFromPackage() {
    if (!episode_ || episode_->inheritProgress.empty()) return;
    GameFlow* flow = GameFlow::instance();
    Game* source = flow ? flow->getGame(episode_->inheritProgress) : nullptr;
    if (!source || source == this) return;
    // a copy: opening here may post events whose listeners look at the source
    const ElementIndex sourceOpened = source->getOpenedElements();
    // Goes by the source's visible elements, so what the source hides is not inherited. Names this
    // game does not define are ignored by both calls.
    for (const auto& entry : sourceOpened) {
        openElement(entry.first, 0, false);
        // Inherited elements become initial: isElementNew() is false for them, and
        // takeInheritedProgress() does not mistake them for the player's own work.
        markInitial(entry.first);
    }
}

// Takes over progress only while the player has done nothing here: no done reaction, and no open
// element that is not initial. The result tells whether something was added. Saving and refreshing
// the element flags are not part of this call.
bool Game::takeInheritedProgress() {
    if (!episode_ || episode_->inheritProgress.empty() || !reactionsDone_.empty()) return false;
    for (const auto& entry : opened_)
        if (entry.second->initial == 0) return false;
    const std::size_t before = opened_.size();
    inheritFromPackage();
    return opened_.size() != before;
}

void Game::reset(int mode) {
    if (episode_) {
        for (auto& entry : elements_) {
            const LogicElementInfo* definition = episode_->elements.find(entry.first);
            if (!definition) continue;
            // The count must go back to the definition, because openElement() only raises it to at
            // least 1: a leftover count of 5 would survive the reset.
            entry.second->count = definition->count;
            entry.second->discovered = definition->discovered;
        }
    }
    dropViews();
    opened_.clear();
    ghosts_.clear();
    openedGroups_.clear();
    reactionsDone_.clear();
    lastReactions_.clear();
    completed_ = false;
    remembered_.clear();

    std::string text;
    switch (mode) {
        // Mode 0 loads the save, brings it to the current episode version, fills in missing start
        // elements and saves.
        case 0: {
            TiXmlDocument document;
            const bool read = readUsableSave(text, document);
            if (read) loadDocument(document);
            upgradeEpisode();
            // elements the player used up count as known: a save whose consumable start
            // elements are spent is not a save that lacks its start elements
            size_t n = opened_.size();
            if (read) {
                for (const auto& entry : elements_) {
                    const ElementInfo& element = *entry.second;
                    // With 4 start elements, 3 open and 1 spent, n becomes 4 and nothing is
                    // reopened. Without this the spent one would come back at each load.
                    if (element.discovered && element.count == 0 && !opened_.count(entry.first)) ++n;
                }
            }
            const size_t s = episode_ ? episode_->startElements.size() : 0;
            // A puzzle gets its start elements only when it has nothing at all, so a partly played
            // one is left as saved.
            if (getType() == "puzzle") {
                if (n == 0) openStartElements(true);
            } else if (n < s) {
                openStartElements(true);
                // Reset elements are added only to a save that was read but fell short, not to a
                // first start.
                if (read) openResetElements();
            }
            save();
            break;
        }
        // Mode 1 is the player's restart: it ignores the saved elements, opens the start set even
        // in a locked game, and writes the fresh state before it tells listeners.
        case 1: {
            clearAllNewCounts();
            clear();
            set("HINT_USED", "0");
            openStartElements(true);
            openResetElements();
            // Comes after the start and reset elements, so one that is already open is only marked
            // initial again and keeps its count.
            inheritFromPackage();
            if (episode_) resetConditions(episode_->actions, false);
            hintMemory_.clear();
            save();
            gamePost("event_game_reset", this, this);
            Application* application = Application::instance();
            Config* config = application ? application->getConfig() : nullptr;
            if (config && episode_) {
                const std::string key = episode_->name + "_reset_count";
                // Counts restarts per episode in the program's config, outside the state that a
                // restart wipes.
                config->setUInt(key, config->getUInt(key) + 1);
            }
            break;
        }
        // Mode 2 loads like mode 0 but runs no converter, does not top up a short save and calls
        // no save() itself. Without a usable save, a locked game stays empty.
        case 2: {
            TiXmlDocument document;
            if (readUsableSave(text, document)) {
                loadDocument(document);
            } else if (episode_ && (unlocked_ || episode_->unlocked)) {
                for (const std::string& name : episode_->startElements) {
                    openElement(name, 0, false);
                    markInitial(name);
                }
            }
            if (episode_) resetConditions(episode_->actions, true);
            break;
        }
        default:
            break;
    }
    // Comes last in each mode, since the flags are worked out from the opened elements.
    updateElementFlags();
}

void Game::upgradeEpisode() {
    if (!episode_) return;
    // a converter that does not move the version on would loop for ever: give up after it
    // failed to move it once
    while (episodeVersion_ != episode_->version) {
        const int32_t before = episodeVersion_;
        std::unique_ptr<EpisodeConverter> converter(createEpisodeConverter(episodeVersion_, episode_->name));
        converter->convert(*this);
        if (episodeVersion_ == before) {
            ofLog(OF_ERROR, "game %s: the episode converter left version %d as it was",
                  episode_->name.c_str(), static_cast<int>(before));
            break;
        }
    }
}

// Tries the converter for this package and version, then the one for the package, then the general
// one, so the result is not null. The caller owns it. Names are cut at 511 characters to fit the
// buffer.
EpisodeConverter* Game::createEpisodeConverter(int32_t version, const std::string& packageName) {
    char name[512];
    std::snprintf(name, sizeof name, "episode_converter_%s_%d", packageName.c_str(), static_cast<int>(version));
    if (EpisodeConverter* converter = im::FactoryObject::create<EpisodeConverter>(name)) return converter;
    std::snprintf(name, sizeof name, "episode_converter_%s", packageName.c_str());
    if (EpisodeConverter* converter = im::FactoryObject::create<EpisodeConverter>(name)) return converter;
    return new EpisodeConverter();
}

void Game::unlock() {
    // A second call does nothing, so the events below are posted once per unlocking.
    if (unlocked_) return;
    unlocked_ = true;
    // a copy: a listener may open or close elements
    const ElementIndex shown = getOpenedElements();
    // Announces elements that were opened earlier, so listeners hear of them again at the moment
    // the game unlocks.
    for (const auto& entry : shown) gamePost("event_element_opened", this, entry.second);
    if (!has("new")) set("new", "1");
    gamePost("e_game_unlocked", this);
    save();
}

bool Game::isOpenable() const { return openable_ || (episode_ && episode_->canOpen); }

void Game::setComplete(bool complete) {
    // Set before the events, so that a listener asking for progress already gets 1 of 1. Passing
    // false only stores the flag and saves. Passing true again posts again.
    completed_ = complete;
    // the social network hears of it when the game names its Open Graph object
    if (complete) {
        auto openGraphId = properties().find("openGraphId");
        const std::string type = getType();
        if (openGraphId != properties().end() && !openGraphId->second.empty() && !type.empty())
            GameSocial::postCompletion(type, openGraphId->second);
        gamePost("event_check_achievement", this);
        gamePost("event_game_complete", this, this);
    }
    save();
}

int32_t Game::getScore() const {
    auto it = properties().find("userData");
    if (it == properties().end()) return 0;
    return getKeyValueInt("score", parseKeyValueMap(it->second));
}

// Returns the first command not yet completed of the fulfilled condition, or null when there is
// none. The pointer leads into the episode's own actions, so marking that command completed makes
// the next call move on.
Command* Game::nextActionCommand() {
    if (!episode_) return nullptr;
    LogicCondition* condition = findFulfilledCondition(episode_->actions);
    if (!condition) return nullptr;
    for (Command& command : condition->commands) {
        if (!command.completed) return &command;
    }
    return nullptr;
}

// --- reactions -----------------------------------------------------------------------------

const ReactionResult& Game::findReactionResult(const ReactionSource& sources) {
    static const ReactionResult none;
    const ReactionSet& view = getAvailableReactions();
    // The lookup key carries sources only. The reference returned points into the view, so use it
    // before anything rebuilds or drops that view.
    auto it = view.find(LogicReactionInfo::fromSources(sources));
    return it == view.end() ? none : it->result;
}

// Looks at sources alone, which the set's order cannot find directly, hence the walk. The same
// sources count as done even if the result differed then; findDone() needs the result to match
// too.
bool Game::isReactionDone(const LogicReactionInfo& reaction) const {
    for (const ReactionInfo& done : reactionsDone_) {
        if (sameNames(done.sources, reaction.sources)) return true;
    }
    return false;
}

Game::ReactionInfo* Game::findDone(const LogicReactionInfo& reaction) {
    ReactionInfo key(reaction);
    auto it = reactionsDone_.find(key);
    // Set entries are const because they fix the order. Through this pointer the count may change,
    // but changing source or result names would break the set.
    return it == reactionsDone_.end() ? nullptr : const_cast<ReactionInfo*>(&*it);
}

void Game::markReactionDone(const LogicReactionInfo& reaction) {
    ReactionInfo record(reaction);
    auto it = reactionsDone_.find(record);
    if (it != reactionsDone_.end()) {
        record = *it;
        // Taken out and put back, since an entry in the set cannot be edited in place. An existing
        // count is kept, and a missing one becomes 1.
        reactionsDone_.erase(it);
    }
    record.count = std::max(record.count, 1);
    reactionsDone_.insert(record);
}

void Game::applyReaction(const ReactionSource& given) {
    // a copy: the caller's set may live in a view that listeners drop while this runs
    const ReactionSource sources = given;
    const ReactionSet& view = getAvailableReactions();
    auto found = view.find(LogicReactionInfo::fromSources(sources));
    if (found == view.end() || found->result.names.empty()) return;

    ReactionInfo record(*found);
    // Starts at 0 so that the shared step below makes a first run 1 and a repeat the old count
    // plus 1.
    record.count = 0;
    addLastReaction(*found);
    auto done = reactionsDone_.find(record);
    if (done != reactionsDone_.end()) {
        record = *done;
        reactionsDone_.erase(done);
    }
    // a count read from a save may already stand at its top: it stays there
    if (record.count < INT32_MAX) ++record.count;
    reactionsDone_.insert(record);

    // the view may be rebuilt by listeners: keep what is needed
    const std::multiset<std::string> results = record.result.names;
    bool discovered = false;
    for (const std::string& name : results) {
        const ElementInfo* element = findElement(name);
        // Must be read before openElement(), which sets the flag itself. One undiscovered result
        // is enough for the whole reaction.
        discovered = discovered || (element && !element->discovered);
        // Results may repeat a name: for A, A the first opens it with count 1 and the second
        // raises it to 2.
        openElement(name, 0, true);
    }
    // Sources are spent after the results open. When A+B gives A and A is a consumable with count
    // 1, it goes to 2 and back to 1 and stays open. The other way round it would close and open
    // again, with needless events.
    for (const std::string& name : sources.names) useUpSource(name);
    gamePost("event_element_reaction", this, &record);
    // a reaction that made an element never made before counts towards a chain of discoveries
    if (discovered) gamePost("event_element_discovered", this);
    save();
    updateElementFlags();
}

void Game::openElement(const std::string& name, uint32_t ghost, bool increment) {
    ElementInfo* element = findElement(name);
    if (!element) return;
    // Stays true after the element is used up, which is what the "-?" condition and progress by
    // discovery rely on.
    element->discovered = true;
    auto it = opened_.find(name);
    if (it == opened_.end()) {
        // The first opening ignores increment: a stock of 3 from the definition stays 3, and a
        // count of 0 becomes 1.
        element->count = std::max<uint32_t>(element->count, 1);
        element->ghostTime = static_cast<int64_t>(ghost);
        opened_[name] = element;
        // a ghost waits in the list that the update releases, wherever it came from
        if (ghost != 0) ghosts_.insert(std::make_pair(element->ghostTime, name));
        if (isVisible(*element)) {
            // An already built view is updated in place. One not built yet needs nothing, as it
            // will read the opened table later.
            if (openedBuilt_) openedVisible_[name] = element;
            gamePost("event_element_opened", this, element);
        }
    } else if (increment) {
        // a count at its top (a saved 4294967295) stays there instead of wrapping to 0
        if (element->count < UINT32_MAX) ++element->count;
    }
    if (episode_) {
        const auto& groups = episode_->elements.groups;
        auto group = groups.find(element->group);
        if (group != groups.end()) {
            // built before the group joins, so that a new group is told apart
            getOpenedGroups();
            openedGroups_[group->first] = &group->second;
            if (getVisibleGroups().count(group->first)) {
                const bool isNew = openedVisibleGroups_.emplace(group->first, &group->second).second;
                // The opened table is asked again because a listener of the event above may have
                // closed the element meanwhile.
                if (isVisible(*element) && byGroupBuilt_ && opened_.count(name)) {
                    openedByGroup_[group->first][name] = element;
                }
                if (isNew) gamePost("e_group_opened", this, &group->second);
            }
        }
        const LogicElementInfo* definition = episode_->elements.find(name);
        // Holds a single name, so the element opened last with this mark wins.
        if (definition && definition->remember) remembered_ = name;
    }
}

// Spends one instance: a count of 3 becomes 2 and the element stays open, while 1 becomes 0 and
// closes it. Elements that are not consumable are never spent.
void Game::useUpSource(const std::string& name) {
    if (name.empty()) return;
    ElementInfo* element = findElement(name);
    if (!element || !element->consumable) return;
    if (element->count > 0) --element->count;
    if (element->count != 0) return;
    closeOpenedElement(name);
}

void Game::closeOpenedElement(const std::string& name) {
    ElementInfo* element = findElement(name);
    if (!element || !opened_.count(name)) return;
    // the views are built from the opened table: build them before it changes
    getOpenedElementsByGroup();
    getOpenedGroups();
    // Only the opened entry goes. The record itself, with its discovered flag, stays in the
    // element table.
    opened_.erase(name);
    openedVisible_.erase(name);
    auto group = openedByGroup_.find(element->group);
    if (group == openedByGroup_.end()) return;
    group->second.erase(name);
    // The group closes with its last visible element. Opening another element of it later posts
    // the group event again.
    if (!group->second.empty()) return;
    // Copied first, because erasing the entry destroys the string that is its key.
    const std::string groupName = group->first;
    openedByGroup_.erase(group);
    openedGroups_.erase(groupName);
    openedVisibleGroups_.erase(groupName);
}

void Game::addLastReaction(const LogicReactionInfo& reaction) {
    LogicReactionInfo entry(reaction);
    entry.setTime(now());
    // Repeating the latest reaction adds nothing and keeps the earlier time: A+B, A+B, A+C leaves
    // two entries. A repeat that is not consecutive is added again.
    if (lastReactions_.empty() || !sameNames(lastReactions_.back().sources, entry.sources)) {
        lastReactions_.push_back(std::move(entry));
    }
    while (lastReactions_.size() > kLastReactionsLimit) lastReactions_.pop_front();
}

// --- hints ---------------------------------------------------------------------------------

LogicReactionInfo Game::pickHint(const std::vector<const LogicReactionInfo*>& candidates) {
    // The list must not be empty, or the remainder would divide by zero. The pointers lead into
    // the caller's local copy, so the choice is returned by value.
    const LogicReactionInfo& chosen = *candidates[static_cast<size_t>(qzRand()) % candidates.size()];
    hintMemory_.insert(chosen);
    return chosen;
}

LogicReactionInfo Game::findPossibleReaction() {
    // a copy: the checks below may build views, never this one, but keep the walk safe
    const ReactionSet reactions = getAvailableReactions();
    std::vector<const LogicReactionInfo*> candidates;
    for (const LogicReactionInfo& reaction : reactions) {
        // Hints already given are passed over until no candidate is left, so the player sees each
        // one before any is repeated.
        if (hintMemory_.count(reaction)) continue;
        bool ok = true;
        for (const std::string& name : reaction.sources.names) {
            if (!isElementAvailable(name)) { ok = false; break; }
        }
        if (!ok) continue;
        bool somethingNew = false;
        for (const std::string& name : reaction.result.names) {
            if (!getOpenedElements().count(name)) somethingNew = true;
            const ElementInfo* element = findElement(name);
            // One result that is not required for the win rules out the whole reaction.
            if (!element || !element->requiredForWin) { ok = false; break; }
        }
        if (ok && somethingNew) candidates.push_back(&reaction);
    }
    if (!candidates.empty()) return pickHint(candidates);
    if (hintMemory_.empty()) return LogicReactionInfo();
    hintMemory_.clear();
    // Starts over with an empty memory. This can happen only once per call, since a second failure
    // meets the empty memory and returns the empty reaction.
    return findPossibleReaction();
}

LogicReactionInfo Game::findReactionForNewElement() {
    const ReactionSet reactions = getAvailableReactions();
    std::vector<const LogicReactionInfo*> candidates;
    for (const LogicReactionInfo& reaction : reactions) {
        if (hintMemory_.count(reaction)) continue;
        // Looks only for a result that is not open. Unlike findPossibleReaction(), it asks neither
        // whether the sources are available nor whether the results are required for the win.
        for (const std::string& name : reaction.result.names) {
            if (!getOpenedElements().count(name)) {
                candidates.push_back(&reaction);
                break;
            }
        }
    }
    if (!candidates.empty()) return pickHint(candidates);
    if (hintMemory_.empty()) return LogicReactionInfo();
    hintMemory_.clear();
    // After the memory is cleared the stricter search takes over, so the hint may then come from a
    // narrower choice.
    return findPossibleReaction();
}

// --- ghosts --------------------------------------------------------------------------------

void Game::update(double& /*elapsed*/) {
    if (ghosts_.empty()) return;
    bool released = false;
    while (!ghosts_.empty()) {
        const std::string name = ghosts_.begin()->second;
        // Taken off the list before the event is posted, and the loop starts from the front each
        // turn, so a listener may change the list.
        ghosts_.erase(ghosts_.begin());
        auto it = opened_.find(name);
        // Skips elements that were closed while waiting or are no longer ghosts, so they are not
        // announced.
        if (it == opened_.end() || it->second->ghostTime == 0) continue;
        it->second->ghostTime = 0;
        released = true;
        gamePost("event_element_opened", this, it->second);
    }
    // One save covers the whole batch, and a call that released nothing writes nothing.
    if (released) save();
}

// Releases one ghost at once and takes it off the waiting list, so update() does not announce it
// later. No event is posted here.
void Game::releaseGhost(const std::string& name) {
    auto it = opened_.find(name);
    if (it == opened_.end()) return;
    it->second->ghostTime = 0;
    for (auto ghost = ghosts_.begin(); ghost != ghosts_.end();) {
        ghost = ghost->second == name ? ghosts_.erase(ghost) : std::next(ghost);
    }
    save();
}

// --- light and refusals --------------------------------------------------------------------

bool Game::spendsLight() {
    if (getType() == "main") return true;
    // Games of other types spend light only if the episode says so with a number other than 0.
    if (!episode_ || !episode_->has("allowWasteLightLeft")) return false;
    return ofToInt(episode_->get("allowWasteLightLeft")) != 0;
}

bool Game::hasFreeSlot(const ReactionSource&, const ReactionResult&, int) { return true; }

bool Game::hasEnoughElements(const ReactionSource&) { return true; }

bool Game::hasLightForReaction() { return true; }

// --- free helpers --------------------------------------------------------------------------

void inheritOpenedElements(Game* source, Game* target) {
    if (!source || !target || source == target) return;
    const Game::ElementIndex sourceOpened = source->getOpenedElements();
    for (const auto& entry : sourceOpened) {
        // The ghost time is passed on, so an element still waiting in the source waits in the
        // target as well. inheritFromPackage() passes 0 instead, which opens it at once.
        target->openElement(entry.first, static_cast<uint32_t>(entry.second->ghostTime), false);
        target->markInitial(entry.first);
    }
}

// Makes independent records that the returned table owns. Changing them leaves the definitions
// untouched.
Game::ElementTable makeElementRecordTable(const std::map<std::string, LogicElementInfo>& definitions) {
    Game::ElementTable table;
    for (const auto& entry : definitions) {
        table[entry.first] = std::unique_ptr<Game::ElementInfo>(new Game::ElementInfo(entry.second));
    }
    return table;
}

// The index only borrows its pointers, so it must not be used after the table is gone or an entry
// has been replaced.
Game::ElementIndex makeElementRecordIndex(const Game::ElementTable& table) {
    Game::ElementIndex index;
    for (const auto& entry : table) index[entry.first] = entry.second.get();
    return index;
}
