// Video advertisements with a device that plays them and a recording video player: the
// showing window, the advertisement file and its pages, the advertised elements, playing on
// "play_video_ad", the choice after a reaction; and the desktop device, on which nothing
// loads or listens.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TempDir.h"
#include "app/Application.h"
#include "app/Config.h"
#include "app/Device.h"
#include "game/Game.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "gui/LayoutManager.h"
#include "online/NotificationServicesModule.h"
#include "online/VideoAdManager.h"
#include "desktop/SteamDevice.h"

namespace {

// The time the application's clock gives out, moved by hand. videoNow reads it without a fixture
// at hand, so it lives at namespace scope, and SetUp puts it back to 1000 so that no test starts
// at the time another one left.
int64_t g_videoNow = 0;
int64_t videoNow() { return g_videoNow; }

// Stands in for the device's player: it plays nothing, keeps each request and answers false.
class RecordingVideoPlayer : public VideoPlayer {
public:
    bool playVideo(const std::string& path, bool flag1, bool flag2) override {
        // Both lists grow once per call, so played[i] and flags[i] belong to the same request.
        played.push_back(path);
        flags.emplace_back(flag1, flag2);
        return false;
    }
    std::vector<std::string> played;
    std::vector<std::pair<bool, bool>> flags;
};

// The base device, except that it reports support for video advertisements. The desktop tests run
// the same fixture without this answer.
class VideoDevice : public Device {
public:
    bool hasVideoAdSupport() override { return true; }
    bool readFile(const std::string& path, std::string& out) override {
        ++reads;
        return Device::readFile(path, out);
    }
    int reads = 0;
};

// Each entry tries another rule: StarAd has a path climbing out between two good ones, Empty has
// no files, moon has no layout and a leading slash, and Escape has a good file but a layout
// outside the folder.
const char* const kVideoAds =
    R"({"StarAd": {"layout": "star.xml", "files": ["star.ogv", "../../../../etc/passwd", "clips/star2.ogv"]},)"
    R"( "Empty": {"layout": "empty.xml", "files": []},)"
    R"( "moon": {"files": ["/moon.ogv"]},)"
    R"( "Escape": {"layout": "../../../x.xml", "files": ["x.ogv"]}})";

// The type of device is the only difference between the two suites, so a different outcome comes
// from the device and not from the set-up.
template <class DeviceType>
class VideoAdWorld : public ::testing::Test {
protected:
    // The advertisement file is only written here and not loaded, so that a test can set its
    // configuration or layouts before it calls load.
    void SetUp() override {
        g_videoNow = 1000;
        device.setVideoPlayer(&player);
        Device::setInstance(&device);
        app.setResourceRoot(dir.path());
        // Resources are looked up below aspect/test, so the tests' "videoads/videoads.json" is the
        // file written as aspect/test/videoads/videoads.json.
        app.setAspectFolder("test");
        app.setSecondsClock(&videoNow);
        app.setConfig(std::unique_ptr<Config>(new Config()));
        Application::setInstance(&app);
        dir.write("aspect/test/videoads/videoads.json", kVideoAds);
    }
    // The global instances point at members of this fixture and have to be cleared before those
    // members are destroyed.
    void TearDown() override {
        Application::setInstance(nullptr);
        Device::setInstance(nullptr);
    }
    VideoAdManager& ads() { return NotificationServicesModule::find(app)->getVideoAds(); }
    Config& config() { return *app.getConfig(); }
    // Moves the clock first and then runs one update, so that the update sees the new time and
    // work left for the main thread is done before the test looks.
    void at(int64_t seconds) {
        g_videoNow = seconds;
        double ms = 0;
        app.update(ms);
    }
    // A reaction of the current game, as the game posts it.
    void react(const std::vector<std::string>& results) {
        // The record is made from the address of a local, so it holds only for handlers that run
        // before post returns. The tests read the choice right after it.
        Game::ReactionInfo reaction;
        reaction.sources.add("fire");
        reaction.sources.add("water");
        for (const std::string& name : results) reaction.result.add(name);
        EventDispatcher::instance().post("event_element_reaction", nullptr, ::eventRecord(&reaction));
    }

    TempDir dir;
    RecordingVideoPlayer player;
    DeviceType device;
    Application app;
};

using VideoAdTest = VideoAdWorld<VideoDevice>;
using VideoAdDesktopTest = VideoAdWorld<SteamDevice>;

}  // namespace

TEST_F(VideoAdTest, TheShowingWindowIsTheLastShowPlusTheInterval) {
    ads().load("videoads/videoads.json");
    EXPECT_EQ(config().getString("video_ad_show_interval"), "3600") << "load registers the defaults";
    at(1000);
    EXPECT_FALSE(ads().canShow()) << "advertising is off by default";
    // The last second of the window still counts: 1000 + 3600 = 4600 shows and 4601 does not. For
    // the large values, 4294967295 + 2 = 4294967297, which 32 bits would cut to 1.
    const struct {
        const char* enabled;
        const char* lastShow;
        const char* interval;
        int64_t now;
        bool canShow;
    } cases[] = {
        {"1", "1000", "3600", 4600, true},
        {"1", "1000", "3600", 4601, false},
        {"0", "1000", "3600", 2000, false},
        // the window goes on past 2^32 s instead of wrapping to a time long gone
        {"1", "4294967295", "2", 4294967297, true},
        {"1", "4294967295", "2", 4294967298, false},
        {"1", "4294967396", "3600", 4294970996, true},
        {"1", "4294967396", "3600", 4294970997, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.now));
        // The settings change after load, so canShow has to answer from their present values and
        // not from those found while loading.
        config().setString("video_ad_enabled", c.enabled);
        config().setString("video_ad_last_show", c.lastShow);
        config().setString("video_ad_show_interval", c.interval);
        at(c.now);
        EXPECT_EQ(ads().canShow(), c.canShow);
    }
}

TEST_F(VideoAdTest, TheFileGivesAdvertisementsWithFilesAndPagesInLowerCase) {
    // The layout list starts out empty, so a videoad page found below can only have come from
    // load.
    dir.write("aspect/test/layouts.xml", "<Layouts aspect='landscape'/>");
    app.loadLayouts("layouts.xml");
    ads().load("videoads/videoads.json");
    at(1000);  // the pages join the list on the main thread
    const VideoAdManager::AdMap& loaded = ads().getAds();
    ASSERT_EQ(loaded.size(), 3u) << "the advertisement without files is skipped";
    EXPECT_EQ(loaded.count("Empty"), 0u);
    const VideoAd& star = loaded.at("StarAd");
    // Names are taken relative to the folder of the JSON file: star.xml becomes videoads/star.xml,
    // and a subfolder such as clips stays in the path.
    EXPECT_EQ(star.layout, "videoads/star.xml");
    EXPECT_EQ(star.files, (std::vector<std::string>{"videoads/star.ogv", "videoads/clips/star2.ogv"}))
        << "a path climbing out of the folder is dropped";
    EXPECT_EQ(loaded.at("moon").files, std::vector<std::string>{"moon.ogv"}) << "a leading / is the data root";
    // A layout outside the folder costs only the layout: x.ogv is a good file, so the
    // advertisement itself stays, but it gets no page.
    EXPECT_TRUE(loaded.at("Escape").layout.empty());
    LayoutManager* layouts = app.getLayoutManager();
    ASSERT_NE(layouts, nullptr);
    // The page's name is the advertisement's name in lower case between videoad_ and _layout,
    // while the map keeps the key StarAd as written.
    EXPECT_TRUE(layouts->hasLayout("videoad_starad_layout"));
    EXPECT_FALSE(layouts->hasLayout("videoad_moon_layout")) << "no layout, no page";
    EXPECT_FALSE(layouts->hasLayout("videoad_empty_layout"));
    EXPECT_FALSE(layouts->hasLayout("videoad_escape_layout"));
}

TEST_F(VideoAdTest, ElementListsCountEachElementOnceAndIgnoreUnknownAdvertisements) {
    // The empty name and the number 7 are passed over. Empty was skipped for having no files and
    // none is not in the file, so lava and mud end up advertised by nobody.
    config().setString("video_ad_show_elements",
                       R"({"StarAd": ["steam", "cloud", ""], "moon": ["steam", 7], "Empty": ["lava"], "none": ["mud"]})");
    ads().load("videoads/videoads.json");
    // The pairs come sorted by element and then by advertisement, and an element named by two
    // advertisements appears once for each.
    EXPECT_EQ(ads().elementAds(), (std::vector<std::pair<std::string, std::string>>{
                                      {"cloud", "StarAd"}, {"steam", "StarAd"}, {"steam", "moon"}}));
    EXPECT_EQ(ads().advertisedAmong({"steam", "lava", "mud", "steam"}), (std::set<std::string>{"steam"}));

    // a reaction chooses among its advertised results only while advertising may show
    react({"steam", "lava"});
    EXPECT_TRUE(ads().getLastChoice().empty()) << "advertising is off";
    config().setString("video_ad_enabled", "1");
    config().setString("video_ad_last_show", "1000");
    // With the default interval the window lasts until 1000 + 3600 = 4600, so 1500 lies inside it.
    at(1500);
    react({"lava", "mud"});
    EXPECT_TRUE(ads().getLastChoice().empty());
    // Steam is the only advertised result here, so the choice can have just one outcome.
    react({"steam", "lava"});
    EXPECT_EQ(ads().getLastChoice(), "steam");
    EXPECT_TRUE(player.played.empty()) << "the choice is not acted on";

    // the remote configuration changes the lists; a value that is no JSON empties the map
    config().setString("video_ad_show_elements", R"({"moon": ["lava"]})");
    EventDispatcher::instance().post("event_config_file_update", nullptr);
    // The new lists replace the old ones and are not merged with them: steam is gone although the
    // earlier value named it twice.
    EXPECT_EQ(ads().advertisedAmong({"steam", "lava"}), (std::set<std::string>{"lava"}));
    config().setString("video_ad_show_elements", "{broken");
    EventDispatcher::instance().post("event_config_file_update", nullptr);
    EXPECT_TRUE(ads().elementAds().empty());
}

// Advertising is still at its default, off, and the event plays all the same: the request does not
// depend on canShow.
TEST_F(VideoAdTest, PlayVideoAdPlaysTheFirstNamedResource) {
    ads().load("videoads/videoads.json");
    const std::vector<std::string> list{"videoads/star.ogv", "other.ogv"};
    const std::vector<std::string> empty;
    // Only the first name counts. The player answers false, yet other.ogv is not tried; the empty
    // list and the event without a record play nothing, which leaves one request in all.
    EventDispatcher::instance().post("play_video_ad", nullptr, &list);
    EventDispatcher::instance().post("play_video_ad", nullptr, &empty);
    EventDispatcher::instance().post("play_video_ad", nullptr);
    ASSERT_EQ(player.played.size(), 1u);
    EXPECT_EQ(player.played[0], app.resourcePath("videoads/star.ogv"));
    EXPECT_EQ(player.flags[0], std::make_pair(false, true)) << "no playback delegate, the flag set";
}

TEST_F(VideoAdDesktopTest, TheDesktopDeviceLoadsNothingAndListensToNothing) {
    // Elements and switch are set as they would be for a device with support, so the empty results
    // below are due to the device.
    config().setString("video_ad_show_elements", R"({"StarAd": ["steam"]})");
    config().setString("video_ad_enabled", "1");
    ads().load("videoads/videoads.json");
    EXPECT_TRUE(ads().getAds().empty());
    EXPECT_TRUE(ads().elementAds().empty());
    EXPECT_EQ(config().getString("video_ad_show_interval"), "") << "no defaults registered";
    const std::vector<std::string> list{"videoads/star.ogv"};
    EventDispatcher::instance().post("play_video_ad", nullptr, &list);
    EventDispatcher::instance().post("event_config_file_update", nullptr);
    react({"steam"});
    EXPECT_TRUE(player.played.empty());
    EXPECT_TRUE(ads().elementAds().empty());
    EXPECT_TRUE(ads().getLastChoice().empty());
    EXPECT_FALSE(LootsieImpl::instance().onEvent(nullptr));
}
