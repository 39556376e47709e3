/*
 * Runs the player dialogs: the board of player slots, the name entry, and plain boxes for
 * confirming a deletion or reporting a taken name. Each box is acquired from the message box
 * manager and presented with its own Forwarder, which passes dialog, button and text events back
 * to the controller. The tag given to present decides how dialogShown fills the box and what
 * dialogClosed does with the result. Clicking a slot changes only selectedUser_; the profile
 * store's active user follows when the board is closed with the middle result.
 */
#include "app/ProfileController.h"

#include "app/Application.h"
#include "app/ProfileStore.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "gui/JMessageBox.h"
#include "gui/JMessageBoxManager.h"
#include "gui/Label.h"
#include "utils/StringUtils.h"

namespace {

const char* const kDisabled = "disable";
// Set on slot and delete buttons to tie them to a player; an empty value marks a free slot.
const char* const kUserId = "user_id";
const char* const kDeleteUserId = "del_user_id";
const char* const kApplyText = "MESSAGEBOX_APPLY";

std::string slotName(int index) { return "slot_" + std::to_string(index); }

}  // namespace

// The delegate of one box: owned by the application until the queue lets the box go, it
// reaches the controller only while the controller lives.
class ProfileController::Forwarder : public DialogDelegate, public JButtonDelegate, public EditListener {
public:
    Forwarder(ProfileController* controller, JMessageBox* box) : target_(controller), box_(box) {}
    // A pooled box outlives its forwarder: its buttons and text input let go of it.
    ~Forwarder() override {
        JMessageBox* shown = box_.get();
        if (!shown) return;
        // Only links that still point to this forwarder are cut. The box may have been presented
        // again with a newer forwarder, and clearing its links would leave the box on show without
        // a listener.
        if (EditWidget* edit = dynamic_cast<EditWidget*>(shown->findChild("edit", true)))
            if (edit->getListener() == this) edit->setListener(nullptr);
        std::vector<JButton*> buttons;
        shown->collectButtons(buttons, true);
        for (JButton* button : buttons)
            if (button->getDelegate() == this) button->setDelegate(nullptr);
    }
    Forwarder(const Forwarder&) = delete;
    Forwarder& operator=(const Forwarder&) = delete;

    void dialogShown(Dialog* dialog, int tag) override {
        if (ProfileController* c = target_.get()) c->dialogShown(dialog, tag);
    }
    void dialogClosed(Dialog* dialog, int tag) override {
        if (ProfileController* c = target_.get()) c->dialogClosed(dialog, tag);
    }
    void buttonClicked(JButton* button) override {
        if (ProfileController* c = target_.get()) c->buttonClicked(button);
    }
    bool acceptChar(int code) override {
        // With the controller gone, characters are refused.
        ProfileController* c = target_.get();
        return c && c->acceptChar(code);
    }
    int32_t maxLength() override { return ProfileStore::kMaxNameLength; }
    void textChanged(EditWidget* edit) override {
        if (ProfileController* c = target_.get()) c->textChanged(edit);
    }
    void enterPressed(EditWidget* edit) override {
        if (ProfileController* c = target_.get()) c->enterPressed(edit);
    }

private:
    // Both references are tested at each use, since the controller or the box may be gone before
    // the forwarder.
    Ref<ProfileController> target_;
    Ref<JMessageBox> box_;
};

ProfileController::ProfileController() = default;

// prepare registers this object with the dispatcher, so it has to be taken off again before it is
// destroyed.
ProfileController::~ProfileController() { stopListening(); }

Application* ProfileController::application() const { return Application::instance(); }

ProfileStore* ProfileController::store() const {
    Application* app = application();
    return app ? app->getProfileStore() : nullptr;
}

void ProfileController::prepare() {
    Widget::prepare();
    EventDispatcher::instance().addListener(kUsersEvent, this);
    // While the name box is open, its box and forwarder pointers are still needed, so a repeated
    // prepare leaves them alone and does not open a second one.
    if (!enterNameOpen_) {
        currentBox_ = nullptr;
        currentForwarder_ = nullptr;
        ProfileStore* users = store();
        if (users && users->needsFirstUser()) showEnterName(TagFirstName);
    }
}

bool ProfileController::onEvent(Event* event) {
    if (!event || event->name() != kUsersEvent) return false;
    ProfileStore* users = store();
    // The selection is reset to the active player before the board opens, because fillBoard marks
    // the slot that equals selectedUser_. The event is reported as not consumed in either case.
    selectedUser_ = users ? users->activeName() : std::string();
    showBoard();
    return false;
}

// --- boxes ---------------------------------------------------------------------------------------

ProfileController::Forwarder* ProfileController::present(JMessageBox* box, int tag, const std::string& first,
                                                          const std::string& second, const std::string& message) {
    Application* app = application();
    if (!app || !box) return nullptr;
    // Boxes are reused, so a price set by an earlier user of this box has to be cleared.
    box->setPrice(std::string());
    // The application takes ownership of the forwarder. The pointer returned is only borrowed, and
    // is null when there was no application or no box.
    Forwarder* forwarder = new Forwarder(this, box);
    app->presentOwnedDialog(box, false, forwarder, tag, first, second, message);
    return forwarder;
}

void ProfileController::showBoard() {
    Application* app = application();
    if (!app) return;
    JMessageBox* box = app->getMessageBoxManager().acquire(kBoardFile);
    currentBox_ = box;
    currentForwarder_ = present(box, TagBoard, kApplyText, std::string(), std::string());
}

void ProfileController::showEnterName(int tag) {
    Application* app = application();
    if (!app) return;
    JMessageBox* box = app->getMessageBoxManager().acquire(kEnterNameFile);
    currentBox_ = box;
    // Stays set until dialogClosed arrives with one of the two name tags; prepare relies on it.
    enterNameOpen_ = true;
    currentForwarder_ = present(box, tag, kApplyText, std::string(), std::string());
}

// Leaves currentBox_ and currentForwarder_ alone: a plain box needs no filling and its outcome is
// told by the tag alone.
void ProfileController::showPlain(int tag, const std::string& message, const std::string& first,
                                  const std::string& second) {
    Application* app = application();
    if (!app) return;
    present(app->getMessageBoxManager().acquire(std::string()), tag, first, second, message);
}

// The members are cleared before dismiss, so a dialogClosed caused by it finds no current box to
// compare with. The forwarder pointer goes together with the box, as its lifetime is tied to that
// box.
void ProfileController::dismissCurrent() {
    JMessageBox* box = currentBox_.get();
    currentBox_ = nullptr;
    currentForwarder_ = nullptr;
    if (box) box->dismiss();
}

void ProfileController::dialogShown(Dialog* dialog, int tag) {
    Widget* box = dialog;
    if (tag == TagBoard)
        fillBoard(box);
    else if (tag == TagEnterName || tag == TagFirstName)
        prepareEnterName(box);
}

void ProfileController::dialogClosed(Dialog* dialog, int tag) {
    JMessageBox* box = dynamic_cast<JMessageBox*>(dialog);
    // A dialog that is no JMessageBox counts as closed without a result; the board, name and
    // delete cases then change no player data.
    const int result = box ? box->result : JMessageBox::ResultNone;
    // Another box may have been presented since this one was opened; only the box still current
    // may clear the pointers, or the newer one would lose its forwarder.
    if (box && currentBox_.get() == box) {
        currentBox_ = nullptr;
        currentForwarder_ = nullptr;
    }
    ProfileStore* users = store();
    switch (tag) {
    case TagBoard:
        // Any other way of closing the board drops the selection and keeps the active player.
        if (result == JMessageBox::ResultMiddle && users) {
            users->setActive(selectedUser_);
            users->save();
        }
        break;
    case TagEnterName:
    case TagFirstName: {
        enterNameOpen_ = false;
        if (result == JMessageBox::ResultMiddle && users) {
            EditWidget* edit = box ? dynamic_cast<EditWidget*>(box->findChild("edit", true)) : nullptr;
            const std::string name = edit ? edit->getText() : std::string();
            // The name is tested for a duplicate first, then for validity, and only a name passing
            // both is added.
            if (users->findUser(name)) {
                showPlain(TagAlreadyExists, "MSGBOX_USER_ALREADY_EXISTS", "MESSAGEBOX_CONTINUE", std::string());
            } else if (!ProfileStore::isValidName(name)) {
                showEnterName(tag);  // cannot be typed; a box without its text input lands here
            } else {
                users->addUser(name);
                // A first name becomes the active player at once. A name added from the board does
                // not: the board opens again and the player has to be chosen there.
                if (tag == TagFirstName) users->setActive(name);
                if (tag == TagEnterName) showBoard();
                users->save();
            }
        } else if (result == JMessageBox::ResultClose) {
            showBoard();
        }
        break;
    }
    case TagConfirmDelete:
        // The name was stored on the controller when the delete button was clicked, because the
        // board was dismissed before the question appeared.
        if (result == JMessageBox::ResultLeft) deleteUser(getOr(kDeleteUserId, std::string()));
        break;
    case TagAlreadyExists:
        showEnterName(TagEnterName);
        break;
    default:
        break;
    }
}

// --- the board -----------------------------------------------------------------------------------

void ProfileController::fillBoard(Widget* box) {
    ProfileStore* users = store();
    if (!box || !users) return;
    // the current box's forwarder takes the clicks (it lives as long as that box is queued)
    std::vector<JButton*> slots;
    // Slots are numbered from 0 and the search ends at the first missing number: a layout with
    // slot_0, slot_1 and slot_3 offers two slots.
    for (int i = 0;; ++i) {
        JButton* slot = dynamic_cast<JButton*>(box->findChild(slotName(i), true));
        if (!slot) break;
        slots.push_back(slot);
        slot->setDelegate(currentForwarder_);
    }
    std::size_t next = 0;
    // every listed player has a slot, "default" too: it holds the progress of whoever played
    // before the first name was given, and stays reachable once another player is made
    for (const std::string& name : users->userNames()) {
        // Players beyond the number of slots are not listed.
        if (next >= slots.size()) break;
        JButton* slot = slots[next++];
        // the first player's folder name "default" is shown as the name the language gives
        // it; a typed name as it is
        if (Label* text = Widget::findLabel(slot, "text", true)) {
            if (name == ProfileStore::kDefaultUser)
                text->setText(true, kDefaultNameKey);
            else
                text->setText(false, name);
        }
        // The button carries the stored name rather than the text shown, so a click finds the
        // right player even where "default" is displayed in translation.
        slot->set(kUserId, name);
        const bool selected = name == selectedUser_;
        slot->setState(selected ? kDisabled : "");
        // The selected slot cannot be clicked again, and it alone shows its delete button, so a
        // deletion concerns the selected player.
        slot->setEnabled(!selected);
        if (JButton* del = dynamic_cast<JButton*>(slot->findChild("del", true))) {
            del->setVisible(selected);
            del->set(kUserId, name);
            del->setDelegate(currentForwarder_);
        }
    }
    // The remaining slots become "new player" slots. With three slots, players A and B and B
    // selected, slot_0 is clickable, slot_1 is disabled and offers deletion, and slot_2 shows
    // "---".
    for (; next < slots.size(); ++next) {
        JButton* slot = slots[next];
        if (Label* text = Widget::findLabel(slot, "text", true)) text->setText(false, "---");
        // The same box is filled again after each selection, so ids, states and delete buttons
        // from the previous filling must be overwritten here as well.
        slot->set(kUserId, std::string());
        slot->setState("");
        slot->setEnabled(true);
        if (JButton* del = dynamic_cast<JButton*>(slot->findChild("del", true))) {
            del->setVisible(false);
            del->set(kUserId, std::string());
            del->setDelegate(nullptr);
        }
    }
}

void ProfileController::buttonClicked(JButton* button) {
    if (!button) return;
    const std::string id = button->getOr(kUserId, std::string());
    // Tested first because a delete button carries a player id too and would otherwise be taken
    // for a slot.
    if (button->getName() == "del") {
        dismissCurrent();
        set(kDeleteUserId, id);
        showPlain(TagConfirmDelete, "MSGBOX_CONFIRM_DEL_USER", "MESSAGEBOX_YES", "MESSAGEBOX_NO");
    } else if (!id.empty()) {
        selectedUser_ = id;
        // Refills the open board in place, which moves the disabled state and the delete button to
        // the new selection.
        fillBoard(currentBox_.get());
    } else {
        dismissCurrent();
        showEnterName(TagEnterName);
    }
}

void ProfileController::deleteUser(const std::string& name) {
    ProfileStore* users = store();
    if (name.empty() || !users) return;
    users->removeUser(name);
    // some user is always active while any remains: otherwise the game would write into the
    // root folder, beside the users' folders
    if (!users->getActive() && users->userCount() > 0) {
        users->setActive(users->userNames().back());
        users->save();
    }
    // With one player or none left, the name box opens with the first-name tag, so the name
    // entered next becomes active immediately.
    if (users->userCount() > 1) {
        selectedUser_ = users->activeName();
    } else {
        dismissCurrent();
        showEnterName(TagFirstName);
    }
    fillBoard(currentBox_.get());
}

// --- the enter-name box --------------------------------------------------------------------------

void ProfileController::prepareEnterName(Widget* box) {
    if (!box) return;
    EditWidget* edit = dynamic_cast<EditWidget*>(box->findChild("edit", true));
    if (edit) {
        // a pooled box still holds the name typed the last time
        edit->setText(false, std::string());
        // Through the forwarder, each typed character reaches acceptChar, each change textChanged
        // and the Enter key enterPressed.
        edit->setListener(currentForwarder_);
        edit->setFocused(true);
    }
    // The field has just been emptied, so the apply button starts disabled; textChanged enables it
    // with the first character. The rule text stays hidden until acceptChar refuses something.
    updateApply(box, std::string());
    if (Widget* rule = box->findChild("rule", true)) rule->setVisible(false);
    ProfileStore* users = store();
    // Closing leads to the board, so it is offered only when there is more than one player to
    // choose from.
    if (Widget* close = box->findChild("close", true)) close->setVisible(users && users->userCount() > 1);
}

void ProfileController::updateApply(Widget* box, const std::string& text) {
    if (!box) return;
    JButton* apply = dynamic_cast<JButton*>(box->findChild("middle", true));
    if (!apply) return;
    apply->setState(text.empty() ? kDisabled : "");
    apply->setEnabled(!text.empty());
}

bool ProfileController::acceptChar(int code) {
    if (ProfileStore::isNameCharacter(code)) return true;
    // a character typed or pasted that a name may not hold: the box's "rule" says what may
    if (code >= 32 && code != 127) {
        if (JMessageBox* box = currentBox_.get())
            if (Widget* rule = box->findChild("rule", true)) rule->setVisible(true);
    }
    return false;
}

int32_t ProfileController::maxLength() { return ProfileStore::kMaxNameLength; }

void ProfileController::textChanged(EditWidget* edit) {
    if (!edit) return;
    updateApply(currentBox_.get(), edit->getText());
}

// Enter acts through the apply button's click, so it takes the same path as pressing the button
// and does nothing while that button is missing or disabled.
void ProfileController::enterPressed(EditWidget* edit) {
    if (!edit || edit->getText().empty()) return;
    JMessageBox* box = currentBox_.get();
    JButton* apply = box ? dynamic_cast<JButton*>(box->findChild("middle", true)) : nullptr;
    if (apply && apply->isEnabled()) apply->click();
}
