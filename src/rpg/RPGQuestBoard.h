#pragma once
// The board of quests, a message box of "rpg/quest/quest_board.xml" that is its own dialog
// delegate. Its "scroll_field" (a ScrollView) lists one entry (RPGQuestWidget) per quest not
// completed, in id order; "close_button" closes it. The list is built at the first
// preparation and again at a preparation after "e_rpg_quest_accepted" or
// "e_rpg_quest_complete" (each also prepares the list at once, so the entries refresh).
//
// While shown the mini game is paused and its sounds are stopped; closing the board resumes
// both. The main object makes the board on first use and presents it for "quest_dialog".
// Main thread only.
#include "core/EventListener.h"
#include "core/Lifetime.h"
#include "gui/DialogDelegate.h"
#include "gui/JMessageBox.h"

class ScrollView;

namespace rpg {

class RPGQuestBoard : public JMessageBox, public DialogDelegate, public EventListener {
public:
    static constexpr const char* kLayout = "rpg/quest/quest_board.xml";

    RPGQuestBoard();
    ~RPGQuestBoard() override;

    void prepare() override;
    bool onEvent(Event* event) override;
    void onButtonClick(JButton* button) override;
    void dialogClosed(Dialog* dialog, int value) override;
    // Empties the list and fills it with the quests not completed.
    void rebuildList();

    bool isListStale() const { return listStale_; }
    ScrollView* getScrollField() const { return scrollField_; }

private:
    bool listStale_ = true;
    Ref<ScrollView> scrollField_;
};

}  // namespace rpg
