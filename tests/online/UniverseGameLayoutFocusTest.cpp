// The catalogue's page goes back when the player returns after leaving the program while it
// was shown; another page stays.
#include <gtest/gtest.h>

#include <string>

#include "ScreenWorld.h"
#include "online/UniverseScreens.h"

namespace {

class UniverseGameLayoutFocusTest : public screentest::ScreenWorld {
protected:
    void SetUp() override {
        setUpWorld({{"Start", {"Layout", "<Layout/>"}},
                    {"Universe", {"UniverseGameLayout", "<Layout><Widget name='platforms_1col'/></Layout>"}}});
        show("Start");
    }
};

TEST_F(UniverseGameLayoutFocusTest, LeavingWhileThePageIsShownGoesBackOnReturn) {
    show("Universe");
    ASSERT_EQ(app.getCurrentLayoutName(), "Universe");
    app.onFocusLost();
    frames(3);
    EXPECT_EQ(app.getCurrentLayoutName(), "Universe") << "nothing happens while the player is away";
    app.onFocusGained();
    frames(5);
    EXPECT_EQ(app.getCurrentLayoutName(), "Start");

    // a page that asks for nothing stays
    app.onFocusLost();
    app.onFocusGained();
    frames(5);
    EXPECT_EQ(app.getCurrentLayoutName(), "Start");
}

}  // namespace
