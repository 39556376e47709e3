// The layouts dictionary of the demo data ("layouts_dictionary.xml" of the resource folder):
// notifications that open a page store the page's key and get the page back when read.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "OddFiles.h"
#include "TempDir.h"
#include "utils/Base64.h"
#include "app/Application.h"
#include "game/Notifications.h"
#include "desktop/SteamDevice.h"

namespace {

const std::string kData = std::string(QZ_SOURCE_DIR) + "/data";

class LayoutsDictionary : public ::testing::Test {
protected:
    void SetUp() override {
        app.setResourceRoot(kData);
        app.setDocumentRoot(dir.path());
        Application::setInstance(&app);
        Device::setInstance(&device);
    }
    void TearDown() override {
        Device::setInstance(nullptr);
        Application::setInstance(nullptr);
    }
    TempDir dir;
    Application app;
    SteamDevice device;
};

TEST_F(LayoutsDictionary, KeysAndPagesLookEachOtherUp) {
    EXPECT_EQ(lookupLayoutsDictionary("options"), "Options");
    EXPECT_EQ(lookupLayoutsDictionary("achievements"), "Achievements");
    EXPECT_EQ(findLayoutsDictionaryKey("MainMenu"), "main_menu");
    EXPECT_EQ(lookupLayoutsDictionary("no_such_key"), "");
    EXPECT_EQ(lookupLayoutsDictionary(""), "");
    EXPECT_EQ(findLayoutsDictionaryKey("NoSuchPage"), "");
}

TEST_F(LayoutsDictionary, ANotificationOpeningAPageIsSavedWithTheKeyAndReadBackWithThePage) {
    {
        NotificationMng manager;
        manager.add(new NotificationInfo("MSG", "/hint/hint_1_recharged.png", "layout", "Credits"));
        ASSERT_EQ(manager.getNotifications()[0]->paramKey, "credits");
        std::string saved;
        ASSERT_TRUE(device.readFile(app.documentPath(NotificationMng::kFileName), saved));
        EXPECT_NE(saved.find("<ClickParam>credits</ClickParam>"), std::string::npos) << saved;
    }
    NotificationMng reread;
    reread.load();
    ASSERT_EQ(reread.getNotifications().size(), 1u);
    const NotificationInfo& info = *reread.getNotifications()[0];
    EXPECT_EQ(info.clickCmd, "layout");
    EXPECT_EQ(info.clickParam, "Credits");
    EXPECT_EQ(info.paramKey, "credits");
}

TEST_F(LayoutsDictionary, WithoutTheFileNothingIsLookedUp) {
    app.setResourceRoot(dir.path());
    EXPECT_EQ(lookupLayoutsDictionary("options"), "");
    EXPECT_EQ(findLayoutsDictionaryKey("Options"), "");
}

}  // namespace

// The notifications file is read back and written whole: one that does not read is kept aside
// before the next notification replaces it.
TEST_F(LayoutsDictionary, AnUnreadableNotificationsFileIsKeptAsideBeforeTheNextOneIsSaved) {
    const std::string path = app.documentPath(NotificationMng::kFileName);
    const std::string damaged = "<Notifications><NewInLogCount>2</NewInLogCount><Notification><Te";
    ASSERT_TRUE(device.writeFile(path, damaged));
    const std::string stored = dir.read(NotificationMng::kFileName);
    NotificationMng manager;
    manager.load();
    EXPECT_TRUE(manager.getNotifications().empty());
    manager.add(new NotificationInfo("MSG", "/hint/hint_1_recharged.png", "layout", "Credits"));
    EXPECT_EQ(dir.read(std::string(NotificationMng::kFileName) + ".bad"), stored);
    std::string saved;
    ASSERT_TRUE(device.readFile(path, saved));
    EXPECT_NE(saved.find("credits"), std::string::npos) << saved;
}

// What stands where the notifications belong but is no record of them is never read as one
// and never written over: text that is not Base64 (decoding it would give nothing) is kept as
// a copy; a named pipe (never waited on) and a file over the bound (never read) are moved
// aside whole.
TEST_F(LayoutsDictionary, ANotificationsFileThatIsNoRecordIsKeptAsideBeforeTheNextOneIsSaved) {
    const std::string path = app.documentPath(NotificationMng::kFileName);
    const std::string plain = "<Notifications><NewInLogCount>2</NewInLogCount></Notifications>";
    const std::string encoded = base64Encode(plain);
    for (const auto& c : oddfiles::undecodableRecordCases(plain, encoded)) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(path);
        std::filesystem::remove(path + ".bad");
        ASSERT_TRUE(oddfiles::placeOddRecord(c, path));
        const std::uint64_t inode = oddfiles::inodeOf(path);
        NotificationMng manager;
        {
            oddfiles::PipeUnblocker unblock(path);
            manager.load();
        }
        EXPECT_TRUE(manager.getNotifications().empty());
        if (c.kind == oddfiles::OddRecord::kText) EXPECT_EQ(dir.read(std::string(NotificationMng::kFileName) + ".bad"), c.text);
        if (c.kind == oddfiles::OddRecord::kPipe) EXPECT_TRUE(oddfiles::isPipe(path + ".bad"));
        if (c.kind != oddfiles::OddRecord::kText) EXPECT_EQ(oddfiles::inodeOf(path + ".bad"), inode) << "moved, not copied";
        manager.add(new NotificationInfo("MSG", "/hint/hint_1_recharged.png", "layout", "Credits"));
        EXPECT_TRUE(oddfiles::isRegular(path));
        std::string saved;
        ASSERT_TRUE(device.readFile(path, saved));
        EXPECT_NE(saved.find("credits"), std::string::npos) << saved;
    }
}

// A notifications file that a text editor saved (the line break it adds, CR LF, wrapped lines)
// still holds its notifications.
TEST_F(LayoutsDictionary, ANotificationsFileSavedByATextEditorStillHoldsItsNotifications) {
    const std::string path = app.documentPath(NotificationMng::kFileName);
    {
        NotificationMng manager;
        manager.add(new NotificationInfo("MSG", "/hint/hint_1_recharged.png", "layout", "Credits"));
    }
    const std::string stored = dir.read(NotificationMng::kFileName);
    for (const auto& form : oddfiles::editedRecordForms(stored)) {
        SCOPED_TRACE(form.what);
        dir.write(NotificationMng::kFileName, form.text);
        NotificationMng reread;
        reread.load();
        ASSERT_EQ(reread.getNotifications().size(), 1u);
        EXPECT_EQ(reread.getNotifications()[0]->clickParam, "Credits");
        EXPECT_FALSE(std::filesystem::exists(path + ".bad"));
    }
}
