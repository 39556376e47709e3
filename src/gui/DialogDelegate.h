#pragma once
// Whoever wants to hear about a queued dialog. The queue calls dialogShown when the dialog has
// been put on screen and dialogClosed when it has been taken away again; a dialog that could
// not be shown (its layout file did not load) gets dialogClosed only. value is the number the
// caller stored with the dialog when it queued it, handed back unchanged. The dialog's answer
// is read from the dialog itself (a message box's result).
class Dialog;

//
// A delegate destroyed while its dialog still waits or shows is forgotten by the queues (they
// install the hook that its destructor calls), so the queue never calls a deleted delegate.
class DialogDelegate {
public:
    using DestroyedHook = void (*)(DialogDelegate* delegate);

    virtual ~DialogDelegate() {
        if (destroyedHook) destroyedHook(this);
    }
    virtual void dialogShown(Dialog* dialog, int value) {}
    virtual void dialogClosed(Dialog* dialog, int value) {}

    static void setDestroyedHook(DestroyedHook hook) { destroyedHook = hook; }

private:
    static inline DestroyedHook destroyedHook = nullptr;
};
