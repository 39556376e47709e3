#pragma once
// The play area of the landscape play screen (child "game" of the page, tag
// "GroupLandscapeGameWidget"). It has two sides, left (0) and right (1); each side is a pane
// controller named "left" or "right" whose page "game" holds a closed-groups grid "groups"
// and an element grid "elements". Other panels of a pane: "search_panel", "hint1",
// "log_panel". Each side has a search button "search_button_left" / "search_button_right".
//
// The widget opens and closes groups with animations on either side, keeps a queue of
// deferred requests that it carries out one step at a time whenever nothing animates, serves
// the search buttons and the hint demonstrations, and drives the game flow's frame update.
//
// Requests (GroupWidgetRequest) stay at the front of the queue until every side they name is
// in place; a side that is not yet there gets one step toward it (switch the pane to its game
// page, close the group it shows, open the one asked for) on each idle frame.
//
// A side without a pane is logged once at preparation and left out; the widget works with the
// panes it has.
//
// The element pictures' touches (GroupLandscapeDrag.cpp): a press makes a copy enlarged 1.3
// times on the drag layer, a move highlights the target it overlaps by more than 0.3, a
// release on a target attempts the reaction, a release within the copy's width is a click
// (select, deselect or combine with the selected picture). A ghost asks to be bought instead;
// the purchase record lives until its box closes, whatever the answer. A reaction applied
// appends its record to "REACTION_ELEMENTS" and switches to "Reaction".
//
// Events posted: "e_group" {"group_id","page_id","action"} after a group starts opening or
// closing; "e_change_landscape_page" {"page","name","element"} when a pane changes its page;
// "e_search_panel_open" / "e_search_panel_close" (the side as an integer); and, with the
// command "grp_layout_changed" to "layout_groups", "event_group_layout_changed" when the widget
// becomes idle. Event heard: "e_open_group" (a list: group name, side name).
//
// Main thread only. Any call out (events, commands) may delete the widget; it checks its
// liveness token afterwards.
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <utility>

#include "gui/EffectorGroup.h"
#include "gui/DialogDelegate.h"
#include "core/EventListener.h"
#include "gui/JButton.h"
#include "gui/Widget.h"
#include "playfield/BaseElementImage.h"
#include "playfield/PaneControllerWidget.h"
#include "playfield/PlayfieldReaction.h"

class BaseGroupLandscapeWidgetElements;
class GroupLandscapeWidgetGroups;

class AlphabetWidget;

// The picture of a search panel's index that the drag copy overlaps most, with the
// intersection as a share of the picture's own area; null (overlap 0) without one.
BaseElementImage* findMostOverlappedInSearch(Widget* dragCopy, AlphabetWidget* list, float& overlap);

// One deferred request of the play widget.
struct GroupWidgetRequest {
    bool openLeft = false;   // bring the left side to leftGroup
    bool openRight = false;  // bring the right side to rightGroup
    std::string leftGroup;
    std::string rightGroup;
    bool react = false;      // combine leftElement and rightElement
    std::string leftElement;  // else: elements to select on that side
    std::string rightElement;
};

class BaseGroupLandscapeGameWidget : public Widget,
                                     public ElementImageDelegate,
                                     public DialogDelegate,
                                     public JButtonDelegate,
                                     public EventListener,
                                     public PaneControllerWidgetDelegate {
public:
    // How far a failed pair swings its two pictures sideways (units).
    static constexpr float kWrongShakeUnits = 14;
    // The closed-groups grid and the element grid of one side (either may be null).
    struct Grids {
        GroupLandscapeWidgetGroups* groups = nullptr;
        BaseGroupLandscapeWidgetElements* elements = nullptr;
    };
    using PaneMap = std::map<int, PaneControllerWidget*>;
    using GridMap = std::map<int, Grids>;

    static constexpr double kGroupAnimationMs = 200;
    static constexpr double kRevealAnimationMs = 700;

    BaseGroupLandscapeGameWidget();
    ~BaseGroupLandscapeGameWidget() override;

    // --- the operations of the play widget -----------------------------------------------
    virtual int resetReferences();
    virtual bool isShowingClosedGroups() = 0;
    virtual void showGroups(const std::string& leftGroup, const std::string& rightGroup, bool immediate) = 0;
    virtual bool showGroupInSide(int side, const std::string& group, bool immediate) = 0;
    virtual void openGroup(GroupLandscapeWidgetGroups* grid, const std::string& group, bool immediate);
    virtual void closeGroup(BaseGroupLandscapeWidgetElements* grid, const std::string& group, bool immediate);
    virtual void showPanel(int side, const std::string& panel, const std::string& transition);
    // While the side's pane shows "log_panel": the panel shown before it comes back ("game"
    // when there was none), with its search button's state. Nothing otherwise.
    void closeLogPanel(int side, const std::string& transition);
    virtual void offerGhostElement(Game::ElementInfo* element);
    virtual void selectElement(BaseElementImage* picture);
    virtual BaseElementImage* selectElementByName(BaseGroupLandscapeWidgetElements* grid, const std::string& name);
    virtual BaseElementImage* getSelectedElement() { return selected_.get(); }
    virtual void reactByNames(const std::string& left, const std::string& right);
    virtual void attemptReaction(BaseElementImage* target, BaseElementImage* source);
    virtual void queueGroupRequest(bool openLeft, const std::string& leftGroup, bool openRight,
                                   const std::string& rightGroup);
    virtual void revealElementInGroup(int side, const std::string& group, const std::string& element);
    virtual void openGroupNow(int side, const std::string& group);
    virtual void queueCloseGroups();
    virtual void queueCloseGroup(int side);
    virtual BaseElementImage* selectionTargetOf(BaseElementImage* picture) = 0;
    virtual void queueSelectElement(const std::string& name, int side);
    virtual void queueSelectElementForward(const std::string& name, int side);
    virtual void showReaction(const std::string& leftElement, const std::string& leftGroup,
                              const std::string& rightElement, const std::string& rightGroup) = 0;
    virtual PaneControllerWidget* getPane(int side);
    virtual bool isBusy();
    virtual void bindPane(int side);
    virtual std::string sideName(int side);
    virtual void bindSearchButton(int side);
    virtual JButton* findSearchButton(int side);
    virtual GroupLandscapeWidgetGroups* groupsGridOf(BaseGroupLandscapeWidgetElements* grid);
    virtual BaseGroupLandscapeWidgetElements* elementsGridOf(GroupLandscapeWidgetGroups* grid);
    virtual bool processNextRequest();
    virtual void switchGroupOnPane(int side, const std::string& group, bool immediate);
    virtual void removeDragCopy();
    virtual void clearSelection();
    virtual void clearHighlight();
    virtual void unbindPanes();
    virtual Grids findGrids(PaneControllerWidget* pane);
    virtual PaneMap getPanes() const;
    virtual GridMap getGrids() const;
    virtual void queueRequest(bool openLeft, bool openRight, const std::string& leftGroup,
                              const std::string& rightGroup, bool react, const std::string& leftElement,
                              const std::string& rightElement);
    virtual BaseElementImage* createDragCopy(Game::ElementInfo* element, const std::string& widgetName) = 0;
    virtual bool interceptsReaction(BaseElementImage* target, BaseElementImage* source) = 0;
    virtual void onInterceptedReaction(BaseElementImage* target, BaseElementImage* source) {}
    virtual void beforeResultLookup(BaseElementImage* target, BaseElementImage* source) = 0;
    virtual bool canCombine(BaseElementImage* target, BaseElementImage* source) = 0;
    virtual void onPressWhileSelected(BaseElementImage* selected, BaseElementImage* pressed) = 0;

    // --- Widget ------------------------------------------------------------------------------
    void prepare() override;
    void unload() override;
    // The game flow's frame, the effectors, the children, then one request step when idle.
    void update(double& elapsed) override;

    // --- interfaces --------------------------------------------------------------------------
    void elementDown(BaseElementImage* picture, const ofPoint& point) override;
    void elementMoved(BaseElementImage* picture, const ofPoint& point) override;
    void elementUp(BaseElementImage* picture, const ofPoint& point) override;
    void elementMultiTouch(BaseElementImage* picture) override {}
    // Ends a running drag, then passes the cancel on to the children.
    void touchCancelled(const ofPoint& point) override;
    // The search buttons.
    void buttonClicked(JButton* button) override;
    // "e_open_group".
    bool onEvent(Event* event) override;
    void dialogClosed(Dialog* dialog, int value) override;
    void paneWillChange(PaneControllerWidget* pane, const std::string& page) override;

    // --- state for tests and the drag road ------------------------------------------------
    const std::deque<GroupWidgetRequest>& requests() const { return requests_; }
    std::deque<GroupWidgetRequest>& requests() { return requests_; }
    const std::string& getRememberedPanel() const { return rememberedPanel_; }
    const std::string& getPendingElement() const { return pendingElement_; }
    int getSelectionSide() const { return selectionSide_; }
    EffectorGroup& effectors() { return effectors_; }
    // Made on first use; null after data deleted them (they are made again when needed).
    Widget* dragLayer() { return dragLayer_.get(); }
    JButton* inputBlocker() { return inputBlocker_.get(); }
    BaseElementImage* getSource() const { return source_.get(); }
    BaseElementImage* getDragCopy() const { return dragCopy_.get(); }
    BaseElementImage* getHighlighted() const { return highlighted_.get(); }
    const std::map<int, GhostPurchase>& ghostPurchases() const { return ghostPurchases_; }
    // True from the first reaction applied until the field is prepared again.
    bool isReactionStarted() const { return reactionStarted_; }

    // The drop-target search: the visible element grids (left first), then the search lists
    // of the sides that show their search panel. side: where it was found (-1: nowhere).
    virtual BaseElementImage* findCandidate(Widget* copy, float& overlap, int& side);
    // The candidate becomes the highlighted target when it overlaps by more than 0.3 and can
    // be combined with the copy; the old target loses its enlargement.
    void highlightCandidate(BaseElementImage* candidate, float overlap);

protected:
    // The current panel of the side's pane; empty without a pane.
    std::string panelOf(int side);
    // Grids of the side (empty without them).
    Grids gridsOf(int side) const;
    // True when the picture lies inside the widget (the widget itself counts).
    static bool isInside(Widget* picture, Widget* container);
    // Posts "e_group" for a group starting to open or close.
    void postGroupEvent(const std::string& group, int side, const char* action);
    // The search list of the side while its pane shows the search panel, else null.
    AlphabetWidget* searchListOf(int side);
    // A short release: select, deselect or combine with the selected picture.
    void clickElement(BaseElementImage* picture);
    // Both pictures shake (kWrongShakeUnits sideways), the failure is reported and the voice
    // countdown runs.
    void failReaction(BaseElementImage* target, BaseElementImage* source, Game* game);
    // Highlight cleared, copy removed, drag layer hidden.
    void endDrag();

    // held through their liveness tokens: a pane or grid that data deletes is forgotten
    struct GridRefs {
        Ref<GroupLandscapeWidgetGroups> groups;
        Ref<BaseGroupLandscapeWidgetElements> elements;
    };
    std::map<int, Ref<PaneControllerWidget>> panes_;
    std::map<int, GridRefs> grids_;
    std::string rememberedPanel_ = "game";
    std::string pendingElement_;

    // drag and selection state (the drag road fills it)
    Ref<BaseElementImage> source_;
    Ref<BaseElementImage> dragCopy_;  // owned while alive
    ofPoint dragOrigin_;
    ofPoint touchDownPoint_;
    Ref<BaseElementImage> selected_;
    int selectionSide_ = 0;
    Ref<BaseElementImage> highlighted_;
    // owned while alive, never children owned by their parents; held through their tokens
    // so that one deleted by its parent (a removal asked by data) is only forgotten
    Ref<Widget> dragLayer_;
    Ref<JButton> inputBlocker_;

    EffectorGroup effectors_;
    std::deque<GroupWidgetRequest> requests_;
    bool subscribed_ = false;
    // the first reaction applied ends the field's drops, taps and reactions until its page
    // switched away and back (prepare), so one reaction record at a time goes to the reaction page
    bool reactionStarted_ = false;
    // purchase questions still open, by the tag their box carries
    std::map<int, GhostPurchase> ghostPurchases_;
    int lastGhostTag_ = 0;
};

class GroupLandscapeGameWidget : public BaseGroupLandscapeGameWidget {
public:
    GroupLandscapeGameWidget() = default;

    bool isShowingClosedGroups() override;
    void showGroups(const std::string& leftGroup, const std::string& rightGroup, bool immediate) override;
    bool showGroupInSide(int side, const std::string& group, bool immediate) override;
    BaseElementImage* selectionTargetOf(BaseElementImage* picture) override { return picture; }
    void showReaction(const std::string& leftElement, const std::string& leftGroup, const std::string& rightElement,
                      const std::string& rightGroup) override;
    BaseElementImage* createDragCopy(Game::ElementInfo* element, const std::string& widgetName) override;
    bool interceptsReaction(BaseElementImage* target, BaseElementImage* source) override { return false; }
    void beforeResultLookup(BaseElementImage* target, BaseElementImage* source) override {}
    bool canCombine(BaseElementImage* target, BaseElementImage* source) override { return true; }
    void onPressWhileSelected(BaseElementImage* selected, BaseElementImage* pressed) override {}
};
