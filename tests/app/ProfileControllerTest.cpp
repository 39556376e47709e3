// The user board and enter-name box logic, and the greeting: boxes are made by hand (the
// children the layout files give them) and handed to the controller's callbacks the way the
// dialog queue hands them over.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "DemoTexts.h"
#include "ScopedScreen.h"
#include "TempDir.h"
#include "app/Application.h"
#include "gui/DialogManager.h"
#include "app/ProfileController.h"
#include "app/ProfileStore.h"
#include "app/UserName.h"
#include "gui/EditWidget.h"
#include "core/CommandHandler.h"
#include "core/EventDispatcher.h"
#include "gui/Layout.h"
#include "gui/LayoutManager.h"
#include "gui/JButton.h"
#include "gui/JMessageBox.h"
#include "gui/JMessageBoxManager.h"
#include "gui/Label.h"
#include "utils/ResourceAccess.h"

namespace {

namespace fs = std::filesystem;

class ProfileControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = dir.file("temp");
        fs::create_directories(root);
        Application::setInstance(&app);
    }
    void TearDown() override { Application::setInstance(nullptr); }

    // A store with these users (the first listed one, or the given one, active).
    ProfileStore& users(const std::string& json) {
        dir.write("temp/profile.json", json);
        app.setDocumentRoot(root);
        store.reset(new ProfileStore(app));
        store->load();
        return *store;
    }
    // The store the application publishes is its own; the controller reaches the same one
    // through the application in the running game. Here the application makes it from the
    // same root.
    ProfileStore& published() {
        app.setDocumentRoot(root);
        app.setup();
        return *app.getProfileStore();
    }
    std::string file() const {
        std::string text;
        resource_access::readFileFromDisk(root + "/profile.json", text);
        return text;
    }

    TempDir dir;
    std::string root;
    Application app;
    std::unique_ptr<ProfileStore> store;
};

// A board with three slots, each a button with a label "text" and a button "del".
std::unique_ptr<Widget> makeBoard(int slots) {
    std::unique_ptr<Widget> board(new Widget("board"));
    for (int i = 0; i < slots; ++i) {
        JButton* slot = new JButton();
        slot->setName("slot_" + std::to_string(i));
        Label* text = new Label();
        text->setName("text");
        text->setOwned(true);
        slot->addChild(text, 0, true);
        JButton* del = new JButton();
        del->setName("del");
        del->setOwned(true);
        slot->addChild(del, 1, true);
        slot->setOwned(true);
        board->addChild(slot, i, true);
    }
    return board;
}

JButton* slotOf(Widget& board, int i) { return dynamic_cast<JButton*>(board.findChild("slot_" + std::to_string(i), true)); }

TEST(ProfileControllerInput, OnlyLettersAndDigitsAreTyped) {
    ProfileController controller;
    for (int code = 0; code < 256; ++code) {
        const bool alnum = (code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z');
        EXPECT_EQ(controller.acceptChar(code), alnum) << code;
    }
    EXPECT_FALSE(controller.acceptChar(-1));
    EXPECT_FALSE(controller.acceptChar(0x410));
    EXPECT_EQ(controller.maxLength(), ProfileStore::kMaxNameLength);
}

class ProfileControllerApp : public ProfileControllerTest {
protected:
    void SetUp() override {
        ProfileControllerTest::SetUp();
        dir.write("res/aspect/1366x768/layouts.xml", "<Layouts/>");
        dir.write("res/resolution/1366x768/keep.txt", "x");
        app.setResourceRoot(dir.file("res"));
    }
};

// Every listed player is on the board, "default" (who played before the first name) too.
TEST_F(ProfileControllerApp, TheBoardShowsEveryUserAndMarksTheSelectedOne) {
    dir.write("temp/profile.json",
              "{\"active\":\"bob\",\"users\":[\"default\",\"alice\",\"bob\",\"carol\",\"dave\"]}");
    ProfileStore& users = published();
    ASSERT_EQ(users.activeName(), "bob");
    ProfileController controller;
    auto board = makeBoard(3);
    EventDispatcher::instance().post(ProfileController::kUsersEvent, nullptr);  // not listening yet
    controller.prepare();  // listens now; four users: no first name asked
    EXPECT_FALSE(controller.isEnterNameOpen());
    EventDispatcher::instance().post(ProfileController::kUsersEvent, nullptr);
    EXPECT_EQ(controller.getSelectedUser(), "bob");
    ASSERT_NE(controller.getCurrentBox(), nullptr);  // the board is queued
    controller.fillBoard(board.get());
    const char* names[] = {"default", "alice", "bob"};  // "carol" and "dave" have no slot left
    const char* shown[] = {ProfileController::kDefaultNameKey, "alice", "bob"};  // "default" by its text
    for (int i = 0; i < 3; ++i) {
        JButton* slot = slotOf(*board, i);
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(Widget::findLabel(slot, "text", true)->getText(), shown[i]);
        EXPECT_EQ(slot->getOr("user_id", std::string()), names[i]);
        const bool selected = i == 2;
        EXPECT_EQ(slot->isEnabled(), !selected);
        EXPECT_EQ(slot->findChild("del", true)->isVisible(), selected);
    }
    // another slot clicked: it becomes the selection ("default" can be chosen again)
    controller.buttonClicked(slotOf(*board, 0));
    EXPECT_EQ(controller.getSelectedUser(), "default");
    controller.fillBoard(board.get());
    EXPECT_FALSE(slotOf(*board, 0)->isEnabled());
    EXPECT_TRUE(slotOf(*board, 2)->isEnabled());

    // fewer users than slots: the rest show "---" and open the enter-name box
    users.removeUser("carol");
    users.removeUser("dave");
    users.removeUser("alice");
    controller.fillBoard(board.get());
    EXPECT_EQ(Widget::findLabel(slotOf(*board, 1), "text", true)->getText(), "bob");
    EXPECT_EQ(Widget::findLabel(slotOf(*board, 2), "text", true)->getText(), "---");
    EXPECT_EQ(slotOf(*board, 2)->getOr("user_id", std::string("x")), "");
    EXPECT_FALSE(slotOf(*board, 2)->findChild("del", true)->isVisible());
    controller.buttonClicked(slotOf(*board, 2));
    EXPECT_TRUE(controller.isEnterNameOpen());
}

// The first player, whose folder is "default", is shown on the board by the name the player's
// language gives it; the typed names as they are typed; the list and the folders keep "default".
TEST_F(ProfileControllerApp, TheBoardShowsTheFirstPlayerByTheDefaultNameInThePlayersLanguage) {
    dir.write("temp/profile.json", "{\"active\":\"alice\",\"users\":[\"default\",\"alice\"]}");
    ProfileStore& users = published();
    ASSERT_EQ(users.activeName(), "alice");
    const std::string stored = file();
    ProfileController controller;
    auto board = makeBoard(3);
    controller.prepare();
    EventDispatcher::instance().post(ProfileController::kUsersEvent, nullptr);
    ASSERT_NE(controller.getCurrentBox(), nullptr);
    const struct {
        const char* language;
        const char* name;
    } cases[] = {{"EN", "Alchemist"}, {"RU", "Алхимик"}};
    DemoTexts texts;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        Localization& strings = texts.use(c.language);
        controller.fillBoard(board.get());
        // what a slot's label shows: its text, translated when it is a key
        const auto shown = [&](int i) {
            const Label* label = Widget::findLabel(slotOf(*board, i), "text", true);
            return label->isLocalized() ? strings.getString(label->getText()) : label->getText();
        };
        EXPECT_EQ(shown(0), c.name);
        EXPECT_EQ(shown(1), "alice");
        EXPECT_EQ(slotOf(*board, 0)->getOr("user_id", std::string()), "default");
        // chosen and applied, it is "default" that becomes active
        controller.buttonClicked(slotOf(*board, 0));
        EXPECT_EQ(controller.getSelectedUser(), "default");
        controller.buttonClicked(slotOf(*board, 1));
    }
    EXPECT_EQ(file(), stored) << "the list keeps the folder's name";
    EXPECT_NE(users.findUser("default"), nullptr);
}

TEST_F(ProfileControllerApp, DeletingTheActiveUserActivatesTheLastRemainingOne) {
    dir.write("temp/profile.json", "{\"active\":\"bob\",\"users\":[\"default\",\"alice\",\"bob\",\"carol\"]}");
    ProfileStore& users = published();
    ProfileController controller;
    controller.deleteUser("bob");
    EXPECT_EQ(users.activeName(), "carol");
    EXPECT_EQ(controller.getSelectedUser(), "carol");
    EXPECT_EQ(app.getDocumentRoot(), root + "/carol");
    EXPECT_NE(file().find("\"active\" : \"carol\""), std::string::npos) << file();
    EXPECT_EQ(file().find("bob"), std::string::npos);
    EXPECT_FALSE(controller.isEnterNameOpen());

    // a user that is not active: the active one stays, and the list is written at once
    controller.deleteUser("alice");
    EXPECT_EQ(users.activeName(), "carol");
    EXPECT_EQ(app.getDocumentRoot(), root + "/carol");
    EXPECT_EQ(file().find("alice"), std::string::npos);

    // down to "default" and one more: a first name is asked for; the remaining user is
    // active meanwhile, never the root
    controller.deleteUser("carol");
    EXPECT_EQ(users.activeName(), "default");
    EXPECT_EQ(app.getDocumentRoot(), root + "/default");
    EXPECT_TRUE(controller.isEnterNameOpen());
}

TEST_F(ProfileControllerApp, TheEnterNameBoxAddsActivatesOrRefuses) {
    ProfileStore& users = published();  // first start: "default" only
    ASSERT_TRUE(users.needsFirstUser());
    ProfileController controller;
    controller.prepare();
    ASSERT_TRUE(controller.isEnterNameOpen());
    JMessageBox* box = controller.getCurrentBox();
    ASSERT_NE(box, nullptr);
    EditWidget* edit = new EditWidget();
    edit->setName("edit");
    edit->setOwned(true);
    box->addChild(edit, 0, true);
    JButton* apply = new JButton();
    apply->setName("middle");
    apply->setOwned(true);
    box->addChild(apply, 1, true);
    Widget* close = new Widget("close");
    close->setOwned(true);
    box->addChild(close, 2, true);
    Widget* rule = new Widget("rule");
    rule->setOwned(true);
    box->addChild(rule, 3, true);

    edit->setText(false, "Old");  // what a pooled box held from its last use
    controller.dialogShown(box, ProfileController::TagFirstName);
    EXPECT_EQ(edit->getText(), "");
    EXPECT_FALSE(apply->isEnabled());  // empty text
    EXPECT_FALSE(close->isVisible());  // only "default": no way out
    // a character a name may not hold is not taken, and the box says so
    EXPECT_FALSE(rule->isVisible());
    EXPECT_TRUE(controller.acceptChar('Z'));
    EXPECT_FALSE(rule->isVisible());
    EXPECT_FALSE(controller.acceptChar('-'));
    EXPECT_TRUE(rule->isVisible());
    controller.dialogShown(box, ProfileController::TagFirstName);
    EXPECT_FALSE(rule->isVisible()) << "hidden again when the box opens";
    edit->setText(false, "Zed9");
    controller.textChanged(edit);
    EXPECT_TRUE(apply->isEnabled());

    box->result = JMessageBox::ResultMiddle;
    controller.dialogClosed(box, ProfileController::TagFirstName);
    EXPECT_FALSE(controller.isEnterNameOpen());
    EXPECT_EQ(users.activeName(), "Zed9");
    EXPECT_EQ(app.getDocumentRoot(), root + "/Zed9");
    EXPECT_NE(file().find("\"active\" : \"Zed9\""), std::string::npos) << file();

    // the same name again: refused with the notice, nothing added
    const std::size_t waiting = app.getDialogManager().waitingCount();
    controller.dialogClosed(box, ProfileController::TagEnterName);
    EXPECT_EQ(users.userCount(), 2u);
    EXPECT_EQ(app.getDialogManager().waitingCount(), waiting + 1);
    // a name the text input could never hold is not taken either
    edit->Label::setText(false, "../x");
    controller.dialogClosed(box, ProfileController::TagEnterName);
    EXPECT_EQ(users.userCount(), 2u);
    EXPECT_FALSE(fs::exists(dir.file("x")));
}

TEST_F(ProfileControllerApp, TheGreetingFollowsTheActiveUser) {
    ProfileStore& users = published();
    UserName greeting;
    Label* label = new Label();
    label->setName("txt");
    label->setOwned(true);
    greeting.addChild(label, 0, true);
    greeting.prepare();
    EXPECT_EQ(label->getText(), "USER_DEF_NAME");
    ASSERT_TRUE(users.addUser("Mia"));
    users.setActive("Mia");  // "e_change_active_user" reaches the greeting
    EXPECT_NE(label->getText(), "USER_DEF_NAME");
    EXPECT_NE(label->getText(), "");
    users.setActive("default");
    EXPECT_EQ(label->getText(), "USER_DEF_NAME");
}

}  // namespace

namespace {

// The demo data's page "Players" is built with both widgets, and preparing it on a first start
// asks for a first name.
TEST(ProfileDemoPage, PlayersPageHoldsTheControllerAndTheGreeting) {
    TempDir dir;
    ScopedScreen screen{1366, 768};
    Application app;
    app.setResourceRoot(std::string(QZ_SOURCE_DIR) + "/data");
    app.setDocumentRoot(dir.file("temp"));
    Application::setInstance(&app);
    app.setup();
    ASSERT_NE(app.getLayoutManager(), nullptr);
    Layout* page = app.getLayoutManager()->getLayout("Players");
    ASSERT_NE(page, nullptr);
    page->prepare();  // the page's file is read here
    auto* controller = dynamic_cast<ProfileController*>(page->findChild("profiles", true));
    auto* greeting = dynamic_cast<UserName*>(page->findChild("greeting", true));
    ASSERT_NE(controller, nullptr);
    ASSERT_NE(greeting, nullptr);
    EXPECT_EQ(greeting->getLabelName(), "txt");
    EXPECT_TRUE(controller->isEnterNameOpen());
    ASSERT_NE(controller->getCurrentBox(), nullptr);
    EXPECT_EQ(controller->getCurrentBox()->getLayoutFile(), ProfileController::kEnterNameFile);
    app.getLayoutManager()->releaseLayout("Players");
    CommandHandler::unregister("", &app);
    Application::setInstance(nullptr);
}

}  // namespace
