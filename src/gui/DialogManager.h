#pragma once
// The queue that shows modal dialogs one at a time. Any thread may queue a dialog; the
// per-frame update (main thread) runs a small state machine:
//
//   Waiting    nothing happens while a dialog is on screen; otherwise the next entry is taken
//              (entries queued with priority first, then the others, each oldest first) and
//              Closing runs in the same update
//   Closing    the previous dialog (the one being taken away) is deactivated
//   Switching  waits while the previous dialog is still animating; then the new dialog gets
//              this queue as its back pointer and is prepared. When its layout file did not
//              load it is skipped (no callback for it now; it is unloaded in the next
//              Switching step and its delegate hears only dialogClosed); otherwise its
//              delegate's dialogShown and its host's showDialog run. Then the previous dialog
//              is unloaded, loses its back pointer, and its delegate's dialogClosed and its
//              host's hideDialog run.
//   Opening    waits while the new dialog animates and still has a parent; then activates it
//
// A dialog queued while nothing is shown is therefore prepared and handed to its host in the
// second update and activated in the third (at once without an appear animation). The
// dialog's dismiss calls advance: the current entry becomes the previous one and the next
// waiting entry (or none) the current one. The queue waits while its host is not ready (the
// application has no current page). Null dialogs, delegates and hosts are allowed: their
// calls are left out. The queue never deletes a dialog.
//
// Entries hold their dialog through its liveness token. A dialog destroyed while it waits, after
// it was taken but before it was shown, while shown or while being taken away is dropped: no
// call reaches it any more; one not yet shown is passed over as a dialog whose layout failed
// (its delegate hears dialogClosed with a null dialog), and a shown one as if it had been
// dismissed (delegate and host hear dialogClosed and hideDialog with a null dialog). The queue
// then moves on by itself.
#include <cstdint>
#include <functional>
#include <list>

#include "core/IUpdatable.h"
#include "core/Lifetime.h"
#include "base/Mutex.h"

class Dialog;
class DialogDelegate;
class DialogLayoutDelegate;

struct DialogEntry {
    Ref<Dialog> dialog;                   // not owned; null once the dialog died
    DialogDelegate* delegate = nullptr;   // not owned
    DialogLayoutDelegate* host = nullptr; // not owned
    int32_t tag = 0;                      // handed back in every callback
};

class DialogManager : public IUpdatable {
public:
    enum State { Waiting = 0, Closing = 1, Switching = 2, Opening = 3 };
    // Answers whether dialogs may be shown now.
    typedef std::function<bool()> ReadyCheck;

    DialogManager();
    // Frees the entries; the dialogs it still shows lose their back pointer.
    ~DialogManager() override;

    DialogManager(const DialogManager&) = delete;
    DialogManager& operator=(const DialogManager&) = delete;

    // Queues a dialog behind the others of its kind; priority entries are taken before the
    // ordinary ones. Any thread.
    void enqueue(Dialog* dialog, DialogLayoutDelegate* host, DialogDelegate* delegate, int32_t tag,
                 bool priority = false);
    // One step of the state machine (frame time unused). Main thread.
    void update(double& elapsed) override;
    // Removes and returns the next entry (priority first), or null. The caller owns it.
    DialogEntry* takeNext();
    // The current entry becomes the previous one, the next waiting entry the current one.
    void advance();

    // The entry on screen or being brought on screen; null when none.
    const DialogEntry* getCurrent() const { return current_; }
    Dialog* getCurrentDialog() const;
    const DialogEntry* getPrevious() const { return previous_; }
    int getState() const { return state_; }
    // The number of entries still waiting.
    std::size_t waitingCount();

    // Drops every reference to a delegate or host that is being destroyed: its entries stay
    // queued but call nobody. Main thread.
    void forgetDelegate(const DialogDelegate* delegate);
    void forgetHost(const DialogLayoutDelegate* host);

    // By default the queue runs while the application has a current page.
    void setReadyCheck(ReadyCheck check) { readyCheck_ = std::move(check); }

private:
    bool isReady() const;
    // Unloads the entry's dialog, tells its delegate and host, and frees the entry.
    void takeAway(DialogEntry* leaving);

    Mutex lock_;                    // guards the two waiting lists
    std::list<DialogEntry> priorityQueue_;
    std::list<DialogEntry> queue_;
    DialogEntry* previous_ = nullptr;  // owned
    DialogEntry* current_ = nullptr;   // owned
    int state_ = Waiting;
    ReadyCheck readyCheck_;
    DialogLayoutDelegate* closingHost_ = nullptr;  // the host of the entry being taken away
};
