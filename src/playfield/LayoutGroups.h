#pragma once
// The play screen of the portrait aspect (page class "LayoutGroups", layout "Groups"): the
// groups the player has opened as pictures on a field, and one group or two side by side as
// panels of element pictures. Every change of arrangement is a 200 ms transition between a
// from- and a to-arrangement, both built at its start, with every picture's rectangle, scale
// and alpha interpolated linearly.
//
// States: 0 closed, 1 field (all groups as pictures), 2 left panel open, 3 right panel open,
// 4 both panels open. While a transition runs, touches and the back key are ignored; commands
// and events are not, and a transition begun during another starts from the partly moved
// arrangement.
//
// The pictures live outside the widget tree and are drawn by the GroupsDrawer child at its
// place in the drawing order. The screen's XML may name "field" (the arrangement's bounds,
// else the screen's), "bkg" (the game background picture), "game" (the drawer's parent),
// "pause" and "back" (shown in state 1, and in every other state, respectively).
//
// Commands: "2groups" closes what is open (true when it acted), "back" leaves (answers false),
// "location" asks the game flow for the location game, "show_hints" shows or closes the hint
// dialog (true). Events: "e_open_group" [group, "left"|"right"], "e_next_episode_after"
// (rebuild), "event_kill_hint_dialog" (closes the hint dialog). The rebuild for the game now
// current leaves (deactivate when active, unload) and comes back (prepare, activate when it was
// active), so the page is in the state a normal entry leaves it in (its pop-ups allowed again on
// a page on screen); a screen already leaving is not built again.
//
// Touches on element pictures (LayoutGroupsTouch.cpp): a touch-down on an available element
// starts a drag at once (a copy drawn at 1.2 follows the finger; the element under the copy's
// centre is the drop target, drawn at 1.2); the release on the element itself is a tap that
// selects it (or deselects it; a selected element wobbles), on another element an attempt to
// combine the two. A tap on a second element while one is selected combines them. An attempt
// without a result shakes both pictures and posts "event_element_reaction_failed"; a found
// reaction is applied, its record goes to the message list "REACTION_ELEMENTS" (rectangles
// in the panels' own coordinates) and the page "Reaction" comes next.
//
// Hints, ghosts and requests (LayoutGroupsHints.cpp): the hint dialog opens next to "hints";
// kind 1 shows the page "Hint1" for an element, kind 2 opens the groups of a possible reaction,
// kind 3 opens them and attempts it. A ghost element (opened, its ghost time not over) is
// offered for mana; an element the game has not opened is never offered. "SELECT_ELEMENT"
// (read at prepare) opens the element's group on the left and selects it when available.
// The toolbar's "log" button carries a badge for the count of new log entries.
// Main thread only.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/SetupQueue.h"
#include "game/HintDialog.h"
#include "playfield/HintDialogHolder.h"
#include "gui/DialogDelegate.h"
#include "core/EventListener.h"
#include "gui/Layout.h"
#include "gui/TipRegion.h"
#include "core/Lifetime.h"
#include "playfield/GroupPanel.h"
#include "playfield/GroupsDrawer.h"
#include "playfield/PlayfieldReaction.h"

class Game;
class JImage;
class Label;

class LayoutGroups : public Layout,
                     public SetupQueue<LayoutGroups>,
                     public HintDialogDelegate,
                     public DialogDelegate,
                     public EventListener,
                     public GroupsDrawerOwner,
                     public TipSides {
public:
    // An element picture of a panel: the panel (null for none) and the entry's index.
    struct PanelSlot {
        GroupPanel* panel = nullptr;
        int index = -1;
        bool isSet() const { return panel != nullptr; }
        bool operator==(const PanelSlot& o) const { return panel == o.panel && index == o.index; }
        bool operator!=(const PanelSlot& o) const { return !(*this == o); }
    };
    struct Shake {
        float offset = 0;  // x offset, units
        float phase = 0;   // radians
    };
    using ShakeKey = std::pair<const GroupPanel*, const ElementImage*>;
    static constexpr float kDragScale = 1.2f;
    // A failed pair shakes both pictures sideways: far and long enough to be seen on the
    // smallest window (a few units were lost in the scaling).
    static constexpr double kShakeMs = 700;
    static constexpr float kShakeUnits = 12;
    static constexpr int kFreeSlotLimit = 10;

    enum State { StateClosed = 0, StateField = 1, StateLeft = 2, StateRight = 3, StateBoth = 4 };
    static constexpr double kTransitionMs = 200;

    LayoutGroups();
    ~LayoutGroups() override;

    // The layout, then the overlays every play screen gets (as the landscape screen).
    void loadXml(const std::string& basePath, TiXmlElement* element) override;
    void prepare() override;
    void activate() override;
    void deactivate() override;
    void unload() override;
    void update(double& elapsed) override;
    bool touchDown(const ofPoint& point) override;
    void touchMoved(const ofPoint& point) override;
    void touchUp(const ofPoint& point) override;
    void touchCancelled(const ofPoint& point) override;
    void onBack() override;
    void releaseTextures() override;
    bool handleCommand(const std::string& name, const std::vector<std::string>& params) override;
    bool onEvent(Event* event) override;

    // GroupsDrawerOwner
    void drawGroups() override;
    GroupImage* groupPictureAt(int index) override;
    void listDrawnPictures(std::vector<Widget*>& out) override;

    // --- touches, drag and the reaction attempt -----------------------------------------
    // The element picture of the left panel, else of the right one, strictly under the point.
    PanelSlot hitTestPanels(const ofPoint& point) const;
    bool startDrag(const ofPoint& point);
    // Selects the element, or deselects it when it is the selection (or the panel is null).
    void clickElement(GroupPanel* panel, int index);
    // Element 1 is the one dropped on, element 2 the other.
    void attemptReaction(GroupPanel* panel1, GroupPanel* panel2, int index1, int index2);
    void startSelection(int index, GroupPanel* panel);
    void endSelection();
    void drawPanel(GroupPanel& panel);
    void drawGroupPictures();
    // Whether the tutorial's element is the selected one.
    bool isElementSelected(const std::string& element) const;
    // True while an element is dragged and its name is the given one.
    bool isHoldingElement(const std::string& element) const;

    // --- hints, ghost purchases and requests --------------------------------------------
    void toggleHintDialog();
    // The puzzle's hint ("show_way"): the groups of the hint reaction's two sources open with
    // the first source selected; no reaction is made, nothing is spent.
    void showHintReaction();
    // HintDialogDelegate: a hint of kind 1 to 3 was chosen.
    void onHintChosen(int kind) override;
    // Shows the hint; true when one was shown.
    virtual bool useHint(int kind);
    // Whether the dialog offers the kind: not while the page it opens ("Hint1" for kind 1)
    // is missing or only a stand-in; such a kind is hidden and a choice of it costs nothing.
    static bool isHintKindOffered(int kind);
    // Offers the element for mana when it waits as a ghost of the current game; an element
    // the game has not opened (or that is usable already) is refused: false, nothing shown.
    bool showGhostPurchase(const std::string& element);
    // DialogDelegate: the purchase box closed; its record goes whatever the answer.
    void dialogClosed(Dialog* dialog, int value) override;
    void setBadgeImage(const std::string& name);
    void releaseBadgeImage();
    JImage* findBadge();
    // After a completed transition: groups to open, then elements to combine, then the
    // element to select.
    void serveRequests();

    virtual void onGroupTapped(const std::string& group, bool leftHalf);
    // The current game's groups that hold opened elements; false without a current game.
    virtual bool getOpenedGroups(std::set<std::string>& out);
    virtual int countOpenedGroups();
    virtual void appear();
    virtual void openLeft(const std::string& group);
    virtual void openRight(const std::string& group);
    virtual void openSecondRight(const std::string& group);
    virtual void openSecondLeft(const std::string& group);
    virtual void closeRightOfTwo();
    virtual void closeLeftOfTwo();
    virtual void closeLeft();
    virtual void closeRight();
    virtual void closeBoth();
    virtual void disappear();

    // Opens groups g1 and g2 (g2 may be empty) step by step, one transition per call, again
    // after every completed transition until both are shown.
    void requestGroups(const std::string& g1, const std::string& g2);
    void openRequestedGroups();

    // The field's picture of that group, or null.
    GroupImage* findGroupPicture(const std::string& group) const;

    // --- inspection -----------------------------------------------------------------------
    int getState() const { return state_; }
    // With both panels open, the half of the window (split at its middle) holding the point.
    bool tipSideOf(const ofPoint& point, ofRectangle& side) const override;
    bool isTransitionRunning() const { return transitionEnd_ > 0; }
    const ofRectangle& getFieldRect() const { return field_; }
    const GroupPictureMap& getGroupPictures() const { return pictures_; }
    const GroupPanel& getLeftPanel() const { return left_; }
    const GroupPanel& getRightPanel() const { return right_; }
    const std::vector<std::pair<std::string, ofRectangle>>& getInitialRects() const { return initialRects_; }
    const std::string& getBackground() const { return background_; }
    const std::string& getReactionBackground() const { return reactionBackground_; }
    const std::string& getRequestedGroup(int i) const { return requested_[i == 0 ? 0 : 1]; }
    const std::string& getRequestedElement(int i) const { return combine_[i == 0 ? 0 : 1]; }
    const std::string& getElementToSelect() const { return selectRequest_; }
    const PanelSlot& getDragSource() const { return dragSource_; }
    // True from the first reaction applied until the page is prepared again.
    bool isReactionStarted() const { return reactionStarted_; }
    const PanelSlot& getDropCandidate() const { return dropCandidate_; }
    ElementImage* getDragCopy() const { return dragCopy_.get(); }
    const PanelSlot& getSelection() const { return selection_; }
    const std::string& getSelectedName() const { return selectedName_; }
    const std::map<ShakeKey, Shake>& getShakes() const { return shakes_; }
    HintDialog* getHintDialog() const { return hintDialog_.get(); }
    bool isHintDialogShown() const { return hintDialog_.isShown(); }
    const std::map<int, GhostPurchase>& ghostPurchases() const { return ghostPurchases_; }
    const std::string& getBadgeImage() const { return badge_.name(); }
    double getElapsed() const { return elapsed_; }
    // From activate to deactivate (or unload).
    bool isActive() const { return active_; }
    // The reaction background for a game background (same folder, "reaction_" before the name).
    static std::string reactionBackgroundFor(const std::string& background);
    // Rows of name,x,y,width,height; rows that do not read wholly are skipped.
    static std::vector<std::pair<std::string, ofRectangle>> parseInitialRects(const std::string& csv);

protected:
    void showInitialArrangement();

private:
    void reset();
    void beginTransition();
    void applyFrom();
    // Updates every current picture with the frame time, then moves them while a transition runs.
    void interpolate(double frame);
    void completeTransition();
    void refreshButtons();
    void createDrawer();
    Game* currentGame() const;
    // Detaches the hint dialog from the screen (not deleted), deactivated and unloaded.
    void closeHintDialog();
    void readSelectElementRequest();
    void updateSelectionAndShakes(double frameMs);
    void failReaction(GroupPanel* panel1, GroupPanel* panel2, int index1, int index2, const std::string& name1,
                      const std::string& name2, Game* game);
    bool hintDialogHolds(const ofPoint& point) const;
    void postJson(const std::string& name, const std::string& json);
    void playSound(const char* name);

    // the arrangements
    void arrangeSideGrid(GroupPictureMap& map, bool alignLeft);
    void arrangeFullGrid(GroupPictureMap& map, GroupPanel& a, GroupPanel& b);
    void arrangeFlyIn(GroupPictureMap& map, GroupPanel& a, GroupPanel& b);
    void arrangeSideGridWithPanel(GroupPictureMap& map, bool alignLeft, const std::string& group,
                                  const GroupPanel& panel);
    void fillPanel(GroupPanel& panel, bool leftSide, float alpha, float scale);
    void fillPanelHidden(bool leftSide, GroupPanel& panel);
    static void setPanelGroup(GroupPanel& panel, const std::string& group);
    static void copyPanel(GroupPanel& target, const GroupPanel& source);
    GroupImage* newGroupPicture(const std::string& group) const;
    void setStates(int from, int to) {
        fromState_ = from;
        toState_ = to;
    }

    ofRectangle field_;
    double transitionStart_ = 0;
    double transitionEnd_ = 0;
    double elapsed_ = 0;
    int state_ = StateClosed;
    GroupPictureMap pictures_;
    GroupPanel left_;
    GroupPanel right_;
    int fromState_ = 0;
    int toState_ = 0;
    GroupPictureMap fromPictures_;
    GroupPictureMap toPictures_;
    GroupPanel fromLeft_;
    GroupPanel toLeft_;
    GroupPanel fromRight_;
    GroupPanel toRight_;
    std::string touchedGroup_;
    bool touchOnField_ = false;
    // the first reaction applied ends the field's touches and reactions until the page is
    // prepared again, so one reaction record at a time goes to the reaction page
    bool reactionStarted_ = false;
    std::vector<std::pair<std::string, ofRectangle>> initialRects_;
    std::string requested_[2];
    std::string background_;
    std::string reactionBackground_;
    Ref<Label> hintTitle_;  // an owned child of the screen
    bool subscribed_ = false;
    bool active_ = false;

    // drag and selection
    PanelSlot dragSource_;
    std::unique_ptr<ElementImage> dragCopy_;  // kept until the next drag replaces it
    ofPoint grabOffset_;
    PanelSlot dropCandidate_;
    PanelSlot selection_;
    std::string selectedName_;
    std::map<ShakeKey, Shake> shakes_;  // keys are compared, never followed
    double shakeTime_ = 0;

    // hints, ghosts, requests and the badge
    HintDialogHolder hintDialog_;  // a child of the screen while shown, never owned by it
    std::string combine_[2];
    std::string selectRequest_;
    std::map<int, GhostPurchase> ghostPurchases_;
    int lastGhostTag_ = 0;
    LogBadge badge_;
    bool badgeEnabled_ = true;
};
