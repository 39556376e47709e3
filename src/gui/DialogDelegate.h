#pragma once
// Whoever wants to hear about a queued dialog. The queue calls dialogShown when the dialog has
// been put on screen and dialogClosed when it has been taken away again; a dialog that could
// not be shown (its layout file did not load) gets dialogClosed only. value is the number the
// caller stored with the dialog when it queued it, handed back unchanged. The dialog's answer
// is read from the dialog itself (a message box's result).
class Dialog;

class DialogDelegate {
public:
    virtual ~DialogDelegate() = default;
    virtual void dialogShown(Dialog* dialog, int value) {}
    virtual void dialogClosed(Dialog* dialog, int value) {}
};
