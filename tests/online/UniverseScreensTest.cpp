// The catalogue's screens on the demo data: the banner widget's buttons and icons, the page's
// columns, main button, links and bounce wave, and the pictures given back on unload.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <map>
#include <thread>
#include <memory>
#include <string>
#include <vector>

#include "DemoImages.h"
#include "TempDir.h"
#include "TestPeer.h"
#include "graphics/ScalingImage.h"
#include "ofxHttpUtils.h"
#include "app/Config.h"
#include "app/Device.h"
#include "app/MessageLists.h"
#include "gui/JButton.h"
#include "gui/JImage.h"
#include "gui/Label.h"
#include "online/UniverseScreens.h"
#include "title/TitleRegistry.h"

namespace {

// Builds the banner widget and the game page on demo pictures and checks what prepare() makes of a
// catalogue. setGames() writes game texts into the configuration and loads them, page() reads the
// demo XML and prepares it for one key, and clicks() turns a button's commands into strings to
// compare. The device only records links, so none is really opened. Each test unloads what it
// prepared while the world, the device and the catalogue still exist.
class UniverseLinkDevice : public Device {
public:
    void openURL(const std::string& address) override { opened.push_back(address); }
    std::vector<std::string> opened;
};

std::string universeScreensButton(int type, const std::string& id) {
    return "{\"type\":" + std::to_string(type) + ",\"id\":\"" + id + "\",\"img_uri\":\"universe/tesselbrixt/" +
           "brixt_linux.png\",\"img_uri2\":\"universe/tesselbrixt/brixt_linux_wide.png\",\"click_uri\":\"https://" +
           "example.org/" + id + "\"}";
}

class UniverseScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerAllClasses();
        world.app.setConfig(std::unique_ptr<Config>(new Config()));
        Device::setInstance(&device);
        catalogue.setBaseFactor(1.0f);
    }
    // The device is a member of the fixture, so the global pointer is cleared before that member
    // goes away.
    void TearDown() override { Device::setInstance(nullptr); }

    // A catalogue of one game per key, each with the buttons given as (type, id).
    void setGames(const std::map<std::string, std::vector<std::pair<int, std::string>>>& games) {
        Config& config = *world.app.getConfig();
        std::string ids;
        for (const auto& game : games) {
            std::string buttons, order;
            for (const auto& b : game.second) {
                // A comma is put in only from the second entry on; zero, two and one give the
                // order text "zero","two","one", so the loaded buttons keep the given order.
                buttons += (buttons.empty() ? "" : ",") + universeScreensButton(b.first, b.second);
                order += (order.empty() ? "\"" : ",\"") + b.second + "\"";
            }
            // The id is the key with _id added, which lets a test tell the two apart; the %s at
            // the start of desc1 would show if the text were used as a format.
            config.setString(game.first, "{\"id\":\"" + game.first + "_id\",\"banner_uri\":\"universe/tesselbrixt/" +
                                             "banner.png\",\"icon\":\"universe/tesselbrixt/icon.png\",\"desc1\":\"%s " +
                                             game.first + "\",\"scr\":[\"universe/tesselbrixt/screenshot_1.png\"]," +
                                             "\"buttons\":[" + buttons + "]}");
            config.setString(game.first + "_order", "{\"banners\":[" + order + "]}");
            ids += (ids.empty() ? "\"" : ",\"") + game.first + "\"";
        }
        config.setString("universe_baners", "{\"ids\":[" + ids + "]}");
        catalogue.load();
    }
    // The demo page of the landscape aspect, loaded and prepared for the key.
    std::unique_ptr<UniverseGameLayout> page(const std::string& key) {
        std::unique_ptr<UniverseGameLayout> layout(new UniverseGameLayout());
        layout->setManager(&catalogue);
        TiXmlDocument document;
        EXPECT_TRUE(document.LoadFile(std::string(QZ_SOURCE_DIR) + "/data/aspect/1366x768/universe_game.xml"));
        layout->loadXml("", document.RootElement());
        // The key travels as a message and has to be in the list before prepare() runs. An empty
        // key adds no message.
        if (!key.empty()) world.app.getMessageLists().add("game_id", key);
        layout->prepare();
        return layout;
    }
    std::vector<std::string> clicks(Widget* root, const std::string& name) {
        std::vector<std::string> out;
        JButton* button = root ? dynamic_cast<JButton*>(root->findChild(name, true)) : nullptr;
        // A missing button gives a marker, while a button without commands gives an empty list, so
        // the two failures look different. Each command needs at least one parameter.
        if (!button) return {"(missing)"};
        for (const Command& command : button->getClickCommands()) out.push_back(command.name + " " + command.params[0]);
        return out;
    }

    // Declared first, so the application and the images outlive the catalogue and the device.
    DemoImages world;
    UniverseLinkDevice device;
    UniverseManager catalogue;
};

TEST_F(UniverseScreensTest, TheBannerWidgetWiresItsButtonsFromTheLast) {
    setGames({{"g", {{0, "zero"}, {2, "two"}, {1, "one"}}}});
    UniverseGameWidget widget;
    // The widget's name is the catalogue key it shows.
    widget.setName("g");
    widget.setManager(&catalogue);
    for (const char* name : {"baner_img", "but1", "but2", "but1_img", "but2_img", "platforms"}) {
        // but1 and but2 become buttons; but1_img and but2_img start the same way but contain img,
        // and so become pictures like the rest. The casts give both branches one type, which the
        // conditional operator needs.
        Widget* child = std::string(name).compare(0, 3, "but") == 0 && std::string(name).find("img") == std::string::npos
                            ? static_cast<Widget*>(new JButton(name))
                            : static_cast<Widget*>(new JImage(name));
        child->setOwned(true);
        widget.addChild(child, 0, true);
    }
    JImage* icon = new JImage("pl0");
    icon->setOwned(true);
    widget.findChild("platforms", false)->addChild(icon, 0, true);
    widget.prepare();
    EXPECT_TRUE(widget.isVisible());
    // The type 1 entry goes to the platform icon, so zero and two remain for but1 and but2. Each
    // gets two commands, with url first.
    EXPECT_EQ(clicks(&widget, "but2"), (std::vector<std::string>{"url https://example.org/two",
                                                                  "send_univers_banner_stat two"}));
    EXPECT_EQ(clicks(&widget, "but1"), (std::vector<std::string>{"url https://example.org/zero",
                                                                  "send_univers_banner_stat zero"}));
    EXPECT_NE(icon->getImage(), nullptr) << "the type 1 button's picture";
    EXPECT_NE(Widget::findImage(&widget, "baner_img", true)->getImage(), nullptr);
    widget.unload();
    EXPECT_EQ(icon->getImage(), nullptr);

    // a game text without a banner hides the widget
    world.app.getConfig()->setString("g", "{\"id\":\"g\"}");
    catalogue.load();
    widget.prepare();
    EXPECT_FALSE(widget.isVisible());
    widget.unload();
}

TEST_F(UniverseScreensTest, ThePageTakesTheMainButtonAndThePlatformButtons) {
    setGames({{"g", {{0, "zero"}, {2, "two"}, {1, "one"}}}});
    std::unique_ptr<UniverseGameLayout> layout = page("g");
    // The type 2 entry is taken out of the middle of the list for the main button and carries only
    // the url command; zero and one then close up to bpl1 and bpl2.
    EXPECT_EQ(clicks(layout.get(), "but_main_1"), std::vector<std::string>{"url https://example.org/two"});
    Widget* column = layout->getPlatforms();
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->getName(), "platforms_1col");
    EXPECT_EQ(clicks(column, "bpl1"), (std::vector<std::string>{"url https://example.org/zero",
                                                                 "send_univers_banner_stat zero"}));
    EXPECT_EQ(clicks(column, "bpl2"), (std::vector<std::string>{"url https://example.org/one",
                                                                 "send_univers_banner_stat one"}));
    EXPECT_FALSE(column->findChild("bpl3", true)->isVisible()) << "an unused button is hidden";
    Label* desc = Widget::findLabel(layout->findChild("desc_1col", true), "desc1", true);
    ASSERT_NE(desc, nullptr);
    EXPECT_EQ(desc->getText(), "%s g") << "a catalogue text is no format";
    layout->unload();
}

TEST_F(UniverseScreensTest, SixButtonsTakeTwoColumnsAndFiveOne) {
    std::vector<std::pair<int, std::string>> six, five;
    for (int i = 1; i <= 6; ++i) six.emplace_back(1, "p" + std::to_string(i));
    // The limit lies between the two lists: six type 1 buttons need the second column, five do
    // not.
    five.assign(six.begin(), six.begin() + 5);
    setGames({{"six", six}, {"five", five}});
    struct Case {
        const char* key;
        const char* shown;
        const char* hidden;
    };
    for (const Case& c : {Case{"six", "platforms_2col", "platforms_1col"}, Case{"five", "platforms_1col", "platforms_2col"}}) {
        std::unique_ptr<UniverseGameLayout> layout = page(c.key);
        EXPECT_EQ(layout->getPlatforms()->getName(), c.shown) << c.key;
        EXPECT_TRUE(layout->findChild(c.shown, true)->isVisible()) << c.key;
        EXPECT_FALSE(layout->findChild(c.hidden, true)->isVisible()) << c.key;
        layout->unload();
    }
}

TEST_F(UniverseScreensTest, ABannerIdNamingAGameOpensItsPageAndAnyOtherOpensTheLink) {
    setGames({{"uni_game2", {{1, "brick"}}}, {"g", {{1, "other"}}}});
    struct Case {
        const char* bannerId;
        const char* url;
        const char* shown;
        std::vector<std::string> opened;
    };
    // page("g") adds game_id in each case. In the first, the banner id still wins and uni_game2 is
    // shown without opening the link; in the others g stays, and only the https address is
    // recorded.
    const std::vector<Case> cases = {
        {"Promo_TesselBrixt_2", "https://example.org/banner", "uni_game2_id", {}},
        {"promo_somewhere", "https://example.org/banner", "g_id", {"https://example.org/banner"}},
        // the link comes from a server: only a web address reaches the device
        {"promo_somewhere", "mailto:someone@example.org?body=prepared", "g_id", {}},
        {"promo_somewhere", "file:///etc/passwd", "g_id", {}},
    };
    for (const Case& c : cases) {
        device.opened.clear();
        MessageLists& lists = world.app.getMessageLists();
        lists.add("baner_id", c.bannerId);
        lists.add("baner_url", c.url);
        std::unique_ptr<UniverseGameLayout> layout = page("g");
        EXPECT_EQ(layout->getGame().id, c.shown) << c.bannerId;
        EXPECT_EQ(device.opened, c.opened) << c.bannerId << " " << c.url;
        layout->unload();
    }
}

TEST_F(UniverseScreensTest, TheBounceWaveStartsAfterFiveSecondsLeftColumnFirst) {
    std::vector<std::pair<int, std::string>> buttons = {{2, "main"}};
    for (int i = 1; i <= 6; ++i) buttons.emplace_back(1, "p" + std::to_string(i));
    setGames({{"g", buttons}});
    std::unique_ptr<UniverseGameLayout> layout = page("g");
    double frame = 2500;
    layout->update(frame);
    // Set again so that the step is 2500 whatever the first update() did with the variable.
    frame = 2500;
    layout->update(frame);
    // 2500 + 2500 is exactly 5000 and must not start the wave yet; the next step brings 5016 and
    // does.
    EXPECT_TRUE(layout->getLastWave().empty()) << "not before 5000 ms have passed";
    frame = 16;
    layout->update(frame);
    // The main button and bpl1 share the first slot at 100, then each further button adds 100: odd
    // numbers up to bpl7 at 400, then even ones from 500. bpl7 has a slot although only six
    // platform buttons are listed.
    const std::map<std::string, double> want = {{"but_main_1", 100}, {"bpl1", 100}, {"bpl3", 200}, {"bpl5", 300},
                                                {"bpl7", 400},       {"bpl2", 500}, {"bpl4", 600}, {"bpl6", 700}};
    std::map<std::string, double> seen = layout->getLastWave();
    EXPECT_EQ(seen, want);
    layout->unload();
}

TEST_F(UniverseScreensTest, PicturesAreGivenBackOnUnload) {
    setGames({{"g", {{0, "zero"}, {2, "two"}, {1, "one"}}}});
    const std::vector<std::string> names = {"universe/tesselbrixt/icon.png", "universe/tesselbrixt/brixt_linux_wide.png",
                                            "universe/tesselbrixt/screenshot_1.png"};
    std::map<std::string, int> before;
    for (const std::string& name : names) before[name] = world.useCount(name);
    {
        std::unique_ptr<UniverseGameLayout> layout = page("g");
        EXPECT_GT(world.useCount("universe/tesselbrixt/icon.png"), std::max(before["universe/tesselbrixt/icon.png"], 0));
        layout->prepare();  // shown again: the pictures of the first time are replaced
        // One unload() has to balance both prepare() calls, or the counts below would stay raised.
        layout->unload();
    }
    // A negative count is raised to 0 on both sides, so it compares equal to no use at all.
    for (const std::string& name : names) EXPECT_EQ(std::max(world.useCount(name), 0), std::max(before[name], 0)) << name;
}

TEST_F(UniverseScreensTest, ALandedDownloadRefreshesAPreparedWidget) {
    class RawPixelsLoader : public ImageFileLoader {
    public:
        int load(ScalingImage& image, const std::string& path, bool) override { return loadPixels(image, path); }
        int loadRaw(ScalingImage& image, const std::string& path, bool) override { return loadPixels(image, path); }
    };
    world.images->setFileLoader(new RawPixelsLoader());
    TempDir documents;
    world.app.setDocumentRoot(documents.path());
    testpeer::TestPeer peer;
    std::string picture;
    {
        // The peer must serve a real picture, since the widget has to get an image from it; binary
        // mode keeps its bytes unchanged.
        std::ifstream in(std::string(QZ_SOURCE_DIR) + "/data/resolution/1366x768/universe/tesselbrixt/banner.png",
                         std::ios::binary);
        picture.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    peer.on("/u/banner.png", testpeer::Answer::text(200, picture, "image/png"));
    ofxHttpUtils http;
    catalogue.setHttpClient(&http);
    world.app.getConfig()->setString("universe_baners", "{\"ids\":[\"g\"]}");
    world.app.getConfig()->setString("g", "{\"id\":\"g\",\"banner_uri\":\"" + peer.url("/u/banner.png") + "\"}");
    catalogue.load();

    UniverseGameWidget widget;
    widget.setName("g");
    widget.setManager(&catalogue);
    JImage* banner = new JImage("baner_img");
    banner->setOwned(true);
    widget.addChild(banner, 0, true);
    // This is the one prepare() call in the test, so the picture expected at the end has to come
    // from the widget being refreshed after the download.
    widget.prepare();
    EXPECT_EQ(banner->getImage(), nullptr) << "not downloaded yet";
    catalogue.downloadImages();
    // The loop ends quietly after 500 rounds of about 10 ms; a download that never lands is
    // reported by the expectation below.
    for (int i = 0; i < 500 && !catalogue.pendingDownloads().empty(); ++i) {
        catalogue.update();  // the frame's step of the owning module
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_NE(banner->getImage(), nullptr) << "rebuilt when the download landed";
    widget.unload();
    // TearDown() of this fixture stops no downloads, and http and peer are destroyed before the
    // catalogue, so it has to happen here.
    catalogue.stopDownloads();
}

}  // namespace
