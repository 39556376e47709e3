#pragma once
// One full-screen page: a widget tree built from a layout file, which is at the same time a
// command handler (a plain page handles no command; derived pages do) and a host for
// dialogs. Pages are created by class name through the class factory ("Layout" and the
// derived page classes) and owned by the LayoutManager.
//
// Frame: (0, 0, logical screen width, height) of ScreenScale, set at construction and again
// at every loadXml.
//
// Dialogs: showDialog adds the dialog as a child at z 2001 and pushes it on the list of shown
// dialogs; the last one shown is the top dialog. While any is shown, the pointer operations
// (touchDown, touchMoved, touchUp, mouseMoved, mouseScrolled) go to the top dialog only, their
// points converted from screen space into the dialog's parent space; the page's own children
// get none of them. Touch cancelling, the multi-touch operations and the keys are not routed.
// A shown dialog that leaves the page in any other way (removed, destroyed) leaves the list of
// shown dialogs too; a touch whose dialog deletes the page ends there.
//
// Main thread only.
#include <list>
#include <string>

#include "gui/DialogManager.h"
#include "core/CommandHandler.h"
#include "gui/DialogLayoutDelegate.h"
#include "gui/Widget.h"

class Layout : public Widget, public CommandHandler, public DialogLayoutDelegate {
public:
    // z at which shown dialogs join the page.
    static constexpr int kDialogZ = 2001;

    Layout();
    ~Layout() override;

    // Sets the frame to the logical screen again, then loads as any widget.
    void loadXml(const std::string& basePath, TiXmlElement* element) override;

    bool touchDown(const ofPoint& point) override;
    void touchMoved(const ofPoint& point) override;
    void touchUp(const ofPoint& point) override;
    bool mouseMoved(const ofPoint& point) override;
    bool mouseScrolled(const ofPoint& amounts) override;

    // Updates the page's tree, then its dialog queue.
    void update(double& elapsed) override;
    // Widget's removal; a shown dialog also leaves the shown list.
    void removeChild(Widget* child) override;

    // Widget's own touchUp on the page's tree, bypassing the dialog routing.
    virtual void touchUpWithoutDialogs(const ofPoint& point);
    // Empty hooks: the application calls them on the current page when the game window
    // loses and regains focus.
    virtual void onFocusLost() {}
    virtual void onFocusGained() {}
    // The page named to show next, cleared by the call.
    virtual std::string takeNextLayout();
    // A page switch the page wants once the game window is active again ("back" or a page
    // name), kept until the application takes it (the call clears it).
    void setPendingCommand(const std::string& command) { pendingCommand_ = command; }
    std::string takePendingCommand() {
        std::string command;
        command.swap(pendingCommand_);
        return command;
    }
    // The back action (Escape): presses the page's "back_main" (else "back") button; asks
    // the application's quit question when there is none, or first when the current page is
    // "MainMenu".
    virtual void onBack();

    // CommandHandler: a plain page handles no command.
    bool handleCommand(const std::string& name, const std::vector<std::string>& params) override;

    // DialogLayoutDelegate. showDialog does nothing for null or while the page has a parent.
    // hideDialog takes a shown dialog off the page without deleting it.
    void showDialog(Dialog* dialog, int value) override;
    void hideDialog(Dialog* dialog, int value) override;

    // The page's own dialog queue, updated with the page.
    DialogManager& getDialogManager() { return dialogManager_; }
    const std::list<Dialog*>& getShownDialogs() const { return shownDialogs_; }
    Dialog* getTopDialog() const { return shownDialogs_.empty() ? nullptr : shownDialogs_.back(); }
    const std::string& getLayoutName() const { return layoutName_; }
    void setLayoutName(const std::string& name) { layoutName_ = name; }
    void setNextLayout(const std::string& name) { nextLayout_ = name; }

protected:
    // The top dialog's parent space for a point given in screen space.
    ofPoint toTopDialogSpace(const ofPoint& point) const;

    std::list<Dialog*> shownDialogs_;  // not owned; the last one is on top
    DialogManager dialogManager_;
    std::string nextLayout_;
    std::string pendingCommand_;
    std::string layoutName_;
};

// createLayout(name): a new page of the class registered under name; null for an unknown
// name or a class that is not a page.
IM_TYPED_CREATE(Layout, createLayout)
