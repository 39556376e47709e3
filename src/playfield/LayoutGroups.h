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
// "location" asks the game flow for the location game, "show_hints" (true). Events:
// "e_open_group" [group, "left"|"right"], "e_next_episode_after" (rebuild),
// "event_kill_hint_dialog". Main thread only.
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/SetupQueue.h"
#include "gui/EventListener.h"
#include "gui/Layout.h"
#include "gui/Lifetime.h"
#include "playfield/GroupPanel.h"
#include "playfield/GroupsDrawer.h"

class Game;
class Label;

class LayoutGroups : public Layout,
                     public SetupQueue<LayoutGroups>,
                     public EventListener,
                     public GroupsDrawerOwner {
public:
    enum State { StateClosed = 0, StateField = 1, StateLeft = 2, StateRight = 3, StateBoth = 4 };
    static constexpr double kTransitionMs = 200;

    LayoutGroups();
    ~LayoutGroups() override;

    // The layout, then the overlays every play screen gets (as the landscape screen).
    void loadXml(const std::string& basePath, TiXmlElement* element) override;
    void prepare() override;
    void unload() override;
    void update(double& elapsed) override;
    bool touchDown(const ofPoint& point) override;
    void touchMoved(const ofPoint& point) override;
    void touchUp(const ofPoint& point) override;
    void touchCancelled(const ofPoint& point) override;
    void onBack() override;
    bool handleCommand(const std::string& name, const std::vector<std::string>& params) override;
    bool onEvent(Event* event) override;

    // GroupsDrawerOwner
    void drawGroups() override;
    GroupImage* groupPictureAt(int index) override;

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
    bool isTransitionRunning() const { return transitionEnd_ > 0; }
    const ofRectangle& getFieldRect() const { return field_; }
    const GroupPictureMap& getGroupPictures() const { return pictures_; }
    const GroupPanel& getLeftPanel() const { return left_; }
    const GroupPanel& getRightPanel() const { return right_; }
    const std::vector<std::pair<std::string, ofRectangle>>& getInitialRects() const { return initialRects_; }
    const std::string& getBackground() const { return background_; }
    const std::string& getReactionBackground() const { return reactionBackground_; }
    const std::string& getRequestedGroup(int i) const { return requested_[i == 0 ? 0 : 1]; }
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
    void endSelection() {}
    Game* currentGame() const;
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
    std::vector<std::pair<std::string, ofRectangle>> initialRects_;
    std::string requested_[2];
    std::string background_;
    std::string reactionBackground_;
    Ref<Label> hintTitle_;  // an owned child of the screen
    bool subscribed_ = false;
};
