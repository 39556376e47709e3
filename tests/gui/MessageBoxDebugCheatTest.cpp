// The developer cheat list (developer builds only): the keys taken at construction, values
// read at every drawing with secrets masked, and scrolling by drag with inertia.
#ifdef QZ_DEVELOPER
#include "gui/MessageBoxDebugCheat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "app/Application.h"
#include "app/Config.h"
#include "graphics/ScreenScale.h"

namespace {

class DebugCheatTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved = ScreenScale::instance();
        ScreenScale::instance().logicalWidth = 1024;
        ScreenScale::instance().logicalHeight = 768;
        app.reset(new Application());
        Application::setInstance(app.get());
        std::unique_ptr<Config> store(new Config());
        store->setString("music", "1");
        store->setString("server_password", "hunter2");
        store->setString("api_token", "abc");
        config = store.get();
        app->setConfig(std::move(store));
    }
    void TearDown() override {
        Application::setInstance(nullptr);
        app.reset();
        ScreenScale::instance() = saved;
    }
    ScreenScale saved;
    std::unique_ptr<Application> app;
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

}  // namespace
#endif
