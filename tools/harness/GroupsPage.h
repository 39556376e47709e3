#pragma once
// The demo page of the group pictures and the pane controller, built from
// "harness_groups.xml": a pane controller with the pane "pictures" (five group pictures with
// halos, made in code: "basics" without new elements, "weather" with 1, "land" with 2,
// "energy" with 5 and "trail" at 0.9 of the standard size) and the pane "plain", a blue panel
// that closes again when chosen while shown. The demo game's first episode is the current game
// (saves in a temporary folder), so the badges show the new elements.
//
// Keys: "p" switches panes with a cross-fade (the plain pane toggles back). A click sends the
// command "change" with "plain" to the controller's handler. Logs
// "harness: pane <name>" after every change of pane.
#include <memory>
#include <string>

#include "LayoutFilePage.h"
#include "core/EventListener.h"

class PaneControllerWidget;

class GroupsPage : public LayoutFilePage, public EventListener {
public:
    // Pictures: top-left of the first, the step between them, in the 1024 x 768 design.
    static constexpr int kFirstX = 60, kTop = 140, kStep = 190;
    static constexpr int kPictureSize = 120;

    GroupsPage();
    ~GroupsPage() override;

    void setup() override;
    void keyPressed(int key) override;
    void mousePressed(int x, int y, int button) override;
    bool onEvent(Event* event) override;

protected:
    void beginDrawing() override;

private:
    PaneControllerWidget* panes();

    std::string saveFolder_;
};
