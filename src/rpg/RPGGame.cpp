/*
 * Holds the mini game's shared state and carries it between memory, the save file and the entered
 * world. prepareEntry() sets new-game values, and a load such as loadFromFile() then lays the
 * saved "game" element over them. Later changes go the other way: requestSave() and saveNow() pass
 * the work to the entered world, or call saveToFile() when there is none, and both stand down
 * while `live` is not 1 or a save is being read. The other methods answer questions from the
 * hero's logic and the worn items, run the quest board, and react to events without consuming
 * them.
 */
#include "rpg/RPGGame.h"

#include <tinyxml.h>

#include "app/Application.h"
#include "app/Config.h"
#include "app/Device.h"
#include "app/Localization.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "core/FactoryObject.h"
#include "gui/Layout.h"
#include "gui/LayoutManager.h"
#include "rpg/RPGBossFighting.h"
#include "rpg/RPGCloudDust.h"
#include "rpg/RPGMessageWidget.h"
#include "rpg/RPGSpeechCloud.h"
#include "rpg/RPGUIEvent.h"
#include "rpg/RPGBackgroundStatictic.h"
#include "rpg/RPGDatabase.h"
#include "rpg/RPGEnemy.h"
#include "rpg/RPGBoostControl.h"
#include "rpg/RPGBottleControl.h"
#include "rpg/RPGEnemyLayer.h"
#include "rpg/RPGGenerateLayer.h"
#include "rpg/RPGItem.h"
#include "rpg/RPGItemBottle.h"
#include "rpg/RPGJson.h"
#include "rpg/RPGLevelControl.h"
#include "rpg/RPGObjectInfo.h"
#include "rpg/RPGPlayer.h"
#include "rpg/RPGPlayerDummy.h"
#include "rpg/RPGInventoryWidget.h"
#include "rpg/RPGShopItem.h"
#include "rpg/RPGShopLayout.h"
#include "rpg/RPGPlayerLogic.h"
#include "rpg/RPGBadgeControl.h"
#include "rpg/RPGQuestBoard.h"
#include "rpg/RPGQuestControl.h"
#include "rpg/RPGQuestWidget.h"
#include "rpg/RPGSaveInfo.h"
#include "rpg/RPGSaveValues.h"
#include "rpg/RPGScrollLayer.h"
#include "rpg/RPGStaticObj.h"
#include "rpg/RPGWorld.h"
#include "utils/XmlUtils.h"
#include "ofLog.h"

namespace rpg {

namespace {
RPGGame* g_game = nullptr;

const char* const kConditionsFile = "rpg/conditions.xml";

std::string resourcePath(const std::string& name) {
    Application* application = Application::instance();
    return application ? application->resourcePath(name) : name;
}
}  // namespace

RPGGame& RPGGame::instance() {
    if (!g_game) g_game = new RPGGame();
    return *g_game;
}

bool RPGGame::exists() { return g_game != nullptr; }

void RPGGame::resetForTests() {
    // g_game still points at the object while its destructor runs, so code called from there that
    // asks for instance() gets the dying object and does not make a second one.
    delete g_game;
    g_game = nullptr;
}

RPGGame::RPGGame()
    : heroLogic_(new RPGPlayerLogic()),
      backgroundStatistic_(new RPGBackgroundStatictic()),
      levelControl_(new RPGLevelControl()) {
    CommandHandler::registerHandler("RPGGame", this);
    EventDispatcher& events = EventDispatcher::instance();
    events.addListener("event_save_replaced", this);
    events.addListener("event_application_close", this);
    events.addListener("e_minigame_button_press", this);
    events.addListener("e_rpg_change_level", this);
#if defined(QZ_DEVELOPER)
    events.addListener("e_cheat_rpg_add_xp", this);
#endif
    events.addListener("system_aspect_changing_event", this);
}

RPGGame::~RPGGame() {
    stopListening();
    CommandHandler::unregister("RPGGame", this);
    dropQuestBoard();
    // the hero's logic goes before the stocks its processes drink from
    heroLogic_.reset();
    bottles_.clear();
}

RPGItemBottle* RPGGame::getBottle(int type) const {
    auto it = bottles_.find(type);
    return it == bottles_.end() ? nullptr : it->second.get();
}

// --- worn items -------------------------------------------------------------------------------

double RPGGame::sumProperty(const char* name) const {
    // Values add up and are not multiplied: two items with 1.5 and 2 give 3.5, and an item without
    // the property adds 0. A sum of 0 becomes 1, so a hero wearing nothing of the kind keeps his
    // plain gains.
    double sum = 0.0;
    for (RPGInventoryItem* item : inventory.getDressedItems()) {
        sum += static_cast<float>(jsonNumber(item->getMember("property").getMember(name), 0.0));
    }
    return sum == 0.0 ? 1.0 : sum;
}

bool RPGGame::isImmortal() const {
    for (RPGInventoryItem* item : inventory.getDressedItems()) {
        const JsonValue immortal = item->getMember("property").getMember("immortal");
        if (immortal.getType() == JSON_BOOL && immortal.asBool()) return true;
    }
    return false;
}

double RPGGame::getXpMultiplier() const { return sumProperty("xpMult"); }
double RPGGame::getGoldMultiplier() const { return sumProperty("goldMult"); }

float RPGGame::getHeroSpeed() const {
    // Run goals multiply this by the frame time, so a state that gives 0 adds nothing to their
    // distance. A running speed of 300 gives 300 while running and 600 when dead.
    switch (heroLogic_->getState()) {
        case RPGEntityLogic::kMoving:
            return heroLogic_->isRunning() ? heroLogic_->getRunSpeed() : heroLogic_->getMoveSpeed();
        case RPGEntityLogic::kDead:
            return 2.0f * heroLogic_->getRunSpeed();
        default:
            return 0.0f;
    }
}

void RPGGame::addHeroExperience(double amount) { heroLogic_->getExperience().addExperience(amount); }

uint32_t RPGGame::getHeroItemsCount() const { return static_cast<uint32_t>(inventory.getBoughtIds().size()); }

// --- entry and conditions -------------------------------------------------------------------

void RPGGame::prepareEntry() {
    // Made once and kept over later entries. The stocks must exist before a save is read, because
    // deserialize() fills only those that getBottle() finds and skips the rest.
    if (!bottles_.count(2)) bottles_[2].reset(new RPGItemBottleHealth());
    if (!bottles_.count(1)) bottles_[1].reset(new RPGItemBottleMana());
    bottles_[1]->setValue(1.0);
    bottles_[2]->setValue(0.0);
    // While the map is empty each entry tries the file again, which also covers an earlier failed
    // read. Once filled it is left alone here, and with it the completed marks of its commands.
    if (conditions_.empty()) loadConditions(resourcePath(kConditionsFile));
    inventory.unlockItems();
}

void RPGGame::loadConditions(const std::string& path) {
    TiXmlDocument document;
    if (!loadXmlFile(&document, path)) {
        ofLogString(OF_WARNING, "RPGGame: no conditions read from \"" + path + "\"");
        return;
    }
    TiXmlElement* root = document.RootElement();
    const TiXmlElement* section = root && root->ValueStr() == "Conditions" ? root : nullptr;
    if (!section && root) section = root->FirstChildElement("Conditions");
    if (!section) return;
    readConditions(section, conditions_);
}

Command* RPGGame::nextConditionCommand() {
    // Nothing is marked here, so the same command can come back until its `completed` is set
    // elsewhere. When the condition found has only completed commands the answer is null, and no
    // other condition is tried.
    LogicCondition* condition = findFulfilledCondition(conditions_);
    if (!condition) return nullptr;
    for (Command& command : condition->commands)
        if (!command.completed) return &command;
    return nullptr;
}

// --- commands and events ----------------------------------------------------------------------

bool RPGGame::handleCommand(const std::string& name, const std::vector<std::string>& params) {
    if (name != "quest_dialog") return false;
    showQuestBoard();
    return true;
}

void RPGGame::showQuestBoard() {
    if (!questBoard_) questBoard_ = new RPGQuestBoard();
    RPGQuestBoard* board = questBoard_;
    // Taken down before it is queued again below, so that a board already up is not queued twice.
    board->dismiss();
    Application* application = Application::instance();
    LayoutManager* layouts = application ? application->getLayoutManager() : nullptr;
    Layout* layout = layouts ? layouts->findLayout(application->getCurrentLayoutName()) : nullptr;
    // Without a current layout the board stays made but dismissed, and a later call can queue it.
    if (!layout) return;
    board->buttonMode = JMessageBox::ButtonsMiddle;
    board->setText(JMessageBox::TextMiddle, std::string());
    board->setLayoutDirty(true);
    layout->getDialogManager().enqueue(board, layout, board, 0);
}

void RPGGame::dropQuestBoard() {
    if (!questBoard_) return;
    RPGQuestBoard* board = questBoard_;
    // Cleared before the board is dismissed and destroyed, so that a call arriving from either
    // step finds no board and cannot destroy it twice.
    questBoard_ = nullptr;
    board->dismiss();
    // a dialog queue that still holds the board drops it (it holds dialogs by reference)
    Widget::destroy(board);
}

void RPGGame::scheduleBossNotification() {
    RPGObjectSet* bosses = RPGDatabase::instance().getObjectSet("bosses");
    if (!bosses) return;
    const int heroLevel = heroLogic_->getLevel().getValue();
    // The first boss at or below the hero's level decides, in the set's order. At hero level 5
    // with bosses of 8, 5 and 2, the 8 is passed over, the 5 sets the reminder and the 2 is not
    // looked at.
    for (const RPGObjectSet::Entry& entry : bosses->entries) {
        if (!entry.prototype) continue;
        if (jsonInt(entry.prototype->getInfo().getMember("level"), 0) > heroLevel) continue;
        std::string text = Localization::instance() ? randomLocalizedString("RPG_NOTIF_BOSS2") : std::string();
        if (text.empty()) text = "RPG_NOTIF_BOSS2";
        if (Device* device = Device::instance())
            device->scheduleLocalNotification(text, std::string(), kBossNotificationDelay);
        return;
    }
}

bool RPGGame::onEvent(Event* event) {
    if (!event) return false;
    const std::string& name = event->name();
    if (name == "event_save_replaced") {
        loadConditions(resourcePath(kConditionsFile));
    } else if (name == "event_application_close") {
        scheduleBossNotification();
    } else if (name == "e_minigame_button_press") {
        static const char kStatName[] = "STAT_RPG_ENTER";
        EventDispatcher::instance().post("event_common_send_stat_cstring",
                                         const_cast<void*>(static_cast<const void*>(kStatName)));
    } else if (name == "e_rpg_change_level") {
        inventory.unlockItems();
    } else if (name == "e_cheat_rpg_add_xp") {
#if defined(QZ_DEVELOPER)
        addHeroExperience(999999.0);
#endif
    } else if (name == "system_aspect_changing_event") {
        dropQuestBoard();
    }
    return false;
}

// --- save -------------------------------------------------------------------------------------

bool RPGGame::serialize(TiXmlElement* element) {
    if (!element) return false;
    purse.serialize(addXmlChild("purse", element));
    experience.serialize(addXmlChild("levelXP", element));
    inventory.serialize(addXmlChild("inventory", element));
    RPGDatabase::instance().questManager.serialize(addXmlChild("quests", element));
    TiXmlElement* items = addXmlChild("items", element);
    for (auto& entry : bottles_) {
        TiXmlElement* item = addXmlChild("item", items);
        entry.second->serialize(item);
        item->SetAttribute("type", entry.first);
    }
    heroLogic_->serialize(addXmlChild("heroLogic", element));
    ::saveConditions(conditions_, addXmlChild("states", element));
    // the summary of the time away until the player has closed its box
    if (backgroundStatistic_->pending) backgroundStatistic_->serialize(addXmlChild("away", element));
    return true;
}

bool RPGGame::deserialize(TiXmlElement* element) {
    if (!element) return false;
    // what reading announces is no moment to save (the file is being read)
    struct Restoring {
        // Puts the former value back on every way out. Holding `was` rather than writing false
        // keeps the guard up when one read runs inside another.
        bool& flag;
        bool was;
        ~Restoring() { flag = was; }
    } restoring{restoring_, restoring_};
    restoring_ = true;
    if (TiXmlElement* child = element->FirstChildElement("purse")) purse.deserialize(child);
    if (TiXmlElement* child = element->FirstChildElement("levelXP")) experience.deserialize(child);
    if (TiXmlElement* child = element->FirstChildElement("inventory")) inventory.deserialize(child);
    if (TiXmlElement* child = element->FirstChildElement("quests"))
        RPGDatabase::instance().questManager.deserialize(child);
    if (TiXmlElement* items = element->FirstChildElement("items")) {
        for (TiXmlElement* item = items->FirstChildElement("item"); item; item = item->NextSiblingElement("item")) {
            if (RPGItemBottle* bottle = getBottle(savedAttributeInt(item, "type", 0))) bottle->deserialize(item);
        }
    }
    if (TiXmlElement* child = element->FirstChildElement("heroLogic")) heroLogic_->deserialize(child);
    if (TiXmlElement* child = element->FirstChildElement("states")) ::loadConditions(child, conditions_);
    // a file without a summary has none waiting
    if (TiXmlElement* child = element->FirstChildElement("away"))
        backgroundStatistic_->deserialize(child);
    else
        backgroundStatistic_->pending = false;
    return true;
}

bool RPGGame::saveToFile() {
    RPGSaveInfo save;
    if (!save.load()) return false;
    TiXmlElement* root = save.root();
    // The old element goes first: with two "game" elements in the file, loadFromFile() would read
    // whichever comes first. The rest of the loaded document is left alone.
    if (TiXmlElement* old = root->FirstChildElement("game")) root->RemoveChild(old);
    serialize(addXmlChild("game", root));
    return save.save();
}

void RPGGame::requestSave() {
    if (live != 1 || restoring_) return;
    if (enteredWorld_) {
        // Only a flag, so several requests in one frame end in a single write: a level reached and
        // a quest done together save once.
        saveWanted_ = true;
        return;
    }
    saveToFile();
}

void RPGGame::saveNow() {
    if (live != 1 || restoring_) return;
    if (RPGWorld* world = enteredWorld_.get()) {
        // Cleared before the write, which already covers the pending request; one raised while the
        // world saves stays set for the end of the frame.
        saveWanted_ = false;
        world->save();
        return;
    }
    saveToFile();
}

bool RPGGame::takeSaveRequest() {
    // Reading also clears, so the caller must write when it gets true, or the request is lost.
    const bool wanted = saveWanted_;
    saveWanted_ = false;
    return wanted;
}

void RPGGame::setEnteredWorld(RPGWorld* world) {
    enteredWorld_ = world;
    // A request not yet taken is dropped here, so a world that wants it honoured has to write
    // before it passes null.
    if (!world) saveWanted_ = false;
}

bool RPGGame::loadFromFile() {
    RPGSaveInfo save;
    if (!save.load()) return false;
    // A file without "game" gives null here and changes nothing; the event is still posted and the
    // result is true, which tells that the file was read, not that it held a game.
    deserialize(save.root()->FirstChildElement("game"));
    EventDispatcher::instance().post("e_rpg_deserialize", nullptr);
    return true;
}

}  // namespace rpg

