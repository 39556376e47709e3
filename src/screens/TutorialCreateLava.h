#pragma once
// The lava tutorial ("tutorial_create_lava"): leads the player through the first reaction of
// the main game. Arrows show which group to open on each side, which two elements to combine
// and, after the reaction, the group that holds the new element; then the tutorial ends, sets
// the configuration flag "tutorial_complete" and posts "event_tutorial_complete".
//
// Attributes (each optional): "final_element" (default "Lava"), "first_element" ("Fire"),
// "second_element" ("Earth"), "first_group" ("Fire"), "second_group" ("Earth").
//
// States: 0 guiding, 1 after the first successful reaction (the new element is pointed out;
// in landscape a group left open on the left closes first, so that the arrow comes at once),
// 2 about to finish (portrait: once a group panel is open; landscape: as soon as the note is
// shown, which waits for the end of a page switch), kFinished. With the final element already
// new at state 0 it finishes in one step.
//
// The game's save is written right after the reaction, with state 1, but the badges of new
// elements live in memory only: a state 1 read back from a save (the program ended before the
// note) gives each group holding elements made and not used yet its badge again, as the
// result page does, so that the note and the badge come as they would have.
//
// The step has a portrait form (the page "Groups" of class LayoutGroups) and a landscape form
// (the play widget with its two panes), chosen by the aspect of the page list. The landscape
// guidance waits while the play widget is busy (groups flying, a pane switching), so that a
// hint opening the groups, or making its reaction by itself, is followed as the player's own
// moves are: no arrow at a group already opening, the note after the hint's reaction. Events while
// another game than "main_game_1" is current take the arrows off at once. Main thread only.
#include <functional>
#include <string>

#include "ofTypes.h"
#include "screens/TutorialCondition.h"

class TutorialCreateLava : public TutorialCondition {
public:
    // What the portrait form needs to know of the play field; rectangles are in the page's
    // space, empty where the picture is missing.
    struct PortraitField {
        bool leftOpen = false;
        bool rightOpen = false;
        std::string leftGroup;
        std::string rightGroup;
        bool holdingFirst = false;  // the first element is held (dragged or selected)
        std::function<ofRectangle(const std::string& group)> closedGroupRect;
        std::function<ofRectangle(bool left, const std::string& element)> elementRect;
        ofRectangle leftPaneRect;
        ofRectangle rightPaneRect;
    };
    // One arrow to show (nothing when show is false).
    struct ArrowPlan {
        bool show = false;
        std::string name;
        std::string text;
        int direction = 0;
        ofRectangle rect;
    };

    TutorialCreateLava();
    ~TutorialCreateLava() override;

    // The attributes, then the id and the commands.
    void load(const TiXmlElement* element) override;
    // Also the first pass of the landscape form comes again.
    void resetCommands() override;
    // Also: a state 1 read back has the badges of the new elements restored at the next step.
    void loadState(const TiXmlElement* element) override;
    // Skipped: finished, without saving or posting anything.
    void finish() override { state_ = kFinished; }
    bool onEvent(Event* event) override;

    // The portrait guidance while nothing was made yet: the arrow for that field.
    ArrowPlan portraitGuide(const PortraitField& field, bool sidedTexts) const;

    const std::string& getFinalElement() const { return finalElement_; }
    const std::string& getFirstElement() const { return firstElement_; }
    const std::string& getSecondElement() const { return secondElement_; }
    const std::string& getFirstGroup() const { return firstGroup_; }
    const std::string& getSecondGroup() const { return secondGroup_; }
    bool isFirstPass() const { return firstPass_; }

protected:
    void step() override;

private:
    void stepPortrait(Layout* screen, bool sidedTexts);
    void stepLandscape(Layout* screen, bool sidedTexts);
    void complete();
    // Counts each element made and not used yet in its group, for the groups counting none.
    static void restoreNewCounts(Game& game);

    std::string finalElement_ = "Lava";
    std::string firstElement_ = "Fire";
    std::string secondElement_ = "Earth";
    std::string firstGroup_ = "Fire";
    std::string secondGroup_ = "Earth";
    bool firstPass_ = true;
    bool countsToRestore_ = false;
};
