#pragma once
// The role-playing mini game's main object, one per process: the hero's logic, the gold
// purse, an experience value saved as "levelXP", the inventory, the two bottle stocks (type
// 1 mana, 2 health), the scripted conditions of "data/rpg/conditions.xml", the level control,
// the statistics of the time away, and two flags the whole mini game consults: `paused`
// (the world, actors and mini-game screens stand still) and `live` (1 during play, 0 while
// the time away is replayed: no sounds, effects or scripted commands).
//
// It handles the command "quest_dialog" (handler "RPGGame": shows the quest board, made on
// first use and remade after the screen shape changed) and hears "event_save_replaced"
// (conditions read again), "event_application_close" (a reminder two hours later when a
// boss of the hero's level waits), "e_minigame_button_press" (the statistic
// "STAT_RPG_ENTER"), "e_rpg_change_level" (items unlocked), "system_aspect_changing_event"
// and, in developer builds only, "e_cheat_rpg_add_xp".
//
// Save form ("game" element of "rpg_save.xml", children in this order):
//   <purse/> <levelXP val="0"/> <inventory/> <quests/>
//   <items><item val="1" type="1"/><item val="0" type="2"/></items>
//   <heroLogic state="1">...</heroLogic> <states><Condition id="...">...</Condition></states>
//   <away metres="250" .../>   (only while a summary of the time away waits to be closed,
//                               RPGBackgroundStatictic.h)
// Reading takes what is present and leaves the rest as it was; a file without "away" has no
// summary waiting.
//
// Made on the first call of instance() (on the main thread) and kept until the process ends.
// Main thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/CommandHandler.h"
#include "core/EventListener.h"
#include "core/Lifetime.h"
#include "game/LogicCondition.h"
#include "rpg/Experience.h"
#include "rpg/IRPGSerialize.h"
#include "rpg/RPGInventory.h"
#include "rpg/TPurse.h"

namespace rpg {

class RPGBackgroundStatictic;
class RPGItemBottle;
class RPGLevelControl;
class RPGPlayerLogic;
class RPGQuestBoard;
class RPGWorld;

class RPGGame : public IRPGSerialize, public CommandHandler, public EventListener {
public:
    static constexpr int32_t kBossNotificationDelay = 7200;

    // The mini game's object, made on the first call.
    static RPGGame& instance();
    // Whether the first call has been made.
    static bool exists();
    // Tests only: destroys the object, so that the next instance() makes a fresh one.
    static void resetForTests();

    RPGGame(const RPGGame&) = delete;
    RPGGame& operator=(const RPGGame&) = delete;

    bool serialize(TiXmlElement* element) override;
    bool deserialize(TiXmlElement* element) override;
    bool handleCommand(const std::string& name, const std::vector<std::string>& params) override;
    bool onEvent(Event* event) override;

    // The stock of that type, or null.
    RPGItemBottle* getBottle(int type) const;
    // Whether a worn item's "property" has "immortal" true (the JSON boolean).
    bool isImmortal() const;
    // The sum of the worn items' "property" "xpMult" ("goldMult"); 1 when the sum is 0.
    double getXpMultiplier() const;
    double getGoldMultiplier() const;
    // Moving: running or walking speed; dead: twice the running speed; otherwise 0.
    float getHeroSpeed() const;
    void addHeroExperience(double amount);
    // Before every entry into the world: both stocks made, mana 1 and health 0 (a new game's
    // values, which a loaded save then replaces), the conditions read once, items within
    // the hero's level unlocked.
    void prepareEntry();
    // Reads the "Conditions" of the file into the conditions (existing ids kept).
    void loadConditions(const std::string& path);
    // The first command not completed of the first fulfilled condition; null when none.
    Command* nextConditionCommand();
    // Rewrites the "game" element of the save file (nothing when it cannot be read).
    bool saveToFile();
    // Reads the "game" element of the save file, then posts "e_rpg_deserialize".
    bool loadFromFile();
    // A moment that matters for the save (a level reached, a purchase, a quest accepted or a
    // stage or quest done, a chest opened, a skill point spent): while the world is entered
    // the world writes the whole file at the end of its frame (takeSaveRequest); on the
    // other screens "game" is rewritten at once. Nothing while the time away is replayed
    // (live 0): the world writes once when the replay ends.
    void requestSave();
    // A moment that cannot wait for the end of the frame (a purchase made with a click, outside
    // the world's frame): the entered world writes the whole file now, on the other screens
    // "game" is rewritten. Nothing while the time away is replayed or a save is being read.
    void saveNow();
    // Whether a save was asked for since the last call (the world's frame).
    bool takeSaveRequest();
    // Set by the world from its prepare to its deactivate (null: no world entered).
    void setEnteredWorld(RPGWorld* world);

    RPGPlayerLogic& getHeroLogic() const { return *heroLogic_; }
    RPGQuestBoard* getQuestBoard() const { return questBoard_; }
    const ConditionMap& getConditions() const { return conditions_; }
    RPGBackgroundStatictic& getBackgroundStatistic() const { return *backgroundStatistic_; }
    RPGLevelControl& getLevelControl() const { return *levelControl_; }
    // The number of items the hero has bought.
    uint32_t getHeroItemsCount() const;
    // Dismisses the quest board (made on first use) and presents it again in the current page.
    void showQuestBoard();

    TPurse purse;
    Experience experience;
    RPGInventory inventory;
    int live = 1;
    bool paused = false;

private:
    RPGGame();
    ~RPGGame() override;

    void dropQuestBoard();
    void scheduleBossNotification();
    double sumProperty(const char* name) const;

    std::unique_ptr<RPGPlayerLogic> heroLogic_;
    std::map<int, std::unique_ptr<RPGItemBottle>> bottles_;
    // Deleted through the framework: the dialog queues hold it by reference and drop it then.
    RPGQuestBoard* questBoard_ = nullptr;
    ConditionMap conditions_;
    std::unique_ptr<RPGBackgroundStatictic> backgroundStatistic_;
    std::unique_ptr<RPGLevelControl> levelControl_;
    bool saveWanted_ = false;
    bool restoring_ = false;
    Ref<RPGWorld> enteredWorld_;
};

}  // namespace rpg

