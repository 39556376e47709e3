// The demo's episodes menu ("main_game_menu.xml" of every window shape) over the demo's games:
// the note that half of the first episode is found shows while it is so and that episode is
// still being played.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DemoImages.h"
#include "TempDir.h"
#include "app/Config.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/GameModule.h"
#include "gui/XmlDocumentCache.h"
#include "screens/EpisodeMenus.h"
#include "title/TitleRegistry.h"

namespace {

// Whether the widget and every ancestor are shown.
bool seen(const Widget* widget) {
    // Walks up to the root and stops at the first hidden widget, since a shown line inside a
    // hidden group is not on the screen. A null widget would count as seen, so the caller checks
    // the pointer first.
    for (const Widget* w = widget; w; w = w->getParent())
        if (!w->isVisible()) return false;
    return true;
}

// Runs the real flow and pages over the demo's games, with the settings file and the document root
// in a directory of the test's own.
class EpisodeMenusDemoTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerAllClasses();
        // The settings are filled and handed over to the application before the flow is
        // initialised, so the games are set up with them in place.
        std::unique_ptr<Config> config(new Config());
        config->setDefaults("1.0", "test");
        config->setWritablePath(dir.path() + "/config.txt");
        demo.app.setConfig(std::move(config));
        demo.app.setDocumentRoot(dir.path());
        flow().init(demo.app.resourcePath("tessel_zorvan.xml"));
    }
    GameFlow& flow() { return GameModule::of(demo.app).getGameFlow(); }

    // Declared before the demo and so destroyed after it: the directory object outlives the
    // application that holds paths into it.
    TempDir dir;
    DemoImages demo;
};

TEST_F(EpisodeMenusDemoTest, TheHalfwayNoteShowsOnlyWhileTheFirstEpisodeIsHalfFoundAndNotCompleted) {
    Game* first = flow().getGame("main_game_1");
    Game* second = flow().getGame("main_game_2");
    ASSERT_TRUE(first && second);
    // Opened from the front, so a row's number picks a prefix: 5 opens steam to lightning, 9 opens
    // steam to sand. The completed rows open the whole list of 17.
    const std::vector<std::string> elements = {"steam", "cloud", "rain", "storm", "lightning", "snow", "mud",
                                               "stone", "sand", "lava", "clay", "mountain", "energy", "heat",
                                               "sun", "coal", "light"};
    struct Case {
        const char* what;
        std::size_t found;  // of the list above, besides the start elements
        bool firstCompleted, secondCompleted;
        bool shown;
    };
    const Case cases[] = {
        {"just begun", 0, false, false, false},
        {"under half", 5, false, false, false},
        {"half found", 9, false, false, true},
        {"first completed", elements.size(), true, false, false},
        {"both completed", elements.size(), true, true, false},
    };
    for (const char* aspect : {"1366x768", "1024x768", "768x1366"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(aspect) + ": " + c.what);
            // The page is loaded under the same file name for each window shape, so the cached
            // documents are dropped before the aspect folder changes.
            clearXmlDocumentCache();
            demo.app.setAspectFolder(aspect);
            // Brings the first game back to its beginning, so elements opened by an earlier row do
            // not add to this one's count.
            first->reset(1);
            for (std::size_t k = 0; k < c.found; ++k) first->openElement(elements[k], 0, true);
            first->setComplete(c.firstCompleted);
            // Nothing locks the second game again, so it is already unlocked in the passes for the
            // later shapes. The expected values do not depend on that.
            if (c.firstCompleted) second->unlock();
            second->setComplete(c.secondCompleted);
            // Read only for the trace, so that a failure reports the counts the page worked from.
            const std::pair<int32_t, int32_t> progress = first->getProgress(false, false, false);
            SCOPED_TRACE(std::to_string(progress.first) + " of " + std::to_string(progress.second));
            TreeMainGame page;
            ASSERT_TRUE(page.setXmlFile("main_game_menu.xml"));
            page.prepare();
            const Widget* line = page.findChild("halfway_line", true);
            ASSERT_NE(line, nullptr);
            EXPECT_EQ(seen(line), c.shown);
            // The page lives for one row and is unloaded before it goes out of scope; the next row
            // builds a new one from the changed games.
            page.unload();
        }
    }
}

}  // namespace
