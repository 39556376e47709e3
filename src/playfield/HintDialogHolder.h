#pragma once
// What both play pages do with their hint dialog: it is made at the first use, shown as a
// child of the page (never owned by it), closed by a second press, by a release outside it or
// by "event_kill_hint_dialog", and kept for the next time. A chosen kind with no hints left
// opens the shop instead; a hint with no reaction to show says why in a box.
//
// Main thread only.
#include <memory>
#include <string>

#include "game/HintDialog.h"

class Game;
class LogicReactionInfo;
class Widget;

class HintDialogHolder {
public:
    HintDialogHolder() = default;
    HintDialogHolder(const HintDialogHolder&) = delete;
    HintDialogHolder& operator=(const HintDialogHolder&) = delete;
    // Detaches a shown dialog (never deleted by its parent) and forgets its delegate.
    ~HintDialogHolder();

    // The dialog's z on its page: above everything the page draws, the tutorial's arrows
    // (z 2000) included, so that no arrow of the page draws over the box.
    static constexpr int kDialogZ = 2100;

    HintDialog* get() const { return dialog_.get(); }
    bool isShown() const { return dialog_ && dialog_->getParent(); }
    // Detaches the dialog from the page, deactivated and unloaded; nothing when none is shown.
    void close();
    // The second press closes the shown dialog (null). Otherwise the dialog, made at the first
    // call with `delegate`, prepared and ready to be placed and added by `owner`; null when
    // preparing it ended `owner` or replaced the dialog.
    HintDialog* toggle(const Widget& owner, HintDialogDelegate* delegate);

    // Whether a chosen kind can be used: there is a game flow and hints of the kind are left.
    // With none left the shop opens (false).
    static bool hintsLeftOrShop(int kind);
    // The box that says why no hint can be shown: a puzzle at a dead end, or nothing left to
    // make; with `sound` the "no" sound too.
    static void sayNoHint(bool sound);
    // The two sources of the reaction a hint shows (the same one twice when it reacts with
    // itself). False, after the box of sayNoHint(`sound`), when there is no reaction to show.
    static bool sourcePair(const LogicReactionInfo& reaction, bool sound, std::string& first, std::string& second);
    // The group of a visible element of the game; empty for none.
    static std::string visibleGroupOf(Game* game, const std::string& name);

private:
    std::unique_ptr<HintDialog> dialog_;
};
