#pragma once
// The dialog shown when a quest completes: a message box of "rpg/quest/quest_complete.xml"
// that is its own dialog delegate. The quest manager makes, owns and presents it.
#include "gui/DialogDelegate.h"
#include "gui/JMessageBox.h"

namespace rpg {

class RPGQuest;

class RPGQuestCompleteDialog : public JMessageBox, public DialogDelegate {
public:
    static constexpr const char* kLayout = "rpg/quest/quest_complete.xml";

    explicit RPGQuestCompleteDialog(RPGQuest* quest) : JMessageBox(kLayout), quest_(quest) {}

    RPGQuest* getQuest() const { return quest_; }

private:
    RPGQuest* quest_;
};

}  // namespace rpg
