#pragma once
// The board of quests, a message box of "rpg/quest/quest_board.xml" that is its own dialog
// delegate. The quests are not part of the game yet: the board lists nothing.
#include "gui/DialogDelegate.h"
#include "gui/JMessageBox.h"

namespace rpg {

class RPGQuestBoard : public JMessageBox, public DialogDelegate {
public:
    static constexpr const char* kLayout = "rpg/quest/quest_board.xml";
    RPGQuestBoard() : JMessageBox(kLayout) {}
};

}  // namespace rpg
