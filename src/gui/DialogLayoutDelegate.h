#pragma once
// A host on which dialogs are shown: the page (Layout) or the application. value is the
// number stored with the dialog's queue entry by whoever queued it; hosts pass it along.
class Dialog;

class DialogLayoutDelegate {
public:
    virtual void showDialog(Dialog* dialog, int value) = 0;
    virtual void hideDialog(Dialog* dialog, int value) = 0;

    // A host destroyed while a dialog of the queue names it is forgotten by the queues
    // (see DialogDelegate).
    using DestroyedHook = void (*)(DialogLayoutDelegate* host);
    static void setDestroyedHook(DestroyedHook hook) { destroyedHook = hook; }

protected:
    ~DialogLayoutDelegate() {
        if (destroyedHook) destroyedHook(this);
    }

private:
    static inline DestroyedHook destroyedHook = nullptr;
};
