#pragma once
// The base of every modal box: a widget tree loaded from its own layout file, shown over a
// page by a dialog queue (DialogManager), animated in and out, optionally switching the music
// while it is shown, and announcing itself on the event bus ("e_dialog_show" at every
// preparation, "e_dialog_hide" at every unload; sender the dialog, no data).
//
// Dialogs are not shown by their creators: they are queued. The queue sets the dialog's queue
// pointer and prepares it, hands it to its host (a page or the application), activates it once
// its appear animation has ended, and after dismiss() deactivates it, waits for the dismiss
// animation, unloads it and takes it off the host. Neither the queue nor the host deletes a
// dialog; it belongs to whoever created it (message boxes to their pool).
//
// XML (after the common widget attributes):
//   animate="EfxPopup"    class name of an EffectorWidget that animates the box in (200 ms,
//                         easing sin(x pi/2)) and, reversed, out (150 ms, 1 - cos(x pi/2))
//   play_list="calm"      music play list while the box is shown
// Properties "sfx_dlg_appear" and "sfx_dlg_dismiss" name the sounds of showing and dismissing.
//
// Main thread only.
#include <string>

#include "gui/Effector.h"
#include "gui/EffectorChain.h"
#include "gui/Widget.h"

class DialogManager;
class EffectorWidget;

class Dialog : public Widget, public EffectorDelegate {
public:
    static constexpr double kAppearMs = 200;
    static constexpr double kDismissMs = 150;

    Dialog();
    explicit Dialog(const std::string& name);
    ~Dialog() override;

    // Widget's load, then "animate" and "play_list"; remembers the loaded frame.
    void loadXml(const std::string& basePath, TiXmlElement* element) override;
    // Loads and lays out, restores the loaded frame, starts the appear animation, posts
    // "e_dialog_show", plays "sfx_dlg_appear" and switches the music.
    void prepare() override;
    // Restores the music, unloads, posts "e_dialog_hide".
    void unload() override;
    // Swallowed while the show animation runs.
    bool touchDown(const ofPoint& point) override;
    // Advances the show animation, then the widget tree.
    void update(double& elapsed) override;

    // Starts the dismiss animation and lets the queue move on. A dialog that is not its
    // queue's current dialog (already dismissed) does not move the queue again.
    virtual void dismiss();
    // Deactivates and unloads at once, without animation; the queue is not told.
    virtual void close();
    // Runs first in cancel; nothing here.
    virtual void beforeCancel() {}
    // The back key on a shown dialog: beforeCancel, then dismiss.
    virtual void cancel();

    // EffectorDelegate: the end of the appear animation puts the loaded frame back.
    void effectorFinished(Effector* effector) override;

    // True while the show animation has an unfinished effector.
    bool isAnimating();
    // How many dialogs are shown now: prepared ("e_dialog_show" posted) and neither unloaded
    // nor destroyed since. Main thread only.
    static int shownCount();
    bool isDismissing() const { return dismissing_; }

    DialogManager* getQueue() const { return queue_; }
    void setQueue(DialogManager* manager) { queue_ = manager; }
    const std::string& getAnimate() const { return animate_; }
    void setAnimate(const std::string& name) { animate_ = name; }
    const std::string& getPlayList() const { return playList_; }
    void setPlayList(const std::string& name) { playList_ = name; }
    const ofRectangle& getSavedFrame() const { return savedFrame_; }
    // A text that tells a delegate which box it hears about; empty unless the code showing
    // the box sets it.
    const std::string& getDialogId() const { return dialogId_; }
    void setDialogId(const std::string& id) { dialogId_ = id; }

protected:
    // A new animate effector on this dialog, or null when animate names none.
    EffectorWidget* makeShowEffector(EasingFunction easing, double durationMs);

    DialogManager* queue_ = nullptr;  // not owned; set while the queue shows the dialog
    std::string animate_;
    EffectorChain showEffects_;
    bool dismissing_ = false;
    ofRectangle savedFrame_;
    std::string playList_;
    std::string previousPlayList_;
    std::string dialogId_;
    bool counted_ = false;  // counted in shownCount
};
