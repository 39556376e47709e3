#pragma once
// Three kinds of tutorial condition of the main game, and the registration of every kind
// (the lava tutorial is TutorialCreateLava.h):
//
//   "tutorial_show_search"  TutorialShowSearch  after ten changes of the group layout without
//                           an element selected, an arrow points at "search_button_left" (in
//                           portrait, the toolbar's "search"); the next event ends the
//                           tutorial; on a page without the button it waits for one
//   "tutorial_show_hint"    TutorialShowHint    after 3, 5, 10, then every 20 failed reactions
//                           in a row an arrow points at the toolbar's hint button; a successful
//                           reaction restarts the count; never ends by itself
//   "tutorial_hint_dialog"  TutorialHintDialog  once, when the hint dialog opens while a hint
//                           is used up, a box explains how hints come back
//
// Each subscribes to its events when constructed. Main thread only.
#include <array>
#include <cstdint>
#include <string>

#include "gui/DialogDelegate.h"
#include "screens/TutorialCondition.h"

class TutorialShowSearch : public TutorialCondition {
public:
    TutorialShowSearch();
    ~TutorialShowSearch() override;

    // While the state is 0: "event_group_layout_changed" counts, "event_element_selected"
    // restarts the count.
    bool onEvent(Event* event) override;

    int32_t getBrowseCount() const { return browseCount_; }

protected:
    void step() override;

private:
    int32_t browseCount_ = 0;
};

class TutorialShowHint : public TutorialCondition {
public:
    static constexpr std::array<int32_t, 4> kThresholds{3, 5, 10, 20};
    static constexpr uint32_t kLastIndex = kThresholds.size() - 1;

    TutorialShowHint();
    ~TutorialShowHint() override;

    // Also "index_amount", the threshold index.
    void saveState(TiXmlElement* element) const override;
    // Also "index_amount" (0 when absent, not a number or beyond the list); the threshold
    // becomes the list's entry at that index.
    void loadState(const TiXmlElement* element) override;
    // Skipped: the index moves to the last entry.
    void finish() override { index_ = kLastIndex; }
    bool onEvent(Event* event) override;

    int32_t getFailures() const { return failures_; }
    int32_t getThreshold() const { return threshold_; }
    uint32_t getIndex() const { return index_; }

protected:
    void step() override;

private:
    int32_t failures_ = 0;
    int32_t threshold_ = kThresholds[0];
    uint32_t index_ = 0;
    bool hintDialogOpened_ = false;
};

class TutorialHintDialog : public TutorialCondition, public DialogDelegate {
public:
    static constexpr uint32_t kBoxDue = 1;

    TutorialHintDialog();
    ~TutorialHintDialog() override;

    // Skipped: the box is never shown, and the tutorial is over (so that no later opening of
    // the hint dialog brings the box back).
    void finish() override {
        dialogStage_ = kFinished;
        state_ = kFinished;
        upToDate_ = true;
    }
    // "event_open_hint_dialog" while not finished: the box is due when a hint ("hint1",
    // "hint2", "hint3") is used up. The game current at that moment is kept: the box comes
    // only when the step runs in that same game (the step runs only while the tutorial's own
    // game is current), and an opening in another game is forgotten there.
    bool onEvent(Event* event) override;
    // The box closed, whatever the answer: finished, the game saved.
    void dialogClosed(Dialog* dialog, int value) override;

    uint32_t getDialogStage() const { return dialogStage_; }

protected:
    void step() override;

private:
    uint32_t dialogStage_ = 0;
    std::string openedIn_;  // the current game when the box became due
};

// Registers the four tutorial kinds with the class factory (each name once per process).
void registerTutorialConditionClasses();
