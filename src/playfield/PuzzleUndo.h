#pragma once
// Taking back a puzzle's newest reaction.
//
// PuzzleUndoWidget ("PuzzleUndoWidget"), placed on the puzzle screens: between prepare and
// unload it is the command handler "undo". Of its descendants "undo" and "undo_d" (buttons,
// each with a "count" text that reads "1") "undo" shows exactly while the current puzzle has
// reactions to take back, "undo_d" exactly while it has none. Commands:
//   "undo"        takes the newest reaction back (PuzzleGame::undoLastReaction), posts
//                 "event_puzzle_undo_use", plays "hint" and switches to "UndoLayout"; with no
//                 puzzle or nothing to take back nothing happens. Always taken (true).
//   "noting_undo" plays "no" and shows the box "PUZ_NOTING_UNDO"; answers false.
//
// UndoLayout ("UndoLayout") plays the reaction backwards from the description the game left in
// "REACTION_ELEMENTS": the undone results spiral into the centre of "field" (2500 ms, with
// particles of the page's "particleSystemName" and the pulse of "reaction"'s children), then
// ("stage_2") the sources come out of the centre into a row, 4 units apart (1000 ms), and then
// ("end") the description goes on to "ReactionResult". A "status_bar" pane controller shows the
// pane named after the game's type. The first stage's pictures, particles and their effects
// are removed together when the second stage starts, so nothing of the first stage touches
// what the second deleted, whichever of the two 2500 ms timers runs first.
//
// Main thread only.
#include <string>
#include <vector>

#include "core/CommandHandler.h"
#include "core/Lifetime.h"
#include "gui/EffectorGroup.h"
#include "gui/Layout.h"
#include "gui/Widget.h"
#include "ofTypes.h"

class PuzzleGame;

class PuzzleUndoWidget : public Widget, public CommandHandler {
public:
    static constexpr const char* kHandlerName = "undo";

    ~PuzzleUndoWidget() override;
    void prepare() override;
    void unload() override;
    bool handleCommand(const std::string& name, const std::vector<std::string>& params) override;

    void setup(Widget* owner, PuzzleGame* game);
    void refreshButtons();
    bool performUndo();
    void showNothingToUndo();
    int undoCount() const { return 1; }
    PuzzleGame* getGame() const { return game_; }

private:
    Widget* owner_ = nullptr;
    PuzzleGame* game_ = nullptr;
};

class UndoLayout : public Layout {
public:
    static constexpr double kSpiralMs = 2500;
    static constexpr double kFadeInMs = 500;
    static constexpr double kScaleMs = 1000;
    static constexpr double kPulseMs = 2000;
    static constexpr double kRowMs = 1000;
    static constexpr double kStageTwoDelayMs = 2500;
    static constexpr double kEndDelayMs = 1000;
    static constexpr float kRowGap = 4;
    static constexpr int kSpiralPoints = 32;
    static constexpr float kSpiralRadius = 256;

    ~UndoLayout() override;
    void prepare() override;
    void unload() override;
    void update(double& elapsed) override;
    void draw() override;
    bool handleCommand(const std::string& name, const std::vector<std::string>& params) override;

    virtual Widget* createElementPicture(Widget* parent, int index, const std::string& element);

    // The 33 points of the inward spiral around a centre from the angle (degrees).
    static std::vector<ofPoint> spiralPoints(const ofPoint& centre, float startDegrees);

    const std::string& getMessage() const { return message_; }
    const ofPoint& getCentre() const { return centre_; }
    Widget* getField() const { return field_; }
    // The pictures and particle widgets made by the current stage that still live.
    std::vector<Widget*> createdWidgets() const;
    const EffectorGroup& getEffects() const { return effects_; }

private:
    void reset();
    void deleteCreatedWidgets();
    void firstStage();
    void secondStage();
    void handOver();
    void addSpiral(Widget* widget, const ofPoint& centre, float startDegrees);
    void addPulse();
    void sendLater(const std::string& command, double delayMs);
    void remember(Widget* widget);
    std::string gameName() const;

    EffectorGroup effects_;
    std::vector<Ref<Widget>> created_;
    std::string message_;
    ofPoint centre_;
    Widget* field_ = nullptr;
};
