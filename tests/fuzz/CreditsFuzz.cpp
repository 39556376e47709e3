// Reads arbitrary bytes as the credits list "credits/credits.xml" of the resource folder
// through the credits page's own preparation (its conditions asked of the settings, its stage
// files below the aspect folder, which the input may name anywhere); then the page is played:
// frames long enough to end each reaction and stage, taps that skip the credit shown, a second
// preparation without an unload, and the page's unload and deletion.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "driver/FuzzQuarantine.h"
#include "driver/TitleWorld.h"
#include "screens/LayoutCredits.h"

namespace {

void creditsFiles(titlefuzz::World& world) {
    static bool written = false;
    if (written) return;
    written = true;
    SteamDevice& device = world.device();
    Application& app = world.app();
    std::error_code ignored;
    std::filesystem::create_directories(app.resourcePath("credits"), ignored);
    std::filesystem::create_directories(app.aspectPath("credits"), ignored);
    device.writeFile(app.aspectPath("credits_page.xml"),
                     "<Layout><Widget name='stage' x='383' y='140' width='600' height='300'>"
                     "<Widget name='field' x='100' y='40' width='400' height='220'/></Widget>"
                     "<Button name='feedback_please' width='400' height='70'/>"
                     "<Widget name='game_banners' width='400' height='60'/>"
                     "<Text name='product_id' width='1366' height='24' text=''/></Layout>");
    device.writeFile(app.aspectPath("credits/elements.xml"),
                     "<Elements><Element group='credits'>water</Element><Element group='credits'>fire</Element>"
                     "<Element group='credits'>earth</Element></Elements>");
    device.writeFile(app.aspectPath("credits/stage_team.xml"),
                     "<Widget><Text name='stage_title' width='600' height='50' text='CREDITS_TEAM'/>"
                     "<Text name='name1' width='560' height='40'/><Text name='name2' width='560' height='40'/></Widget>");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    titlefuzz::World& world = titlefuzz::world();
    creditsFiles(world);
    world.reset();
    world.config().setString("credits_show_testers", "1");
    world.device().writeFile(world.app().resourcePath("credits/credits.xml"),
                             std::string(reinterpret_cast<const char*>(data), size));

    std::unique_ptr<LayoutCredits> page(new LayoutCredits());
    const Watch alive = page->watch();
    page->setFrame(ofRectangle(0, 0, 1366, 768));
    page->setXmlFile("credits_page.xml");
    page->prepare();
    page->activate();
    for (int frame = 0; frame < 12 && alive; ++frame) {
        double elapsed = frame % 3 == 2 ? 5001 : 1001;
        page->update(elapsed);
        if (frame % 4 == 3) {
            const ofPoint centre(683, 290);
            if (page->touchDown(centre)) page->touchUp(centre);
        }
    }
    page->prepare();
    double elapsed = 6000;
    page->update(elapsed);
    page->deactivate();
    page->unload();
    page.reset();
    world.dismissDialogs();
    return 0;
}
