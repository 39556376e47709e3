#pragma once
// One game's runtime state: the player's progress in one game package. The episode (the
// read-only definition) is bound once; everything the player changes lives here: the element
// records with their counts and marks, the opened elements and groups, the reactions done,
// the last reactions, the ghost elements, the hint memory and the game-level flags.
//
// Views (visible elements, opened elements, visible groups, opened groups, opened elements by
// group, available reactions) are built on first use and kept current by the operations that
// change what they hold; setKidsSafe and every reset drop them.
//
// Events posted on the bus, sender always the game:
//   "event_element_opened"    data: the Game::ElementInfo
//   "e_group_opened"          data: the definition's LogicGroupInfo
//   "event_element_reaction"  data: the Game::ReactionInfo just stored
//   "event_game_reset"        data: the game
//   "e_game_unlocked"         no data
//   "event_check_achievement" no data, then "event_game_complete" with the game
// Listeners must not destroy the game while it posts (the game flow owns every game for the
// lifetime of the loaded packages).
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/FactoryObject.h"
#include "core/IUpdatable.h"
#include "core/StringStringProperty.h"
#include "game/LogicEpisode.h"
#include "game/LogicReactionInfo.h"

class Command;
class Game;
class TiXmlDocument;
class TiXmlElement;

// The per-group counters of new elements behind the badges of the group pictures. Memory
// only.
class NewElementMng {
public:
    virtual ~NewElementMng() = default;
    virtual int32_t getNewCount(const std::string& group) const;
    void addNew(const std::string& group);
    void clearNewCount(const std::string& group);

protected:
    void clearAllNewCounts() { newCounts_.clear(); }

private:
    std::map<std::string, int32_t> newCounts_;
};

// Brings a game's state made for an older episode version up to the definition's version.
// The default opens every start element that the state lacks and marks it initial. A
// registered converter ("episode_converter_<package>_<version>" or
// "episode_converter_<package>") must move the game's episode version on as well.
class EpisodeConverter : public im::FactoryObject {
public:
    ~EpisodeConverter() override = default;
    virtual void convert(Game& game);
};

class Game : public im::FactoryObject, public IUpdatable, public StringStringProperty, public NewElementMng {
public:
    // An element record: the definition's copy with the runtime fields.
    class ElementInfo : public LogicElementInfo {
    public:
        ElementInfo() = default;
        explicit ElementInfo(const LogicElementInfo& definition) : LogicElementInfo(definition) {}

        // The "Element" entry of the save file and of the opened-elements lists: attributes
        // "ghost_time" (low 32 bits, signed), "count", "initial", "discovered", "name",
        // "tags", "jsondata"; children "Final", "HasPair", "Consumable", "RequiredForWin",
        // "Adult", "Quest", "AsLast", "Group".
        bool save(TiXmlElement* element) override;
        // Reads every field of such an entry: numbers default to 0, a negative ghost time
        // reads as 0, the flag children as in LogicElementInfo (RequiredForWin defaults to 1).
        bool load(TiXmlElement* element) override;

        int64_t ghostTime = 0;   // 0: usable; else seconds since 1970 while it waits as a ghost
        bool isFinal = false;    // no available reaction uses it as a source
        bool hasPair = false;    // an available reaction whose sources are all opened uses it
        int32_t initial = 0;     // 1: given at the start, not discovered
    };

    // A reaction done, with how often.
    class ReactionInfo : public LogicReactionInfo {
    public:
        ReactionInfo() = default;
        explicit ReactionInfo(const LogicReactionInfo& reaction) : LogicReactionInfo(reaction) {}
        int32_t count = 0;
    };

    // Orders done reactions by their sources, then their results.
    struct ReactionDoneLess {
        bool operator()(const ReactionInfo& a, const ReactionInfo& b) const;
    };
    using ReactionDoneSet = std::set<ReactionInfo, ReactionDoneLess>;
    using ElementTable = std::map<std::string, std::unique_ptr<ElementInfo>>;
    using ElementIndex = std::map<std::string, ElementInfo*>;
    using GroupIndex = std::map<std::string, const LogicGroupInfo*>;
    using GhostList = std::multiset<std::pair<int64_t, std::string>>;

    static constexpr size_t kLastReactionsLimit = 100;

    using StringStringProperty::load;
    using StringStringProperty::save;

    Game() = default;
    ~Game() override = default;
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // The seconds-since-1970 clock of the last-reactions time stamps: the application's
    // frame time once it keeps one; the wall clock by default. Null restores the default.
    using Clock = int64_t (*)();
    static void setClock(Clock clock);
    static int64_t now();

    // --- the operations the play field and the game flow call through the base -----------
    virtual void initFromLogic(LogicEpisode& definition);
    // 0 load, 1 restart, 2 reload; see Game.cpp.
    virtual void reset(int mode);
    virtual void upgradeEpisode();
    // A Consumable is listed once per use left, at most kMaxListedCopies times.
    static constexpr uint32_t kMaxListedCopies = 10000;
    virtual void getGroupElements(const std::string& group, bool onlyOpened, std::vector<ElementInfo*>& out);
    virtual void applyReaction(const ReactionSource& sources);
    virtual void addLastReaction(const LogicReactionInfo& reaction);
    // (found, total)
    virtual std::pair<int32_t, int32_t> getProgress(bool includeInitialA, bool includeInitialB, bool byDiscovered);
    virtual LogicReactionInfo findPossibleReaction();
    virtual LogicReactionInfo findReactionForNewElement();
    virtual bool spendsLight();
    virtual bool hasFreeSlot(const ReactionSource& sources, const ReactionResult& result, int limit);
    virtual bool hasEnoughElements(const ReactionSource& sources);
    virtual bool hasLightForReaction();
    virtual std::string getType() const;
    // Restores the state from a save text; the save file is not read yet, so nothing is
    // restored.
    virtual void load(const std::string& text);
    // The same from a parsed save document (its root is a "Save" element).
    void loadDocument(TiXmlDocument& document);

    // --- element records and views ------------------------------------------------------
    LogicEpisode* getEpisode() const { return episode_; }
    const std::string& getPackageName() const;
    ElementInfo* findElement(const std::string& name) const;
    const ElementTable& getElements() const { return elements_; }
    bool isElementAvailable(const std::string& name);
    bool isElementDiscovered(const std::string& name) const;
    // An opened element the player has not touched yet: one not given at the start (initial
    // 0) that no done reaction has used as a source so far.
    bool isElementNew(const std::string& name) const;
    void markInitial(const std::string& name);
    void setKidsSafe(bool on);
    bool isKidsSafe() const { return kidsSafe_; }
    bool isVisible(const LogicElementInfo& element) const { return !(kidsSafe_ && element.adult); }
    void updateElementFlags();

    const ElementIndex& getVisibleElements();
    const ElementIndex& getOpenedElements();
    const GroupIndex& getVisibleGroups();
    const GroupIndex& getOpenedGroups();
    const std::map<std::string, ElementIndex>& getOpenedElementsByGroup();
    const ReactionSet& getAvailableReactions();
    // Every opened element, hidden ones included.
    const ElementIndex& getAllOpenedElements() const { return opened_; }

    // --- reactions ------------------------------------------------------------------------
    // The results of the available reaction of exactly these sources; a shared empty result.
    const ReactionResult& findReactionResult(const ReactionSource& sources);
    bool isReactionDone(const LogicReactionInfo& reaction) const;
    const ReactionDoneSet& getReactionsDone() const { return reactionsDone_; }
    const std::deque<LogicReactionInfo>& getLastReactions() const { return lastReactions_; }
    // Raises the count of the done record with these sources and results to at least 1,
    // storing it when it is not there (the puzzle mode's replayed reactions).
    void markReactionDone(const LogicReactionInfo& reaction);
    // ghost: seconds since 1970 as a 32-bit value (widened without sign).
    void openElement(const std::string& name, uint32_t ghost, bool increment);
    void useUpSource(const std::string& name);
    const GhostList& getGhosts() const { return ghosts_; }
    void releaseGhost(const std::string& name);
    // Releases every waiting ghost (the game flow calls it for the current game).
    void update(double& elapsed) override;

    // --- game-level state -----------------------------------------------------------------
    void unlock();
    bool isUnlocked() const { return unlocked_; }
    bool isOpenable() const;
    void setOpenable(bool value) { openable_ = value; }
    void setComplete(bool complete);
    bool isCompleted() const { return completed_; }
    // The last-seen stamp (seconds since 1970, memory only): the menus that show the game set
    // it to the program's start time.
    int64_t getLastSeen() const { return lastSeen_; }
    void setLastSeen(int64_t stamp) { lastSeen_ = stamp; }
    // Seconds since 1970 at the program's start.
    static int64_t programStartTime();
    int32_t getScore() const;
    // The next command of the first fulfilled, not completed action; null when none.
    Command* nextActionCommand();
    const std::string& getRememberedElement() const { return remembered_; }
    const ReactionSet& getHintMemory() const { return hintMemory_; }

    // Start elements (only when unlocked, the package is unlocked, or forced) and reset
    // elements: opened without increment and marked initial.
    void openStartElements(bool forced);
    void openResetElements();
    // While the game has made no discovery of its own (no reaction done, every opened element
    // given at the start), opens what a restart takes over from the package whose progress
    // it inherits, so that its first visit starts as a restart does. Whether it opened any.
    bool takeInheritedProgress();

    // --- save ---------------------------------------------------------------------------
    // The save document (see GameSave.cpp) goes through the published device's file storage
    // to getSavePath, replacing the old file at once. Nothing is written without a device,
    // an application (the writable folder) or a usable save name, nor while a save file that
    // could not be read is still in the way (it is moved aside first; see reset).
    // A save that cannot be written is logged and, once until a save succeeds again, told to
    // the player in a plain box ("MSGBOX_SAVE_FAILED").
    virtual void save();
    // Whether a failed save has been told and no save has succeeded since (process-wide).
    static bool saveFailureTold();
    // Fills the element as the "Save" root: attributes "completed", "save_version",
    // "episode_version", children ElementList, LastReactions, AllReactions, Actions,
    // Rememeber, Unlocked, CanOpened, Properties.
    bool serialize(TiXmlElement* element) override;
    // The whole document as written (tab-indented, no declaration), with the device's
    // version text as "version".
    std::string saveText();
    void loadElement(TiXmlElement* element);
    // The writable folder joined with the episode's save name; empty without an application
    // or for a save name that is empty or would leave the folder.
    std::string getSavePath() const;
    // The stored save version: 2 without a readable save, else its "save_version" (0 when
    // missing). The file is read at most once per game.
    int32_t getSaveVersion();
    // A negative version is unknown again: the next getSaveVersion reads the file again.
    void setSaveVersion(int32_t version) {
        saveVersion_ = version;
        saveVersionRead_ = false;
    }
    int32_t getEpisodeVersion() const { return episodeVersion_; }
    void setEpisodeVersion(int32_t version) { episodeVersion_ = version; }
    EpisodeConverter* createEpisodeConverter(int32_t version, const std::string& packageName);

protected:
    // The save text of this game; false while there is none.
    virtual bool readSaveText(std::string& text);
    // The save text when it is a readable "Save" document; otherwise false, and a file that
    // was there but cannot be used is moved aside (with a log line naming the copy) so that
    // the next save does not destroy it, and the player is told once that this game's
    // progress starts again (tellProgressReset).
    bool readUsableSave(std::string& text);
    // The same, with the document parsed from the text, so that it is parsed once.
    bool readUsableSave(std::string& text, TiXmlDocument& document);
    // A plain box "MSGBOX_SAVE_RESET" with the translated package name, once per game.
    void tellProgressReset();
    void dropViews();
    // Takes an opened element out of the opened set and its views; its group closes with its
    // last opened element. Nothing for an element that is not open.
    void closeOpenedElement(const std::string& name);
    ReactionInfo* findDone(const LogicReactionInfo& reaction);
    LogicReactionInfo pickHint(const std::vector<const LogicReactionInfo*>& candidates);

    LogicEpisode* episode_ = nullptr;
    bool kidsSafe_ = false;
    ElementTable elements_;
    ElementIndex opened_;
    GroupIndex openedGroups_;
    ReactionDoneSet reactionsDone_;
    std::deque<LogicReactionInfo> lastReactions_;
    GhostList ghosts_;
    ReactionSet hintMemory_;
    std::string remembered_;
    bool unlocked_ = false;
    bool completed_ = false;
    int64_t lastSeen_ = 0;
    bool openable_ = false;
    int32_t saveVersion_ = -1;
    bool saveVersionRead_ = false;
    int32_t episodeVersion_ = 0;
    // a save file that could not be read nor moved aside: no write may replace it
    bool saveBlocked_ = false;
    bool resetTold_ = false;

private:
    void buildVisible();
    void buildOpened();
    void buildVisibleGroups();
    void buildOpenedGroups();
    void buildOpenedByGroup();
    void buildAvailable();
    bool resultConditionHolds(const ResultCondition& condition);
    void inheritFromPackage();

    bool visibleBuilt_ = false;
    bool openedBuilt_ = false;
    bool visibleGroupsBuilt_ = false;
    bool openedGroupsBuilt_ = false;
    bool byGroupBuilt_ = false;
    bool availableBuilt_ = false;
    ElementIndex visibleElements_;
    ElementIndex openedVisible_;
    GroupIndex visibleGroups_;
    GroupIndex openedVisibleGroups_;
    std::map<std::string, ElementIndex> openedByGroup_;
    ReactionSet available_;
};

// Opens every visible opened element of the source in the target (with the source's ghost
// time, no increment) and marks it initial. Nothing for a null source or target.
void inheritOpenedElements(Game* source, Game* target);

// A private element table for a screen that shows elements outside any game: a fresh record
// (definition copied, runtime fields zero) per definition, and an index of such a table.
Game::ElementTable makeElementRecordTable(const std::map<std::string, LogicElementInfo>& definitions);
Game::ElementIndex makeElementRecordIndex(const Game::ElementTable& table);
