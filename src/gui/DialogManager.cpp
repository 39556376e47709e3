#include "gui/DialogManager.h"

#include <algorithm>
#include <vector>

#include "gui/GuiServices.h"
#include "gui/Layout.h"
#include "gui/Dialog.h"
#include "gui/DialogDelegate.h"
#include "gui/DialogLayoutDelegate.h"

namespace {
// The queues alive now, told of delegates and hosts that are destroyed. Main thread.
std::vector<DialogManager*>& liveManagers() {
    // never destroyed: delegates may still go after the static objects at exit
    static std::vector<DialogManager*>* managers = new std::vector<DialogManager*>();
    return *managers;
}

void delegateDestroyed(DialogDelegate* delegate) {
    for (DialogManager* manager : liveManagers()) manager->forgetDelegate(delegate);
}

void hostDestroyed(DialogLayoutDelegate* host) {
    for (DialogManager* manager : liveManagers()) manager->forgetHost(host);
}
}  // namespace

DialogManager::DialogManager() {
    liveManagers().push_back(this);
    DialogDelegate::setDestroyedHook(&delegateDestroyed);
    DialogLayoutDelegate::setDestroyedHook(&hostDestroyed);
}

void DialogManager::forgetDelegate(const DialogDelegate* delegate) {
    if (!delegate) return;
    ScopedLock guard(lock_);
    for (std::list<DialogEntry>* list : {&priorityQueue_, &queue_})
        for (DialogEntry& entry : *list)
            if (entry.delegate == delegate) entry.delegate = nullptr;
    for (DialogEntry* entry : {previous_, current_})
        if (entry && entry->delegate == delegate) entry->delegate = nullptr;
}

void DialogManager::forgetHost(const DialogLayoutDelegate* host) {
    if (!host) return;
    ScopedLock guard(lock_);
    for (std::list<DialogEntry>* list : {&priorityQueue_, &queue_})
        for (DialogEntry& entry : *list)
            if (entry.host == host) entry.host = nullptr;
    for (DialogEntry* entry : {previous_, current_})
        if (entry && entry->host == host) entry->host = nullptr;
    if (closingHost_ == host) closingHost_ = nullptr;
}

DialogManager::~DialogManager() {
    std::vector<DialogManager*>& managers = liveManagers();
    managers.erase(std::remove(managers.begin(), managers.end(), this), managers.end());
    for (DialogEntry* entry : {previous_, current_}) {
        if (entry && entry->dialog && entry->dialog->getQueue() == this) entry->dialog->setQueue(nullptr);
    }
    delete previous_;
    delete current_;
}

void DialogManager::enqueue(Dialog* dialog, DialogLayoutDelegate* host, DialogDelegate* delegate, int32_t tag,
                            bool priority) {
    DialogEntry entry;
    entry.dialog = dialog;
    entry.delegate = delegate;
    entry.host = host;
    entry.tag = tag;
    ScopedLock guard(lock_);
    (priority ? priorityQueue_ : queue_).push_back(entry);
}

DialogEntry* DialogManager::takeNext() {
    ScopedLock guard(lock_);
    std::list<DialogEntry>& from = priorityQueue_.empty() ? queue_ : priorityQueue_;
    if (from.empty()) return nullptr;
    DialogEntry* entry = new DialogEntry(from.front());
    from.pop_front();
    return entry;
}

void DialogManager::advance() {
    // a dialog still being taken away is finished first, so no entry is lost
    if (previous_) {
        DialogEntry* leaving = previous_;
        previous_ = nullptr;
        takeAway(leaving);
    }
    previous_ = current_;
    current_ = takeNext();
    state_ = Closing;
}

Dialog* DialogManager::getCurrentDialog() const { return current_ ? current_->dialog : nullptr; }

std::size_t DialogManager::waitingCount() {
    ScopedLock guard(lock_);
    return priorityQueue_.size() + queue_.size();
}

bool DialogManager::isReady() const {
    if (readyCheck_) return readyCheck_();
    return GuiServices::get().currentLayout() != nullptr;
}

void DialogManager::takeAway(DialogEntry* leaving) {
    if (!leaving) return;
    if (Dialog* dialog = leaving->dialog) {
        dialog->unload();
        if (dialog->getQueue() == this) dialog->setQueue(nullptr);
    }
    // the dialog's unload calls out and may destroy the dialog: read it again for each call
    const int32_t tag = leaving->tag;
    DialogDelegate* delegate = leaving->delegate;
    closingHost_ = leaving->host;
    const Ref<Dialog> dialog = leaving->dialog;
    delete leaving;
    // the delegate may destroy the host page: it is then forgotten (closingHost cleared)
    if (delegate) delegate->dialogClosed(dialog.get(), tag);
    DialogLayoutDelegate* host = closingHost_;
    closingHost_ = nullptr;
    if (host) host->hideDialog(dialog.get(), tag);
}

void DialogManager::update(double&) {
    if (!isReady()) return;
    switch (state_) {
        case Waiting: {
            if (current_) {
                // a shown dialog waits for the player, unless it was destroyed: then it is
                // taken away as if dismissed
                if (!current_->dialog.died()) return;
                advance();
            } else {
                DialogEntry* next = takeNext();
                if (!next) return;
                previous_ = current_;
                current_ = next;
                state_ = Closing;
            }
            // the new entry is taken in this same update
            [[fallthrough]];
        }
        case Closing:
            if (previous_ && previous_->dialog) previous_->dialog->deactivate();
            state_ = Switching;
            return;
        case Switching: {
            if (previous_ && previous_->dialog && previous_->dialog->isAnimating()) return;
            state_ = Opening;
            // a dismiss from inside the callbacks below finds no previous entry to replace
            DialogEntry* leaving = previous_;
            previous_ = nullptr;
            bool skipped = false;
            DialogEntry* entry = current_;
            if (current_) {
                // a dialog destroyed before it was shown is passed over like one that failed
                skipped = current_->dialog.died();
                if (Dialog* dialog = current_->dialog) {
                    const Watch alive = dialog->watch();
                    dialog->setQueue(this);
                    dialog->prepare();
                    skipped = !alive || !dialog->isXmlLoaded();
                }
                if (!skipped) {
                    // the callbacks may dismiss the dialog at once; the entry is read first
                    DialogEntry shown = *current_;
                    if (shown.delegate) shown.delegate->dialogShown(shown.dialog, shown.tag);
                    if (shown.host) shown.host->showDialog(shown.dialog, shown.tag);
                }
            }
            takeAway(leaving);
            if (skipped && entry == current_) advance();
            return;
        }
        case Opening: {
            Dialog* dialog = getCurrentDialog();
            if (dialog && dialog->isAnimating() && dialog->getParent()) return;
            state_ = Waiting;
            if (dialog) dialog->activate();
            return;
        }
        default:
            state_ = Waiting;
            return;
    }
}
