// Reads arbitrary bytes as the wheel of fortune's table, the setting "fortune_wheel_slots",
// through the wheel page's own preparation (its layout read from a file, as the game opens
// it); the first byte picks the stored progress the table meets (cycle size, counters, jackpot
// stars, an unfinished spin). Then the page is played: free and paid spins through its
// buttons, frames, spins run to their end, a second preparation that gives the stored spin,
// and the way back that pays a jackpot.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "driver/FuzzQuarantine.h"
#include "driver/TitleWorld.h"
#include "gui/JButton.h"
#include "shop/MessageBoxFortune.h"

namespace {

const char* const kFortuneNames[] = {"mana", "gray", "dotted", "hint1", "hint2", "hint3",
                                     "disable_repetitions", "_JACKPOT_", "_CHEST_", "_SPIN_"};

// The page's layout as the game's has it, without pictures.
std::string fortuneLayout() {
    std::string xml = "<Layout width='1366' height='768'><Widget name='wheel_table' width='460' height='460'>";
    for (int s = 0; s < 8; ++s) {
        xml += "<Widget name='slot_" + std::to_string(s) + "' width='460' height='460'>";
        for (const char* name : kFortuneNames) {
            xml += std::string("<Widget name='") + name + "' width='460' height='460' visible='0'>";
            xml += "<Widget name='icon'><AnimController name='win_anim' autoPlay='0'><ActionChain>"
                   "<EfxScaleXY to_x='1.6' to_y='1.6' duration='0.25'/></ActionChain></AnimController></Widget>";
            xml += "<Text name='txt' width='120' height='40'/></Widget>";
        }
        xml += "</Widget>";
    }
    xml += "</Widget><Widget name='wheel_arrow' width='40' height='56'/><Widget name='stars'>";
    for (int i = 1; i <= 3; ++i)
        xml += "<Widget name='star" + std::to_string(i) +
               "'><Widget name='star_full' visible='0'/><Widget name='star_empty'/></Widget>";
    xml += "</Widget>";
    for (int i = 1; i <= 3; ++i) xml += "<Widget name='price_" + std::to_string(i) + "'><Text name='txt'/></Widget>";
    xml += "<Button name='spin' width='300' height='72' visible='0'><Text name='price'/></Button>"
           "<Button name='spin_free' width='300' height='72' visible='0'/>"
           "<Button name='spin_disabled' width='300' height='72' visible='0'/>"
           "<Text name='countdown' width='560' height='36' text='Free spin in %s'/>"
           "<RectWidget name='blink_flash' color='00FFFFFF'><AnimController handler='blink' autoPlay='0'>"
           "<ActionChain><EfxColor from='a0ffffff' to='00ffffff' duration='0.6'/></ActionChain></AnimController>"
           "</RectWidget></Layout>";
    return xml;
}

void fortuneClick(MessageBoxFortune& page, const char* name) {
    if (JButton* button = dynamic_cast<JButton*>(page.findChild(name, true))) page.buttonClicked(button);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    titlefuzz::World& world = titlefuzz::world();
    static const bool layoutWritten =
        world.device().writeFile(world.app().aspectPath("fortune.xml"), fortuneLayout());
    (void)layoutWritten;
    world.reset();
    Config& config = world.config();
    const std::string table(reinterpret_cast<const char*>(data + 1), size - 1);
    config.setString("fortune_wheel_slots", table);
    const uint8_t progress = data[0];
    if (progress & 1) {
        // progress stored for this very table: no new cycle starts
        config.setString("fortune_wheel_slots_last_save", table);
        config.setUInt("fortune_spin_count", progress & 2 ? 0xFFFFFFFFu : 7u);
        config.setUInt("fortune_jackpot_stars", (progress >> 2) & 7);
        config.setString("fortune_save_counter", progress & 32 ? R"({"mana_30":{"counter":2147483647},)"
                                                                 R"("gray_12":{"counter":-2147483648},)"
                                                                 R"("_JACKPOT__0":{"counter":2147483647}})"
                                                               : R"({"mana_30":{"counter":1}})");
    }
    config.setUInt("fortune_spin_size", progress & 64 ? 0u : 8u);
    if (progress & 128) config.setString(MessageBoxFortune::kPendingWinKey, "mana_30");
    config.setUInt("fortune_spin_price", 10);
    if (Commodity* mana = world.goods().get("mana")) mana->add(1000, false);

    std::unique_ptr<MessageBoxFortune> page(new MessageBoxFortune());
    page->setFrame(ofRectangle(0, 0, 1366, 768));
    page->setXmlFile("fortune.xml");
    page->prepare();
    page->activate();
    double frame = 16.67;
    for (int round = 0; round < 4; ++round) {
        fortuneClick(*page, round % 2 ? "spin" : "spin_free");
        for (int i = 0; i < 3; ++i) page->update(frame);
        page->stepSpin(1e9);
        page->stepSpin(1e9);
        world.dismissDialogs();
    }
    // a spin the page did not get to finish is given at the next preparation
    fortuneClick(*page, "spin_free");
    page->update(frame);
    page->unload();
    page->prepare();
    page->update(frame);
    page->handleCommand("back", {});
    page->unload();
    page.reset();
    world.dismissDialogs();
    return 0;
}
