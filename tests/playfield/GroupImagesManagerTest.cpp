/*
 * Checks how group pictures are read from their XML description and when that happens during
 * loading. The first test calls the manager directly and looks at cells, colours and the sheet's
 * use count. The second loads the whole application on another thread, then runs updates on the
 * main one, which is where the pictures get made. A recording device in place of the global one
 * gives the order in which the descriptions were read.
 */
#include "playfield/GroupImagesManager.h"

#include <gtest/gtest.h>

#include <thread>

#include "ImageManagersFixture.h"
#include "app/Device.h"
#include "core/CommandHandler.h"
#include "game/GameFlow.h"
#include "graphics/ScreenScale.h"
#include "playfield/ElementImagesManager2.h"
#include "playfield/PlayfieldModule.h"

namespace {

// The image fixture supplies the application, its folders and the use counts; the test base adds
// only the framework's part.
class GroupImagesManagerTest : public ::testing::Test, public ImageManagersFixture {};

TEST_F(GroupImagesManagerTest, GroupsTakeTheirCellsColoursAndTheLargestCell) {
    // Sizes in the description are divided by this factor, so the 120 by 100 cell below becomes 60
    // by 50. It has to be set before the file is loaded.
    ScreenScale::instance().baseFactor = 2.0f;
    write("groups/groups.xml",
          "<Background><Size width='120' height='100'/>"
          "<Layer name='land' x='1' y='1' path='groups_0.png' bgcolor='ff28b4be'/>"
          "<Layer name='sky' x='0' y='0' path='groups_0.png' bgcolor='ff28b4bx'/>"
          "<Layer name='land' x='0' y='0' path='zz.png'/>"
          "<Layer name='far' x='0' y='0' path='../../../../outside.png'/>"
          "</Background>");
    {
        // The manager lives in a block of its own so that the count after it shows the destructor
        // giving the sheet back.
        GroupImagesManager manager;
        manager.loadFile(app.imagePath("groups/groups.xml", 0));
        EXPECT_TRUE(manager.loaded);
        ImageRect land = manager.getImage("land");
        ASSERT_NE(land.image, nullptr);
        // Column 1, row 1 of 60 by 50 cells starts at (60, 50). The second "land", whose sheet is
        // zz.png, does not replace this first entry.
        EXPECT_EQ(land.rect, ofRectangle(60, 50, 60, 50));
        EXPECT_EQ(manager.getBackgroundColor("land"), 0xFF28B4BEu);
        EXPECT_EQ(manager.getBackgroundColor("sky"), 0xFFFFFFFFu) << "not wholly hexadecimal";
        EXPECT_EQ(manager.getBackgroundColor("nobody"), 0xFFFFFFFFu);
        EXPECT_EQ(manager.getImage("nobody").image, nullptr);
        EXPECT_EQ(manager.getImage("far").image, nullptr) << "a sheet outside the resource folder";
        EXPECT_EQ(manager.maxGroupSize, ofPoint(60, 50, 0));
        // "land" and "sky" share one sheet, which is held once, not once for each layer.
        EXPECT_EQ(useCount("groups/groups_0.png"), 1);

        // a missing description changes nothing
        manager.loadFile(app.imagePath("groups/none.xml", 0));
        EXPECT_EQ(manager.getImage("land").rect, land.rect);
    }
    EXPECT_EQ(useCount("groups/groups_0.png"), 0);
}

// Records the files read through the device, in order.
class ReadRecordingDevice : public Device {
public:
    bool readFile(const std::string& path, std::string& out) override {
        reads.push_back(path);
        return Device::readFile(path, out);
    }
    std::vector<std::string> reads;
};

TEST_F(GroupImagesManagerTest, LoadingQueuesGroupImagesThenElementImagesForTheMainThread) {
    write("groups/groups.xml", "<Background><Size width='120' height='120'/>"
                               "<Layer name='land' x='0' y='0' path='groups_0.png'/></Background>");
    write("elements/elements.xml", "<Background><Size width='80' height='80'/>"
                                   "<Layer name='fire' x='1' y='0' path='elements_0.png'/></Background>"
                                   "<Layout><Solid image='elements/border_solid.png'/></Layout>");
    dir.write("aspect/1366x768/layouts.xml", "<Layouts/>");
    dir.write("localization/EN/interface.xml", "<Strings/>");
    app.setDocumentRoot(dir.file("temp"));
    ReadRecordingDevice device;
    Device* previous = Device::instance();
    Device::setInstance(&device);

    std::thread loading([this] { app.load(); });
    // Joining before the first update keeps the loader's reads apart from the main thread's, and
    // lets the checks below see the state with nothing made yet.
    loading.join();
    ElementImagesManager2* elements = PlayfieldModule::of(app).getElementImagesManager();
    GroupImagesManager* groups = PlayfieldModule::of(app).getGroupImagesManager();
    ASSERT_NE(elements, nullptr);
    ASSERT_NE(groups, nullptr);
    EXPECT_FALSE(groups->loaded) << "the pictures are made on the main thread";
    EXPECT_FALSE(elements->loaded);
    // A few frames give the queued work time to run; both managers must be loaded by the end of
    // them.
    for (int i = 0; i < 5; ++i) {
        double ms = 16;
        app.update(ms);
    }
    EXPECT_TRUE(groups->loaded);
    EXPECT_TRUE(elements->loaded);
    EXPECT_NE(groups->getImage("land").image, nullptr);
    EXPECT_NE(elements->getElementImage("fire").image, nullptr);
    // Loading reads other files too, so only the two picture descriptions are kept. Exactly two
    // entries means each was read once, and their positions prove groups came before elements.
    std::vector<std::string> pictureFiles;
    for (const std::string& path : device.reads)
        if (path.find("groups.xml") != std::string::npos || path.find("elements.xml") != std::string::npos)
            pictureFiles.push_back(path);
    ASSERT_EQ(pictureFiles.size(), 2u);
    EXPECT_NE(pictureFiles[0].find("resolution/1366x768/groups/groups.xml"), std::string::npos);
    EXPECT_NE(pictureFiles[1].find("resolution/1366x768/elements/elements.xml"), std::string::npos);

    // The handler must not keep the application after the fixture is gone, and the recording
    // device is a local, so the previous one is put back before it goes out of scope.
    CommandHandler::unregister("", &app);
    Device::setInstance(previous);
}

}  // namespace
