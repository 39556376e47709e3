#pragma once
// The play screens of puzzle episodes: "PuzzleLayout" extends the landscape play screen,
// "PuzzlePortraitLayout" the portrait one. Both add, through PuzzleCommon:
//   - the win box ("message_box/msg_box_puzzle_win.xml", built once per screen, tag 1): shown
//     when the screen is activated while its puzzle is completed and "showWinDlg" is not
//     "1"; showing it sets "showWinDlg" to "1" and saves, so it shows once per win. Its
//     message is the episode's "winMsg" while the reactions that stand are no more than the
//     puzzle's fewest ("minimumReactions"), else its "winMsgLonger" (a text whose two numbers
//     are the reactions made and the fewest; "winMsg" when the episode has none); an undone
//     reaction is taken back and does not count. Its picture is the episode's "winIcon" (a
//     picture path below the resource folder; one that leaves it shows no icon), put into the
//     box's descendant "icon". Closing it offers the full-screen promotion;
//   - the refusals of the puzzle rules: the command "msg_box" with "no_free_slot" or
//     "no_enough_ele" (sent to "cur_layout" by the play fields) shows a plain box
//     ("PUZ_NO_FREE_SLOT_MSG", "PUZ_NO_ENOUGH_ELE_MSG", tag 0); other "msg_box" commands with a
//     parameter are swallowed;
//   - leaving the screen leaves exactly one text in the message list "k_puz_help_target_ele":
//     the target element's name (an ElementWidget with that "queue_key" shows it).
// The landscape screen is the command handler "puzzle" between prepare and unload:
// "change_pane" [pane, transition] switches its left pane controller ("left"; no pane:
// "hints", which goes "back" while the hints pane shows). On activation its left pane shows
// "log_panel" once the puzzle is won, "game" before.
//
// Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "gui/DialogDelegate.h"
#include "gui/JMessageBox.h"
#include "playfield/LayoutGroups.h"
#include "playfield/LayoutGroupsLandscape.h"

class Dialog;
class Game;
class Layout;

class PuzzleCommon {
public:
    static constexpr const char* kWinBoxFile = "message_box/msg_box_puzzle_win.xml";
    static constexpr const char* kTargetList = "k_puz_help_target_ele";
    static constexpr int kWinTag = 1;
    static constexpr int kRefusalTag = 0;

    virtual ~PuzzleCommon();
    virtual DialogDelegate* getDialogDelegate() = 0;
    virtual Layout* getLayout() = 0;

    bool shouldShowWinDialog() const;
    void showWinDialog();
    // The win box's message for the game's win (see above): a text key, or the text itself
    // when it carries the counts.
    static std::string winMessage(Game* game);
    void showNoFreeSlotMessage();
    void showNotEnoughElementsMessage();
    // Puts the episode's "winIcon" into the box's descendant "icon" (replacing an "img" there).
    void applyWinIcon(Dialog* box);

    // Reads the target from the current game's episode.
    void readTarget();
    // Empties "k_puz_help_target_ele" and leaves the target in it.
    void handOnTarget();
    // "msg_box" with a parameter: the refusal boxes; true when the command was taken.
    bool handleRefusal(const std::string& name, const std::vector<std::string>& params);
    // The promotion offered when the win box (tag 1) closes.
    static void offerPromotion(Dialog* box, int tag);

    const std::string& getTarget() const { return target_; }
    JMessageBox* getWinBox() const { return box_.get(); }

protected:
    std::unique_ptr<JMessageBox> box_;
    std::string target_;
};

class PuzzleLayout : public LayoutGroupsLandscape, public PuzzleCommon, public DialogDelegate {
public:
    static constexpr const char* kHandlerName = "puzzle";

    ~PuzzleLayout() override;
    void prepare() override;
    void activate() override;
    void deactivate() override;
    void unload() override;
    bool handleCommand(const std::string& name, const std::vector<std::string>& params) override;
    void dialogShown(Dialog* dialog, int value) override;
    void dialogClosed(Dialog* dialog, int value) override;

    DialogDelegate* getDialogDelegate() override { return this; }
    Layout* getLayout() override { return this; }

    void changePane(const std::vector<std::string>& params);
};

class PuzzlePortraitLayout : public LayoutGroups, public PuzzleCommon {
public:
    ~PuzzlePortraitLayout() override;
    void prepare() override;
    void activate() override;
    void deactivate() override;
    bool handleCommand(const std::string& name, const std::vector<std::string>& params) override;
    void dialogShown(Dialog* dialog, int value) override;
    void dialogClosed(Dialog* dialog, int value) override;

    DialogDelegate* getDialogDelegate() override { return this; }
    Layout* getLayout() override { return this; }
};
