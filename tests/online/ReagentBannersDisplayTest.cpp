// The featured banner and the catalogue's page, end to end: the program started as the README
// says, with a recording browser (QZ_BROWSER) and settings that let the main menu's universe
// button come at once with the catalogue's promotion; real X clicks on the banner (its link is
// opened and the player's banner list keeps the tap), on the universe button (the page of the
// six-button game in two columns) and on a platform button (its link is opened).
// gtest first: Xlib defines macros (None, Bool) that clash with gtest's names
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "GameClock.h"
#include "ChildProcess.h"
#include "ReagentFolder.h"
#include "ReagentSession.h"
#include "ScopedEnvironment.h"
#include "TempDir.h"
#include "WidgetTree.h"

namespace {


std::string bannersReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Whether the file comes to hold the text within 15 s.
bool bannersFileHolds(const std::string& path, const std::string& text) {
    GameDeadline end(std::chrono::seconds(15));
    while (!end.passed()) {
        if (bannersReadFile(path).find(text) != std::string::npos) return true;
        waitGameMs(100);
    }
    return false;
}

TEST(ReagentBanners, TheBannerAndTheCataloguePageOpenTheirLinks) {
    ReagentFolder folder("1");
    ASSERT_TRUE(folder.ok);
    // the browser records each address it is given
    const std::string opened = folder.dir.file("opened.txt");
    const std::string browser = folder.dir.file("record_browser.sh");
    {
        std::ofstream script(browser);
        script << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << opened << "'\n";
    }
    chmod(browser.c_str(), 0755);
    ScopedEnvironment recording("QZ_BROWSER", browser);
    // the universe button comes after a second and offers only the catalogue's game
    std::filesystem::create_directories(folder.dir.file("temp/default"));
    runCommand("printf 'promo_universe_timeout 1 1\\npromo_universe_showtime 600 600\\n"
               "promo_universe_end_time_promo_credits 4000000000\\npromo_universe_end_time_promo_players 4000000000\\n"
               "promo_universe_end_time_promo_options 4000000000\\n' | base64 -w0 > '" +
               folder.dir.file("temp/default/config.txt") + "'");

    ReagentSession run(folder, "banners");
    ASSERT_TRUE(run.open());

    // the featured banner slides in; a click opens its link and the list keeps the tap
    ASSERT_TRUE(run.clickWhenShown("MainMenu", "image", "featured")) << run.log();
    EXPECT_TRUE(bannersFileHolds(opened, "https://games.reagent-game.example/tesselzorvan")) << bannersReadFile(opened);
    EXPECT_TRUE(bannersFileHolds(folder.dir.file("temp/default/feature.xml"), "id=\"feature_1\""));
    const std::string list = bannersReadFile(folder.dir.file("temp/default/feature.xml"));
    EXPECT_EQ(list.find("click=\"0\" />\n<banner url=\"https://games.reagent-game.example/tesselbrixt\""),
              std::string::npos);
    EXPECT_NE(list.find("id=\"feature_1\" target=\"tesselzorvan\" reward=\"0\" click=\"1"), std::string::npos) << list;

    // the universe button leads to the page of the six-button game, in two columns
    ASSERT_TRUE(run.clickUntilPage("MainMenu", "promo_universe", "", "UniverseGameLayout")) << run.log();
    WidgetTree page;
    ASSERT_GE(run.waitSteady(page, "UniverseGameLayout", "bpl1", "platforms_2col"), 0) << run.log();
    const int oneColumn = page.find("platforms_1col");
    EXPECT_TRUE(oneColumn < 0 || !page.nodes[static_cast<size_t>(oneColumn)].seen());
    ASSERT_TRUE(run.clickWhenShown("UniverseGameLayout", "bpl1", "platforms_2col")) << run.log();
    EXPECT_TRUE(bannersFileHolds(opened, "https://games.reagent-game.example/tesselbrixt/brixt_site"))
        << bannersReadFile(opened);
}

}  // namespace
