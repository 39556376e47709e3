/*
 * Runs one visit to the playing screen: preparing builds the level and reads the save into it,
 * activating ends the pause, frames advance the play, and leaving writes the state before the
 * layers stop. The layers are owned here through raw pointers, while the hero is borrowed from the
 * children and forgotten on leaving. Calls into widgets, logics and events can destroy the world,
 * so the longer methods hold a Watch and return once it is false. Static values outlive the widget
 * and carry the clock and the right to one replay from visit to visit.
 */
#include "rpg/RPGWorld.h"

#include <tinyxml.h>

#include <memory>
#include <utility>
#include <vector>

#include "app/Application.h"
#include "app/Config.h"
#include "core/Command.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "game/GameFlow.h"
#include "game/LogicCondition.h"
#include "gui/RectWidget.h"
#include "ofLog.h"
#include "rpg/RPGBackgroundRun.h"
#include "rpg/RPGBackgroundStatictic.h"
#include "rpg/RPGDatabase.h"
#include "rpg/RPGEnemyLogic.h"
#include "rpg/RPGEntity.h"
#include "rpg/RPGEntityLogic.h"
#include "rpg/RPGGame.h"
#include "rpg/RPGLayer.h"
#include "rpg/RPGLevelControl.h"
#include "rpg/RPGObject.h"
#include "rpg/RPGPlayer.h"
#include "rpg/RPGPlayerLogic.h"
#include "rpg/RPGSoundManager.h"
#include "utils/XmlUtils.h"
#include "utils/json/JsonDocument.h"

namespace rpg {

float RPGWorld::rpgClock = 0.0f;
bool RPGWorld::firstEntry = true;
bool RPGWorld::worldNotLeft = true;
float RPGWorld::outsideTime = 0.0f;
float RPGWorld::outsideTotal = 0.0f;

void RPGWorld::resetProcessValuesForTests() {
    rpgClock = 0.0f;
    firstEntry = true;
    worldNotLeft = true;
    outsideTime = 0.0f;
    outsideTotal = 0.0f;
}

RPGWorld::RPGWorld() = default;

RPGWorld::~RPGWorld() {
    stopListening();
    // saveOnLeave_ is still set when a prepared world is destroyed without being deactivated; the
    // game would then keep a pointer to a dead world.
    if (saveOnLeave_ && RPGGame::exists()) RPGGame::instance().setEnteredWorld(nullptr);
    removeMarkedChildren();
    // no world object may call back into a layer or sector deleted below
    for (Widget* child : children_)
        if (auto* object = dynamic_cast<RPGObject*>(child)) object->setOwner(nullptr);
    for (RPGLayer* layer : layers_) delete layer;
    layers_.clear();
}

// --- level file -------------------------------------------------------------------------------

void RPGWorld::loadXml(const std::string& basePath, TiXmlElement* element) {
    Widget::loadXml(basePath, element);
    dropInnerWorlds(basePath);
    TiXmlElement* section = element ? element->FirstChildElement("Layers") : nullptr;
    if (!section) return;
    // A layout without "Layers" has returned above and keeps the layers it had; only a new section
    // replaces them.
    clearLayers();
    for (TiXmlElement* child = section->FirstChildElement(); child; child = child->NextSiblingElement()) {
        const std::string tag = child->ValueStr();
        // the factory deletes an object that is no layer at once
        RPGLayer* layer = im::FactoryObject::create<RPGLayer>(tag);
        if (!layer) {
            ofLogString(OF_WARNING, "RPGWorld: \"" + tag + "\" in \"" + basePath + "\" is no layer; skipped");
            continue;
        }
        // The layer knows its world before it reads its element, but findLayer cannot find it
        // until load has finished.
        layer->setWorld(this);
        layer->load(child);
        layers_.push_back(layer);
    }
}

// A world never holds a world: one would load the current level into itself, which holds a
// world again, without end.
void RPGWorld::dropInnerWorlds(const std::string& basePath) {
    std::vector<Widget*> stack(children_.begin(), children_.end());
    while (!stack.empty()) {
        Widget* widget = stack.back();
        stack.pop_back();
        if (dynamic_cast<RPGWorld*>(widget)) {
            ofLogString(OF_WARNING, "RPGWorld: a world inside the world in \"" + basePath + "\" is dropped");
            // The subtree of a dropped world is not walked, and the pointer is not used again,
            // since the removal may end its life.
            if (Widget* parent = widget->getParent()) parent->removeChild(widget);
            continue;
        }
        stack.insert(stack.end(), widget->children().begin(), widget->children().end());
    }
}

// --- entering and leaving ---------------------------------------------------------------------

void RPGWorld::prepare() {
    const CallScope scope;
    const Watch self = watch();
    RPGGame& game = RPGGame::instance();
    game.paused = true;
    game.setEnteredWorld(this);
    RPGSoundManager::instance().stop();

    // Read before the level is chosen, because the level named in the save is compared with the
    // control's choice below.
    saveReadable_ = saveInfo_.load();
    RPGLevelControl& control = game.getLevelControl();
    control.checkLevelChange();
    const std::string name = control.getCurrent();
    bool levelChanged = false;
    // Two cases load a level: this widget has not loaded one yet, or the control names another
    // than the save. With "a" in the save and "b" from the control the children are replaced; an
    // empty name alone changes nothing.
    if ((name != saveInfo_.lvl && !name.empty()) || !levelLoaded_) {
        levelLoaded_ = true;
        saveInfo_.lvl = name;
        removeAllChildren();
        if (!self) return;
        // the emptied world always reads its level again, also when the file is the one it
        // showed (a save naming another level than the one shown would leave it empty)
        if (!setXmlFile(name)) {
            xmlReloadPending_ = true;
            xmlLoaded_ = false;
        }
        levelChanged = true;
    }
    Widget::prepare();
    if (!self) return;
    // The loop walks a copy of the list, so a layer that changes layers_ while starting does not
    // upset the iteration.
    for (RPGLayer* layer : std::vector<RPGLayer*>(layers_)) layer->start();
    if (levelChanged) {
        EventDispatcher::instance().post("e_change_level", this);
        if (!self) return;
    }
    game.live = 1;
    std::vector<RPGPlayer*> players;
    // Only direct children count, and the first one wins. This must come before load, which reads
    // nothing while hero_ is null.
    if (collectPlayers(players, false)) hero_ = players.front();
    game.prepareEntry();
    EventDispatcher& events = EventDispatcher::instance();
    for (const char* event : {"e_rpg_boss_fight_starts", "e_dust_set", "e_boss_attack_player",
                              "event_application_close", "e_back_button_press"})
        events.addListener(event, this);
    if (firstEntry) {
        float playTime = 0.0f;
        if (Application* application = Application::instance()) playTime = application->getPlayTimeSeconds();
        // Play time minus the world's clock is the time spent elsewhere. At play time 100 and
        // clock 60, x is 40 and both values become 40; at a later entry with 150 and 80, x is 70,
        // so outsideTime is 30 and outsideTotal 70.
        const float x = playTime - rpgClock;
        outsideTime = x - outsideTotal;
        outsideTotal = x;
    }
    // From here on frames may save and leaving does; deactivate takes the flag back.
    saveOnLeave_ = true;
    // With a good file but no hero, read is false and saveReadable_ true, so writing stays off.
    // With no good file saveReadable_ is false, so writing is on and the first save makes a new
    // file.
    const bool read = load();
    if (!self) return;
    // a save this visit did not read is never replaced with defaults
    mayWriteSave_ = read || !saveReadable_;
    statisticsShown_ = false;
    RPGBackgroundStatictic& statistic = game.getBackgroundStatistic();
    // The hero's state has just come from the save, so this test has to follow load. The replay
    // shows its own summary; the other branch is for one left waiting by an earlier visit.
    if (isHeroBusy() && firstEntry)
        runTimeAway();
    else if (statistic.pending)
        showPendingSummary();
}

void RPGWorld::showPendingSummary() {
    const Watch self = watch();
    // the summary of a replay the player has not closed (the program stopped under it) keeps
    // the game paused: the scenery is made now, as no frame would make it
    for (RPGLayer* layer : std::vector<RPGLayer*>(layers_)) layer->cover();
    if (!self) return;
    // activate reads this result: while it is true the game stays paused and silent.
    statisticsShown_ = RPGGame::instance().getBackgroundStatistic().show();
}

bool RPGWorld::runTimeAway() {
    const Watch self = watch();
    RPGGame& game = RPGGame::instance();
    // the game is live again however the run ends
    struct LiveAgain {
        RPGGame& game;
        ~LiveAgain() { game.live = 1; }
    } liveAgain{game};
    game.live = 0;
    resetLayers();
    if (!self) return false;
    RPGPlayerLogic& hero = game.getHeroLogic();
    // The target goes first, so whatever the change to idle runs no longer finds an opponent.
    hero.getTarget().clear();
    if (hero.getState() != RPGEntityLogic::kIdle) hero.changeState(RPGEntityLogic::kIdle);
    if (!self) return false;
    const MeetingRunSettings settings = makeMeetingRunSettings();
    // The saved time must be used here, before the save below stamps the present one over it;
    // after that there would be no absence left to measure.
    runEncounters(settings, computeAbsentTime(saveInfo_.time));
    // the summary waits in the file (written below) until the player closes its box
    RPGBackgroundStatictic& statistic = game.getBackgroundStatistic();
    // A run of less than one metre clears the mark, so no empty summary waits for the next entry.
    statistic.pending = statistic.metres >= 1;
    recordGenerationRun();
    // the scenery comes back at once: the summary keeps the game paused, so no frame would
    for (RPGLayer* layer : std::vector<RPGLayer*>(layers_)) layer->cover();
    if (!self) return false;
    // The guard acts only when the method returns, but the save and the box below already need a
    // live game. firstEntry falls only after the encounters have run, which ends replays for this
    // program run.
    game.live = 1;
    firstEntry = false;
    if (!self) return false;
    // the replayed time is in the file at once: a program killed now does not replay it again
    save();
    statisticsShown_ = statistic.show();
    return static_cast<bool>(self);
}

void RPGWorld::activate() {
    const CallScope scope;
    const Watch self = watch();
    Widget::activate();
    if (!self) return;
    resumeBossFight();
    if (!self) return;
    // Comes after resumeBossFight, so the states taken up again are the corrected ones and no
    // logic resumes a fight that was just ended.
    RPGEntityLogic::reapplyAll();
    if (!self) return;
    RPGGame::instance().getHeroLogic().postHealth();
    if (!self) return;
    // Ends the pause that prepare began, unless the summary box is up.
    RPGGame::instance().paused = statisticsShown_;
    RPGSoundManager& sounds = RPGSoundManager::instance();
    if (statisticsShown_)
        sounds.stop();
    else
        sounds.start();
    sounds.playMusic("RPGWalk");
    EventDispatcher::instance().post("e_world_loaded", this);
}

void RPGWorld::resumeBossFight() {
    const Watch self = watch();
    RPGPlayerLogic& hero = RPGGame::instance().getHeroLogic();
    // A state change can run code that destroys the world or the hero's logic independently, so
    // each has its own sign of life and both are checked after every change.
    const std::shared_ptr<bool> heroAlive = hero.aliveToken();
    RPGEntityLogic* boss = nullptr;
    if (hero.getState() == RPGEntityLogic::kBossFighting) {
        RPGEntityLogic* target = hero.getTarget().resolve();
        auto* heroWidget = dynamic_cast<RPGEntity*>(hero.getGraphObject());
        // A fight goes on only when the target is a boss, both sides have a widget and both have
        // health left; a single missing condition sends the hero to rest.
        const bool playable = target && dynamic_cast<RPGBossLogic*>(target) && target->getGraphObject() &&
                              heroWidget && target->getHealthValue() > 0.0f && hero.getHealthValue() > 0.0f;
        if (playable) {
            boss = target;
        } else {
            ofLogString(OF_NOTICE, "RPGWorld: the saved boss fight has no boss to go on with; the hero rests");
            hero.getTarget().clear();
            hero.changeState(RPGEntityLogic::kIdle);
            if (!self || !*heroAlive) return;
        }
    }
    // The logics are gathered first and changed afterwards, because a change may add or remove
    // logics while the full list is being walked. Each token tells whether its logic has survived
    // the changes before it.
    std::vector<std::pair<RPGEntityLogic*, std::shared_ptr<bool>>> others;
    for (RPGEntityLogic* logic : RPGEntityLogic::all())
        if (logic != boss && logic != &hero && logic->getState() == RPGEntityLogic::kBossFighting)
            others.emplace_back(logic, logic->aliveToken());
    for (auto& other : others) {
        if (*other.second) other.first->changeState(RPGEntityLogic::kIdle);
        if (!self || !*heroAlive) return;
    }
    if (!boss) return;
    // The boss must aim back at the hero before he enters the fighting state, so that the state
    // starts with its opponent in place.
    if (boss->getTarget().resolve() != &hero) boss->setTarget(dynamic_cast<RPGEntity*>(hero.getGraphObject()));
    if (boss->getState() != RPGEntityLogic::kBossFighting) boss->changeState(RPGEntityLogic::kBossFighting);
}

void RPGWorld::deactivate() {
    const CallScope scope;
    const Watch self = watch();
    RPGGame::instance().paused = true;
    RPGSoundManager::instance().stop();
    worldNotLeft = false;
    // Off the bus before saving and stopping, so events posted while leaving no longer reach this
    // world.
    EventDispatcher::instance().removeListener(this);
    if (saveOnLeave_) {
        // Cleared before the call, so a second deactivate does not write again.
        saveOnLeave_ = false;
        save();
    }
    RPGGame::instance().setEnteredWorld(nullptr);
    // Must follow the save, which writes the "hero" element through this pointer; cleared earlier,
    // the file would lose the hero. The layers are stopped after it for the same reason, as the
    // save serializes them too.
    hero_ = nullptr;
    for (RPGLayer* layer : std::vector<RPGLayer*>(layers_)) layer->stop();
    if (!self) return;
    Widget::deactivate();
}

// A boss fight is not in the list: a save made during one leads to no replay, and resumeBossFight
// takes it up instead.
bool RPGWorld::isHeroBusy() {
    switch (RPGGame::instance().getHeroLogic().getState()) {
        case RPGEntityLogic::kMoving:
        case RPGEntityLogic::kFighting:
        case RPGEntityLogic::kFlirting:
        case RPGEntityLogic::kDrinking:
            return true;
        default:
            return false;
    }
}

// --- frame ------------------------------------------------------------------------------------

bool RPGWorld::runCommand(Command* command) {
    GameFlow* flow = GameFlow::instance();
    // A missing flow, a null command and an unhandled one all count as not completed, which ends
    // the loop in update for this frame.
    const bool handled = flow && command && flow->handleCommand(command);
    return handled && command->completed;
}

void RPGWorld::update(double& elapsed) {
    const CallScope scope;
    const Watch self = watch();
    // Milliseconds become seconds: a frame of 16 adds 0.016. This stands before the pause test, so
    // paused frames count, and before the children get elapsed by reference and could change it.
    rpgClock += static_cast<float>(elapsed / 1000.0);
    Widget::update(elapsed);
    if (!self) return;
    RPGGame& game = RPGGame::instance();
    // live is tested again on each turn, since the command just run may have changed it.
    while (findFulfilledCondition(game.getConditions())) {
        if (game.live != 1) break;
        Command* command = game.nextConditionCommand();
        const bool completed = runCommand(command);
        if (!self) return;
        if (!completed) break;
    }
    // at the moments that matter and after each minute of play the whole state is written
    playSinceSave_ += elapsed;
    // Standing before the pause test, this also saves under an open box, and paused frames count
    // towards the minute: at 16 ms each, 3750 frames. The request is asked for only while the
    // world is entered and live, so one made at another time is not taken here.
    if (saveOnLeave_ && game.live == 1 && (game.takeSaveRequest() || playSinceSave_ >= kAutoSaveMs)) save();
    if (game.paused) return;
    for (RPGLayer* layer : std::vector<RPGLayer*>(layers_)) {
        layer->update(elapsed);
        if (!self) return;
    }
    RPGDatabase::instance().questManager.update(elapsed);
    if (!self) return;
    // Reached only when not paused, so a shake stands still with the game.
    if (shaker_.isActive()) setPosition(shaker_.update(elapsed));
}

void RPGWorld::removeMarkedChildren() {
    const Watch self = watch();
    // In the destructor the watch is dead from the start; testing it alone would end the loop
    // after the first removal and leave other marked children in place.
    const bool wasAlive = self.alive();  // false while the destructor runs
    const ChildList copy = children_;
    // one expected edit per child taken out here; any other edit means a search (stillChild)
    std::uint64_t edits = childEdits_;
    for (Widget* child : copy) {
        if (!stillChild(child, edits)) continue;
        if (!child->isRemoveLater()) continue;
        if (auto* object = dynamic_cast<RPGObject*>(child)) {
            // The generator lets go before the child is removed, or its lists would keep a pointer
            // to an object that is gone.
            if (IGenerator* owner = object->getOwner()) owner->releaseObject(object);
        }
        removeChild(child);
        if (wasAlive && !self) return;
        // Starting from 7 edits, two removals give 8 and 9. If a removal makes further edits, the
        // counts part and stillChild searches the list instead of trusting the copy.
        ++edits;
    }
}

// --- events -----------------------------------------------------------------------------------

void RPGWorld::configureShaker(const std::string& name) {
    RPGObjectInfo* prototype = RPGDatabase::instance().getObject(name);
    shaker_.configure(prototype ? prototype->getInfo().toJson(std::string()) : std::string());
}

bool RPGWorld::onEvent(Event* event) {
    if (!event) return false;
    const std::string& name = event->name();
    if (name == "e_rpg_boss_fight_starts") {
        if (auto* blackener = dynamic_cast<RectWidget*>(findChild("blackener", true)))
            blackener->setVisible(event->integer() != 0);
    } else if (name == "e_dust_set") {
        // Missing data or a "state" that is no string leaves the text empty, and the event then
        // does nothing.
        JsonDocument* data = event->json();
        std::string text;
        if (data) {
            const JsonValue state = data->getMember("state");
            if (state.getType() == JSON_STRING) text = state.asString();
        }
        if (text == "show") {
            configureShaker("dustshake");
            shaker_.start(getPosition());
        } else if (text == "hide") {
            // The position returned by stop is set at once, so the world does not stay where the
            // last shaken frame put it.
            setPosition(shaker_.stop());
        }
    } else if (name == "e_boss_attack_player") {
        configureShaker("bossshake");
        shaker_.start(getPosition());
    } else if (name == "event_application_close") {
        save();
    } else if (name == "e_back_button_press") {
        firstEntry = false;
    }
    return false;
}

// --- save file --------------------------------------------------------------------------------

void RPGWorld::save() {
    if (!mayWriteSave_) {
        ofLogString(OF_NOTICE, "RPGWorld: this visit read no save (no hero); \"" + RPGSaveInfo::path() +
                                   "\" is left as it was");
        return;
    }
    RPGGame& game = RPGGame::instance();
    playSinceSave_ = 0.0;
    saveInfo_.clear();
    // what the file holds is current up to now (the time away was replayed, the play is in it)
    Application* now = Application::instance();
    // A later entry measures the absence from this stamp; without an application it is 0.
    saveInfo_.time = now ? now->currentSeconds() : 0;
    TiXmlElement* root = saveInfo_.root();
    // The last object number goes along so that load can continue the numbering.
    addXmlTextInt(addXmlChild("seed", root), RPGObject::lastObjID());
    game.serialize(addXmlChild("game", root));
    TiXmlElement* saved = addXmlChild("layers", root);
    for (RPGLayer* layer : layers_) layer->serialize(addXmlChild("layer", saved));
    if (hero_) hero_->serialize(addXmlChild("hero", root));
    saveInfo_.save();
    // The file is already written here, so a missing application or configuration costs only these
    // three copies.
    if (Application* application = Application::instance()) {
        if (Config* config = application->getConfig()) {
            config->setUInt("rpg_hero_level", static_cast<uint32_t>(game.getHeroLogic().getLevel().getValue()));
            config->setUInt("rpg_hero_items", game.getHeroItemsCount());
            config->setUInt("rpg_hero_quests", RPGDatabase::instance().questManager.countCompleted());
        }
    }
}

bool RPGWorld::load() {
    if (!hero_) return false;
    // Normally prepare has just read the file and its tree is used as it is; the file is opened
    // again only when nothing is in memory.
    if (!(saveInfo_.isLoaded() && saveInfo_.root()) && !saveInfo_.load()) return false;
    // Objects made before the load go first, or they would stand beside those read from the save.
    resetLayers();
    TiXmlElement* root = saveInfo_.root();
    if (!root) return false;
    // Numbering is off while objects are rebuilt, so that they use up no new numbers; every path
    // from here on reaches the line that turns it on again.
    RPGObject::setAssignObjIDs(false);
    if (TiXmlElement* game = root->FirstChildElement("game")) RPGGame::instance().deserialize(game);
    if (hero_) {
        if (TiXmlElement* saved = root->FirstChildElement("hero")) hero_->deserialize(saved);
    }
    if (TiXmlElement* saved = root->FirstChildElement("layers")) {
        for (TiXmlElement* element = saved->FirstChildElement("layer"); element;
             element = element->NextSiblingElement("layer")) {
            // Layers are matched by id and not by position, so a level file may reorder them. A
            // saved entry without a layer is ignored, and a layer without an entry stays as the
            // reset left it.
            if (RPGLayer* layer = findLayer(getXmlAttribute(element, "id", std::string())))
                layer->deserialize(element);
        }
    }
    // The counter is put back before numbering resumes. With a seed of 57 it goes on from 57 and
    // does not hand out numbers the restored objects already hold.
    RPGObject::setLastObjID(getXmlTextInt(root->FirstChildElement("seed"), 0));
    RPGObject::setAssignObjIDs(true);
    // Posted last, so listeners find the game, the hero and the layers all read.
    EventDispatcher::instance().post("e_rpg_deserialize", nullptr);
    return true;
}

// --- helpers ----------------------------------------------------------------------------------

ofPoint RPGWorld::getHeroPosition() const { return hero_ ? hero_->getPosition() : ofPoint(0, 0, 0); }

RPGLayer* RPGWorld::findLayer(const std::string& id) const {
    for (RPGLayer* layer : layers_)
        if (layer->getId() == id) return layer;
    return nullptr;
}

void RPGWorld::resetLayers() {
    // The layers let go of their objects first; the call after it takes out at once those that are
    // marked, without waiting for a frame.
    for (RPGLayer* layer : layers_) layer->clear();
    removeMarkedChildren();
}

void RPGWorld::clearLayers() {
    // The reset must come before the deletion: removing a marked object calls its generator, which
    // may be one of these layers.
    resetLayers();
    for (RPGLayer* layer : layers_) delete layer;
    layers_.clear();
}

bool RPGWorld::collectPlayers(std::vector<RPGPlayer*>& list, bool recursive) {
    for (Widget* child : children_)
        if (auto* player = dynamic_cast<RPGPlayer*>(child)) list.push_back(player);
    if (recursive) {
        for (Widget* child : children_) {
            // depth first below each direct child
            std::vector<Widget*> stack(child->children().rbegin(), child->children().rend());
            while (!stack.empty()) {
                Widget* widget = stack.back();
                stack.pop_back();
                if (auto* player = dynamic_cast<RPGPlayer*>(widget)) list.push_back(player);
                // Pushed in reverse, so the first child lies on top: for A and B the stack gets B,
                // then A, and A's whole subtree is done before B. Direct children are not tested
                // here, as the first loop has already listed them.
                stack.insert(stack.end(), widget->children().rbegin(), widget->children().rend());
            }
        }
    }
    return !list.empty();
}

}  // namespace rpg
