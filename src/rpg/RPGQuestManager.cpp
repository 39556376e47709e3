/*
 * Owns the quests and drives them: loading builds them from XML, each frame updates the active
 * ones, and two events handle completion and new rewards. The hero holds only a quest id, which
 * currentQuest looks up in this map, so saving and display depend on that id being in the
 * catalogue. Other classes keep plain pointers to these quests; they stay good until the catalogue
 * is cleared or destroyed, or a load replaces a quest of the same id.
 */
#include "rpg/RPGQuestManager.h"

#include <tinyxml.h>

#include <vector>

#include "app/Application.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "rpg/RPGDatabase.h"
#include "rpg/RPGGame.h"
#include "rpg/RPGGoal.h"
#include "rpg/RPGJson.h"
#include "rpg/RPGPlayerLogic.h"
#include "rpg/RPGQuestCompleteDialog.h"
#include "rpg/RPGSaveValues.h"
#include "rpg/RPGSoundManager.h"
#include "utils/XmlUtils.h"
#include "utils/json/JsonDocument.h"

namespace rpg {

void RPGQuestDialogDeleter::operator()(RPGQuestCompleteDialog* dialog) const { Widget::destroy(dialog); }

RPGQuestManager::RPGQuestManager() = default;

RPGQuestManager::~RPGQuestManager() {
    stopListening();
    // The dialog holds a plain pointer to a quest, so it goes before the quests do.
    completionDialog_.reset();
    quests_.clear();
}

void RPGQuestManager::clear() {
    EventDispatcher::instance().removeListener(this);
    // Without this reset a later load would take the manager for subscribed and hear no events.
    listening_ = false;
    completionDialog_.reset();
    quests_.clear();
}

void RPGQuestManager::load(TiXmlElement* section) {
    if (!section) return;
    for (TiXmlElement* element = section->FirstChildElement("Quest"); element;
         element = element->NextSiblingElement("Quest")) {
        const std::string id = getXmlAttribute(element, "id", std::string());
        if (id.empty()) continue;
        std::unique_ptr<RPGQuest> quest(new RPGQuest(id, getXmlAttribute(element, "title", std::string()),
                                                     getXmlAttribute(element, "description", std::string()),
                                                     savedAttributeInt(element, "xp", 0),
                                                     savedAttributeInt(element, "reward_cost", 0)));
        for (TiXmlElement* stage = element->FirstChildElement("Stage"); stage;
             stage = stage->NextSiblingElement("Stage")) {
            const int number = realToInt(savedAttributeReal(stage, "stage", 0.0));
            // goals keep their reading order, so "the first goal" of a stage is the same on
            // every run
            for (TiXmlElement* goal = stage->FirstChildElement("Goal"); goal; goal = goal->NextSiblingElement("Goal"))
                quest->addGoal(number, RPGGoal::create(goal));
        }
        // This test comes before the map is touched, so a later element that repeats an id but has
        // no stage leaves the earlier quest in place.
        if (!quest->hasStages()) continue;
        quests_[id] = std::move(quest);
    }
    // The flag keeps a second load from subscribing twice. Loading does not empty the map, so the
    // new quests join those already there.
    if (quests_.empty() || listening_) return;
    EventDispatcher& events = EventDispatcher::instance();
    events.addListener("e_rpg_quest_complete", this);
    events.addListener("e_level_up", this);
    listening_ = true;
}

RPGQuest* RPGQuestManager::findQuest(const std::string& id) const {
    auto it = quests_.find(id);
    return it == quests_.end() ? nullptr : it->second.get();
}

unsigned RPGQuestManager::countCompleted() const {
    unsigned count = 0;
    for (const auto& slot : quests_)
        if (slot.second->completed) ++count;
    return count;
}

void RPGQuestManager::update(double frameTime) {
    // The running quests are collected before any is updated, since an update can change active
    // flags. A quest that becomes active during the loop gets its first update on the next frame.
    // No quest may be erased while the loop runs.
    std::vector<RPGQuest*> running;
    for (const auto& slot : quests_)
        if (slot.second->active) running.push_back(slot.second.get());
    for (RPGQuest* quest : running) quest->update(frameTime);
}

bool RPGQuestManager::onEvent(Event* event) {
    if (!event) return false;
    if (event->name() == "e_rpg_quest_complete")
        onQuestComplete(event);
    else if (event->name() == "e_level_up")
        onLevelUp(event);
    return false;
}

void RPGQuestManager::onQuestComplete(Event* event) {
    // the sender must be one of ours: it is found in the catalogue, never trusted as it is
    RPGQuest* quest = nullptr;
    for (const auto& slot : quests_)
        if (slot.second.get() == event->sender()) quest = slot.second.get();
    if (!quest) return;
    RPGGame& game = RPGGame::instance();
    // With the hero's id emptied, currentQuest gives null and the board's entries no longer count
    // the hero as busy.
    game.getHeroLogic().setQuest(std::string());
    // The new dialog replaces the last one, which is destroyed through the framework's deleter.
    completionDialog_.reset(new RPGQuestCompleteDialog(quest));
    game.paused = true;
    RPGSoundManager::instance().stop();
    if (Application* application = Application::instance()) {
        RPGQuestCompleteDialog* dialog = completionDialog_.get();
        // The dialog is passed twice, as the box and as its own delegate, so its closing comes
        // back to its dialogClosed.
        application->presentMessageBox(dialog, dialog, 0, std::string(), std::string(), std::string());
    }
}

void RPGQuestManager::onLevelUp(Event* event) {
    // the hero's level value changes right after this event: the event's level is the new one
    int level = RPGGame::instance().getHeroLogic().getLevel().getValue();
    if (JsonDocument* json = event->json()) {
        // The higher level wins: with the hero at 4 and 5 in the event, 5 is used. A missing
        // member falls back to 4, and a lower number is ignored.
        const int reached = jsonInt(json->getRoot().getMember("level"), level);
        if (reached > level) level = reached;
    }
    for (const auto& slot : quests_) {
        RPGQuest& quest = *slot.second;
        // An active quest keeps the rewards it was accepted with, and a completed one those it has
        // earned.
        if (quest.completed || quest.active) continue;
        // The flag is cleared first so that the rewards can be drawn again for the new level.
        quest.rewardsFixed = false;
        quest.computeRewardsAt(level);
    }
}

bool RPGQuestManager::serialize(TiXmlElement* element) {
    if (!element) return false;
    // Having no current quest is not a failure: the element stays without a child and the result
    // is still true.
    if (RPGQuest* quest = currentQuest()) quest->serialize(addXmlChild("Quest", element));
    return true;
}

bool RPGQuestManager::deserialize(TiXmlElement* element) {
    if (!element) return false;
    for (TiXmlElement* child = element->FirstChildElement("Quest"); child; child = child->NextSiblingElement("Quest")) {
        RPGQuest* quest = findQuest(getXmlAttribute(child, "id", std::string()));
        // A saved id that the catalogue does not have is skipped and stops nothing.
        if (!quest) continue;
        // one quest runs at a time: another one that ran (a second saved quest, or the one
        // running before this save was read) stops
        for (const auto& slot : quests_) {
            RPGQuest* other = slot.second.get();
            if (other == quest || !other->active) continue;
            other->stopStageGoals();
            other->active = false;
        }
        // The others are stopped before this quest is read, so the last known quest in the save
        // wins: if "a" comes back active and "b" follows, "a" is stopped again.
        quest->deserialize(child);
    }
    return true;
}

RPGQuest* currentQuest() {
    if (!RPGGame::exists()) return nullptr;
    const std::string& id = RPGGame::instance().getHeroLogic().quest();
    if (id.empty()) return nullptr;
    // An id that is not in the catalogue gives null too, so callers must test the result even when
    // the hero has an id.
    return RPGDatabase::instance().questManager.findQuest(id);
}

}  // namespace rpg
