#pragma once
// The user board and the enter-name box (widget "ProfileController"), placed on a page.
//
// When its page is prepared and no enter-name box is open, it asks for a first name (tag 5)
// while the store has no user or only "default". "e_users" opens the user board (tag 1) with
// the active user selected. Board: buttons "slot_0", "slot_1", ... each with a label "text"
// and a button "del"; every listed user ("default" too, shown by the text kDefaultNameKey, while
// its folder and the list keep "default") gets a slot in list order (the selected one
// disabled with its "del" shown), the other slots show "---" and open the enter-name box
// (tag 2). "del" asks for confirmation (tag 3, "MSGBOX_CONFIRM_DEL_USER"). The board's apply
// button activates the selected user and saves the list. The enter-name box (child "edit", an
// EditWidget; "middle" applies, "close" shown only with more than one user) takes ASCII
// letters and digits, up to ProfileStore::kMaxNameLength (another character typed or pasted
// shows the box's "rule", hidden while the box opens); apply is disabled while the text is
// empty, and Enter applies. A name that exists already is refused with
// "MSGBOX_USER_ALREADY_EXISTS" (tag 4) and the box is asked for again.
//
// Deleting a user removes it from the store (which saves the list at once). When no user is
// active afterwards and some remain, the most recently added remaining user becomes active
// (and the list is saved); when at most one user remains, a first name is asked for again.
//
// The boxes come from the application's message-box pool. Their delegates (dialog, buttons
// and text input) are small forwarders the application owns until the queue lets the box go;
// they reach the controller only while it lives, so a page released while its box is shown
// leaves nothing dangling.
#include <string>

#include "core/EventListener.h"
#include "core/Lifetime.h"
#include "gui/DialogDelegate.h"
#include "gui/EditWidget.h"
#include "gui/JButton.h"
#include "gui/Widget.h"

class Application;
class JMessageBox;
class ProfileStore;

class ProfileController : public Widget,
                          public EventListener,
                          public DialogDelegate,
                          public JButtonDelegate,
                          public EditListener {
public:
    enum Tag { TagBoard = 1, TagEnterName = 2, TagConfirmDelete = 3, TagAlreadyExists = 4, TagFirstName = 5 };
    static constexpr const char* kBoardFile = "/profile/userboard.xml";
    // The text key of the name the board shows for the user "default".
    static constexpr const char* kDefaultNameKey = "PROFILE_DEFAULT_NAME";
    static constexpr const char* kEnterNameFile = "/profile/entername.xml";
    static constexpr const char* kUsersEvent = "e_users";

    ProfileController();
    ~ProfileController() override;

    void prepare() override;
    bool onEvent(Event* event) override;
    void dialogShown(Dialog* dialog, int tag) override;
    void dialogClosed(Dialog* dialog, int tag) override;
    void buttonClicked(JButton* button) override;
    bool acceptChar(int code) override;
    int32_t maxLength() override;
    void textChanged(EditWidget* edit) override;
    void enterPressed(EditWidget* edit) override;

    // Removes the user and chooses who is selected and active afterwards (see above).
    void deleteUser(const std::string& name);
    // Fills a board box (the slots and their delete buttons).
    void fillBoard(Widget* box);

    JMessageBox* getCurrentBox() const { return currentBox_.get(); }
    const std::string& getSelectedUser() const { return selectedUser_; }
    bool isEnterNameOpen() const { return enterNameOpen_; }

private:
    class Forwarder;

    Application* application() const;
    ProfileStore* store() const;
    void showBoard();
    void showEnterName(int tag);
    void showPlain(int tag, const std::string& message, const std::string& first, const std::string& second);
    Forwarder* present(JMessageBox* box, int tag, const std::string& first, const std::string& second,
                 const std::string& message);
    void dismissCurrent();
    void prepareEnterName(Widget* box);
    void updateApply(Widget* box, const std::string& text);

    Ref<JMessageBox> currentBox_;
    std::string selectedUser_;
    bool enterNameOpen_ = false;
    // the forwarder of the box now on the way or shown (not owned: the application owns it)
    Forwarder* currentForwarder_ = nullptr;
};
