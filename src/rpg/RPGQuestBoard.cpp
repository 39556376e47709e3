/*
 * Fills the quest list at preparation and keeps it up to date while the board is shown. An event
 * only marks the list stale and prepares the entries already there; entries are added or removed
 * at the next preparation. The pause and silence set at the start of prepare are lifted in
 * dialogClosed.
 */
#include "rpg/RPGQuestBoard.h"

#include "core/EventDispatcher.h"
#include "gui/JButton.h"
#include "gui/ScrollView.h"
#include "rpg/RPGDatabase.h"
#include "rpg/RPGGame.h"
#include "rpg/RPGQuestManager.h"
#include "rpg/RPGQuestWidget.h"
#include "rpg/RPGSoundManager.h"

namespace rpg {

RPGQuestBoard::RPGQuestBoard() : JMessageBox(kLayout) {}

RPGQuestBoard::~RPGQuestBoard() { stopListening(); }

void RPGQuestBoard::prepare() {
    RPGGame::instance().paused = true;
    RPGSoundManager::instance().stop();
    // The base preparation can end this board's life, so the watch is taken first and tested
    // before any member is used.
    const Watch self = watch();
    JMessageBox::prepare();
    if (!self) return;
    EventDispatcher& events = EventDispatcher::instance();
    events.addListener("e_rpg_quest_accepted", this);
    events.addListener("e_rpg_quest_complete", this);
    if (auto* close = dynamic_cast<JButton*>(findChild("close_button", true))) close->setDelegate(this);
    scrollField_ = dynamic_cast<ScrollView*>(findChild("scroll_field", true));
    if (scrollField_ && listStale_) rebuildList();
}

void RPGQuestBoard::rebuildList() {
    ScrollView* field = scrollField_;
    if (!field) return;
    const Watch self = watch();
    field->removeAllItems();
    int z = 0;
    for (const auto& slot : RPGDatabase::instance().questManager.getQuests()) {
        RPGQuest* quest = slot.second.get();
        if (quest->completed) continue;
        auto* entry = new RPGQuestWidget();
        entry->setOwned(true);
        entry->bindQuest(quest);
        // z counts listed quests only: with a, b (completed) and c, a gets 0 and c gets 1.
        field->addChild(entry, z++, true);
    }
    field->prepare();
    if (!self) return;
    listStale_ = false;
}

bool RPGQuestBoard::onEvent(Event* event) {
    // Entries are not rebuilt here, because one of them may still be handling the click that led
    // to this event.
    listStale_ = true;
    if (ScrollView* field = scrollField_) field->prepare();
    return false;
}

void RPGQuestBoard::onButtonClick(JButton* button) {
    if (button && button->getName() == "close_button") dismiss();
}

void RPGQuestBoard::dialogClosed(Dialog* dialog, int value) {
    RPGGame::instance().paused = false;
    RPGSoundManager::instance().start();
}

}  // namespace rpg
