// The developer cheat list: the keys taken at construction, values read at every drawing with
// secrets masked, the close button at the top right, the lines inside the view, and scrolling
// by drag with inertia (also when the drag begins on the close button).
#include "gui/MessageBoxDebugCheat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "DialogRecorders.h"
#include "app/Application.h"
#include "app/Config.h"
#include "graphics/ScreenScale.h"
#include "gui/JButton.h"

namespace {

class DebugCheatTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved = ScreenScale::instance();
        ScreenScale::instance().logicalWidth = 1024;
        ScreenScale::instance().logicalHeight = 768;
        scene.writeLayout("message_box/message_box_debug_cheat.xml",
                          "<Dialog x='0' y='0' width='1024' height='768'>"
                          "<Button name='close' x='0' y='0' width='64' height='64'/></Dialog>");
        scene.writeLayout("interface/button_down_effect.xml", "<AnimController/>");
        scene.writeLayout("interface/button_up_effect.xml", "<AnimController/>");
        std::unique_ptr<Config> store(new Config());
        store->setString("music", "1");
        store->setString("server_password", "hunter2");
        store->setString("api_token", "abc");
        config = store.get();
        scene.app->setConfig(std::move(store));
    }
    void TearDown() override { ScreenScale::instance() = saved; }
    ScreenScale saved;
    DialogScene scene;
    Config* config = nullptr;
};

TEST_F(DebugCheatTest, ListsTheKeysOfConstructionAndMasksSecrets) {
    MessageBoxDebugCheat box;
    EXPECT_EQ(box.getFrame().width, 1024);
    const auto& keys = box.getKeys();
    EXPECT_NE(std::find(keys.begin(), keys.end(), "music"), keys.end());
    config->setString("later", "x");
    EXPECT_EQ(std::find(keys.begin(), keys.end(), "later"), keys.end());

    const struct {
        const char* key;
        const char* value;
        const char* line;
    } table[] = {
        {"music", "1", "music = 1"},
        {"server_password", "hunter2", "server_password = ********"},
        {"api_token", "abc", "api_token = ********"},
        {"Shared_Secret", "k", "Shared_Secret = ********"},
        {"api_key", "", "api_key = "},
    };
    for (const auto& row : table)
        EXPECT_EQ(MessageBoxDebugCheat::lineFor(row.key, row.value), row.line) << row.key;
}

// Secrets by exact name or whole word; keys that merely hold the letters of one stay shown.
TEST(DebugCheatSecrets, OnlyRealSecretsAreMasked) {
    for (const char* key : {"social_net_FaceBookToken", "social_net_TwitterSecret", "social_net_TwitterToken",
                            "social_net_TwitterVerifier", "options_pin_code", "pin_code", "shared_secret",
                            "SHARED_SECRET", "social_net_cloud_sas_TesselZorvanDebugSaves", "server_password",
                            "user.passwd", "refresh-token", "last_credential_check"}) {
        EXPECT_TRUE(MessageBoxDebugCheat::isSecretKey(key)) << key;
    }
    for (const char* key : {"fortune_spin_price", "price_shop_key", "local_pincode_reset", "server_pincode_reset",
                            "initgame_params_key", "missionRewardTokens", "tokenizer", "secretary_name",
                            "pin_board", "music", "", "_"}) {
        EXPECT_FALSE(MessageBoxDebugCheat::isSecretKey(key)) << key;
    }
}

TEST_F(DebugCheatTest, TheCloseButtonMovesToTheTopRight) {
    MessageBoxDebugCheat box;
    box.prepare();
    Widget* close = box.findChild("close", true);
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->getFrame(), ofRectangle(1024 - 64, 0, 64, 64));
}

// Lines lie 20 apart from y 20, shifted by the scroll; only those strictly inside
// (-20, window height) are drawn.
TEST_F(DebugCheatTest, OnlyLinesStrictlyInsideTheWindowAreDrawn) {
    MessageBoxDebugCheat box;
    const std::size_t count = box.getKeys().size();
    ASSERT_GE(count, 3u);
    auto scrollBy = [&box](float dy) {
        box.touchDown(ofPoint(500, 300));
        box.touchMoved(ofPoint(500, 300 + dy));
        box.touchUp(ofPoint(500, 300 + dy));
    };
    // unscrolled: 20, 40, ... up to below the window height
    std::vector<MessageBoxDebugCheat::Line> lines = box.visibleLines(60);
    ASSERT_EQ(lines.size(), 2u);  // 20 and 40; 60 is not below 60
    EXPECT_FLOAT_EQ(lines[0].y, 20);
    EXPECT_FLOAT_EQ(lines[1].y, 40);
    EXPECT_EQ(lines[0].text, MessageBoxDebugCheat::lineFor(box.getKeys()[0], config->getString(box.getKeys()[0])));
    // scrolled up by 40: the first line at -20 is out, the second at 0 is in
    scrollBy(-40);
    lines = box.visibleLines(60);
    ASSERT_FALSE(lines.empty());
    EXPECT_FLOAT_EQ(lines[0].y, 0);
    EXPECT_EQ(lines[0].text.compare(0, box.getKeys()[1].size(), box.getKeys()[1]), 0);
    // a value changed while the list is open shows at the next drawing
    config->setString(box.getKeys()[1], "changed");
    EXPECT_EQ(box.visibleLines(60)[0].text, box.getKeys()[1] + " = " +
                                                (MessageBoxDebugCheat::isSecretKey(box.getKeys()[1]) ? "********"
                                                                                                    : "changed"));
    // scrolled past the end, and sideways: nothing, or lines moved to the side
    scrollBy(-20.0f * static_cast<float>(count + 2));
    EXPECT_TRUE(box.visibleLines(768).empty());
    scrollBy(20.0f * static_cast<float>(count + 2) + 40);
    box.touchDown(ofPoint(500, 300));
    box.touchMoved(ofPoint(300, 300));
    lines = box.visibleLines(768);
    ASSERT_FALSE(lines.empty());
    EXPECT_FLOAT_EQ(lines[0].x, -200);
}

TEST_F(DebugCheatTest, ADragScrollsAndTheListCoastsAfterTheRelease) {
    MessageBoxDebugCheat box;
    EXPECT_TRUE(box.touchDown(ofPoint(100, 100)));
    box.touchMoved(ofPoint(100, 80));
    box.touchMoved(ofPoint(100, 60));
    box.touchUp(ofPoint(100, 60));
    EXPECT_FLOAT_EQ(box.getScrollOffset().y, -40);
    EXPECT_FLOAT_EQ(box.getVelocity().y, -20);
    double frame = 16;
    box.update(frame);
    EXPECT_NEAR(box.getVelocity().y, -20 / 1.16, 1e-3);  // about 86 % per 16 ms frame
    EXPECT_LT(box.getScrollOffset().y, -40);
    double broken = NAN;
    box.update(broken);
    EXPECT_TRUE(std::isfinite(box.getScrollOffset().y));
}

// A press on the close button starts a drag of the list as well; the button still gets the
// release and closes the box.
TEST_F(DebugCheatTest, APressOnCloseAlsoDragsAndTheReleaseStillCloses) {
    MessageBoxDebugCheat box;
    box.prepare();
    const ofPoint onClose(1024 - 32, 32);
    EXPECT_TRUE(box.touchDown(onClose));
    EXPECT_TRUE(box.isDragging());
    box.touchMoved(ofPoint(onClose.x, onClose.y + 10));
    box.touchMoved(onClose);
    box.touchUp(onClose);
    EXPECT_FALSE(box.isDragging());
    EXPECT_EQ(box.result, 4) << "the close button answered";
    EXPECT_FLOAT_EQ(box.getVelocity().y, -10);
}

}  // namespace
