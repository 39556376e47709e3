// The free bonuses at sizes the remote configuration may reach, each beside a plain walk of the
// same entries:
//   BM_CheckerRefresh    BonusChecker::refresh with 200 started bonuses among 2,000 settings
//                        (every started bonus parsed again, the events subscribed)
//   BM_CheckerEvent      one forced check over the 200 watched bonuses (none can be asked: the
//                        networks are not connected), as every reaction or page change runs it
//   BM_PlainKeyWalk      the anchor of both: the 2,000 settings in a plain map, the 200 keys
//                        picked by prefix, number and state
//   BM_ListRebuild       BonusScrollList::rebuild with 50 gifts in 50 slots
//   BM_PlainSlotWalk     its anchor: 50 plain records copied into 50 text pairs
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BenchCompare.h"
#include "app/Application.h"
#include "app/Config.h"
#include "game/Commodities.h"
#include "core/Event.h"
#include "ofLog.h"
#include "desktop/SteamDevice.h"
#include "title/TitleRegistry.h"
#include "shop/BonusChecker.h"
#include "shop/BonusScrollList.h"
#include "tinyxml.h"
#include "utils/XmlUtils.h"

namespace {

// The total covers both kinds of key: each bonus takes two settings, its JSON and its "_state", so
// 2 * 200 = 400 belong to bonuses and 2000 - 400 = 1600 are filler.
const int kSettings = 2000;
const int kBonuses = 200;
const int kListed = 50;

// A constant time, so whatever the application reads from this clock does not change between
// iterations or runs.
int64_t freeBonusesBenchClock() { return 1700000000; }

// The state shared by the five benchmarks. The constructor installs the application, device and
// commodities instances first, then fills the settings, and only then creates the checker and the
// widget page.
struct FreeBonusesWorld {
    FreeBonusesWorld() {
        ofSetLogLevel(OF_SILENT);
        // mkdtemp writes the generated name over the six X characters, so this has to be a
        // writable array. If it fails it returns null and /tmp itself becomes the document root.
        char folder[] = "/tmp/qz_free_bonuses_bench_XXXXXX";
        root = mkdtemp(folder) ? folder : "/tmp";
        registerAllClasses();
        app.setDocumentRoot(root);
        app.setConfig(std::unique_ptr<Config>(new Config()));
        app.setSecondsClock(&freeBonusesBenchClock);
        Application::setInstance(&app);
        Device::setInstance(&device);
        Commodities::setInstance(&registry);
        // The pack's name, "gift", is the id that the bonuses of both setting sets refer to.
        registry.loadText("<Commodities><Commodity name='mana'/>"
                          "<BonusPack name='gift'><Commodity name='mana' amount='50'/></BonusPack></Commodities>",
                          "bench");
        Config& config = *app.getConfig();
        for (int i = 0; i < kSettings - 2 * kBonuses; ++i) {
            const std::string key = "setting_" + std::to_string(i);
            plain[key] = std::to_string(i);
            config.setString(key, plain[key]);
        }
        // The bonuses must be in the settings before the first refresh below, which reads them.
        useCheckerSettings();
        checker = BonusChecker::create();
        checker->refresh();

        // the list: a container of kListed slots, the gifts in the settings of a second store
        std::string xml = "<Widget name='root'><Widget name='slots'><Image name='stub_image'/>";
        // Slots are named free0 to free49 inside the widget "slots", which the list names as its
        // container.
        for (int i = 0; i < kListed; ++i)
            xml += "<Widget name='free" + std::to_string(i) +
                   "'><Text name='price'/><Text name='desc'/><Button name='btn'/><Image name='free_icon'/>"
                   "<BonusPackWidget name='box'><Widget name='small'><Text name='mana'/></Widget></BonusPackWidget></Widget>";
        xml += "</Widget><BonusList name='list' container='slots'/></Widget>";
        TiXmlDocument document;
        parseXmlText(xml, &document);
        page.reset(createWidget("Widget"));
        page->loadXml(std::string(), document.RootElement());
        list = dynamic_cast<BonusScrollList*>(page->findChild("list", true));
        for (int i = 0; i < kListed; ++i) plainSlots.push_back(PlainSlot{"SHOP_BONUS_BTN_GIFT", "SHOP_BONUS_DESC_GIFT", 50});
    }
    // The instance pointers refer to members of this object, so they are cleared here, before
    // those members are destroyed.
    ~FreeBonusesWorld() {
        page.reset();
        BonusChecker::destroy();
        Commodities::setInstance(nullptr);
        Device::setInstance(nullptr);
        Application::setInstance(nullptr);
    }

    // The checker's settings: 200 started follow bonuses.
    void useCheckerSettings() {
        Config& config = *app.getConfig();
        // Numbering starts at 1: i = 0 writes shop_bonus_1 and shop_bonus_1_state, i = 199 writes
        // shop_bonus_200 and its state. The plain map gets the same pairs, so its walk sees what
        // the checker sees.
        for (int i = 0; i < kBonuses; ++i) {
            const std::string key = "shop_bonus_" + std::to_string(i + 1);
            const std::string json = R"({"type":"twitter","action":"checked","uri":"twitter","id":"gift"})";
            config.setString(key, json);
            config.setString(key + "_state", "check");
            plain[key] = json;
            plain[key + "_state"] = "check";
        }
    }
    // The list's settings: 50 gifts not taken yet, the other keys empty.
    void useListSettings() {
        // Only the configuration changes here. The plain map keeps its 200 started bonuses, so
        // BM_PlainKeyWalk measures the same data whether it runs before or after the list
        // benchmark.
        Config& config = *app.getConfig();
        for (int i = 0; i < kBonuses; ++i) {
            const std::string key = "shop_bonus_" + std::to_string(i + 1);
            // Keys 1 to 50 become gifts. Keys 51 to 200 are overwritten with empty text, otherwise
            // the follow bonuses would remain in them.
            config.setString(key, i < kListed ? R"({"type":"gift","action":"timed","id":"gift"})" : "");
            config.setString(key + "_state", "");
        }
    }

    struct PlainSlot {
        std::string button, description;
        int amount;
    };
    std::string root;
    Application app;
    SteamDevice device;
    Commodities registry;
    // Not owned through this pointer: BonusChecker::destroy() in the destructor ends it.
    BonusChecker* checker = nullptr;
    std::map<std::string, std::string> plain;
    std::unique_ptr<Widget> page;
    // Points into the page's widget tree, so it is valid only while page holds that tree.
    BonusScrollList* list = nullptr;
    std::vector<PlainSlot> plainSlots;
};

// Built on the first call, which each benchmark makes ahead of its timed loop, so the set-up is
// not measured. The object is never deleted, so its destructor does not run at exit.
FreeBonusesWorld& world() {
    static FreeBonusesWorld* w = new FreeBonusesWorld();
    return *w;
}

void BM_CheckerRefresh(benchmark::State& state) {
    BonusChecker* checker = world().checker;
    for (auto _ : state) checker->refresh();
    state.counters["watched"] = double(checker->entryKeys().size());
}

void BM_CheckerEvent(benchmark::State& state) {
    BonusChecker* checker = world().checker;
    Event event("event_force_check_bonus", nullptr);
    for (auto _ : state) checker->onEvent(&event);
}

void BM_PlainKeyWalk(benchmark::State& state) {
    const std::map<std::string, std::string>& plain = world().plain;
    const std::string prefix = "shop_bonus_";
    for (auto _ : state) {
        // Keyed by number, so bonus 2 comes before bonus 10; as text, "10" would sort before "2".
        std::map<unsigned long, const std::string*> started;
        // "setting_" sorts before "shop_bonus_", so lower_bound skips the 1600 filler keys and the
        // loop visits the 400 bonus keys.
        for (auto it = plain.lower_bound(prefix); it != plain.end() && it->first.compare(0, prefix.size(), prefix) == 0;
             ++it) {
            const std::string tail = it->first.substr(prefix.size());
            // For shop_bonus_7 the tail is "7" and passes; for shop_bonus_7_state it is "7_state"
            // and is skipped.
            if (tail.find_first_not_of("0123456789") != std::string::npos) continue;
            auto stateKey = plain.find(it->first + "_state");
            if (stateKey != plain.end() && stateKey->second == "check")
                started.emplace(std::strtoul(tail.c_str(), nullptr, 10), &it->second);
        }
        benchmark::DoNotOptimize(started.size());
    }
}

void BM_ListRebuild(benchmark::State& state) {
    FreeBonusesWorld& w = world();
    // The gifts have to be in the settings before the page is prepared and the list rebuilt.
    w.useListSettings();
    w.page->prepare();
    for (auto _ : state) w.list->rebuild();
    // Counted while the page is still prepared, to compare with the 50 gifts set up.
    state.counters["listed"] = double(w.list->listedKeys().size());
    w.page->unload();
    // Puts the started bonuses back, since the checker benchmarks use the same configuration.
    w.useCheckerSettings();
}

void BM_PlainSlotWalk(benchmark::State& state) {
    const std::vector<FreeBonusesWorld::PlainSlot>& slots = world().plainSlots;
    // Allocated once outside the loop, so later passes can reuse the strings' storage.
    std::vector<std::pair<std::string, std::string>> shown(slots.size());
    for (auto _ : state) {
        for (std::size_t i = 0; i < slots.size(); ++i) {
            shown[i].first = slots[i].button;
            // Gives "SHOP_BONUS_DESC_GIFT50" for each record.
            shown[i].second = slots[i].description + std::to_string(slots[i].amount);
        }
        benchmark::DoNotOptimize(shown.data());
    }
}

BENCHMARK(BM_CheckerRefresh);
BENCHMARK(BM_CheckerEvent);
BENCHMARK(BM_PlainKeyWalk);
BENCHMARK(BM_ListRebuild);
BENCHMARK(BM_PlainSlotWalk);

}  // namespace

int main(int argc, char** argv) {
    std::vector<bench::Comparison> comparisons;
    // These strings repeat the registered benchmark names, so renaming a benchmark means changing
    // them here too. Both checker cases share one anchor.
    for (const char* ours : {"BM_CheckerRefresh", "BM_CheckerEvent"}) {
        bench::Comparison c;
        // The sizes are written out as text and do not follow kBonuses and kSettings when those
        // change.
        c.label = std::string(ours) + " with 200 bonuses in 2,000 settings vs a plain map walk";
        c.ours = ours;
        c.anchor = "BM_PlainKeyWalk";
        comparisons.push_back(c);
    }
    bench::Comparison list;
    list.label = "BonusScrollList::rebuild of 50 gifts vs a plain copy of 50 records";
    list.ours = "BM_ListRebuild";
    list.anchor = "BM_PlainSlotWalk";
    comparisons.push_back(list);
    return bench::runComparisons(argc, argv, comparisons);
}
