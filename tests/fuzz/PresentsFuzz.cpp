// Reads arbitrary bytes as the presents file "present.xml" through the presenter's own reader,
// then drives what the presents reach: a groups screen of a main game and of a quest is
// prepared with its presenter (one-time presents of a game are checked there), every event a
// present names is posted several times, with the stored counts starting at nothing, at one
// below a multiple and near the top of their range as the first byte says. Given goods never
// make an amount smaller.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/EventDispatcher.h"
#include "driver/FuzzQuarantine.h"
#include "driver/TitleWorld.h"
#include "game/GameFlow.h"
#include "game/Notifications.h"
#include "shop/CommodityPresenter.h"

namespace {

std::string presentsEpisode(const std::string& save, const std::string& type) {
    return "<Episode version='2'><GameType>" + type +
           "</GameType><Elements>elements.xml</Elements><Reactions type='csv'>reactions.csv</Reactions><Save>" + save +
           "</Save><Start><Element>a</Element><Element>b</Element></Start></Episode>";
}

// The games once per process: a main game and two quests.
void presentsGames(titlefuzz::World& world) {
    static bool made = false;
    if (made) return;
    made = true;
    SteamDevice& device = world.device();
    const std::string root = world.folder() + "/";
    device.writeFile(root + "elements.xml",
                     "<Elements><Element group='g'>a</Element><Element group='g'>b</Element>"
                     "<Element group='g'>c</Element></Elements>");
    device.writeFile(root + "reactions.csv", "a,b,c\n");
    device.writeFile(root + "list.xml",
                     "<Game><Package name='main_a' file='m.xml' unlocked='1'/>"
                     "<Package name='quest_q' file='q.xml' unlocked='1'/></Game>");
    device.writeFile(root + "m.xml", presentsEpisode("m_save.xml", "main"));
    device.writeFile(root + "q.xml", presentsEpisode("q_save.xml", "quest"));
    world.module().getGameFlow().init(root + "list.xml");
}

uint32_t presentsAmounts(Commodities& goods, std::vector<uint32_t>& out) {
    out.clear();
    for (const auto& entry : goods.getCommodities()) out.push_back(entry.second->getAmount());
    return uint32_t(out.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    titlefuzz::World& world = titlefuzz::world();
    world.reset();
    presentsGames(world);
    NotificationMng notifications;
    NotificationMng::setInstance(&notifications);

    const std::vector<Present> list =
        CommodityPresenter::parsePresents(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    CommodityPresenter::setPresents(list);
    const uint32_t start = data[0] % 3 == 0 ? 0u : data[0] % 3 == 1 ? 2u : UINT32_MAX - 1;
    std::set<std::string> events;
    for (const Present& present : list) {
        world.config().setUInt(present.countKey(), start);
        if (!present.event.empty() && events.size() < 8) events.insert(present.event);
    }

    GameFlow& flow = world.module().getGameFlow();
    std::vector<uint32_t> before, after;
    for (const char* game : {"main_a", "quest_q"}) {
        flow.setCurrentGame(game);
        std::unique_ptr<Widget> screen(new Widget("Groups"));
        CommodityPresenter::ensureIn(screen.get());
        presentsAmounts(world.goods(), before);
        screen->prepare();
        for (int round = 0; round < 4; ++round)
            for (const std::string& name : events) EventDispatcher::instance().post(name, nullptr);
        presentsAmounts(world.goods(), after);
        for (size_t i = 0; i < before.size(); ++i)
            if (after[i] < before[i]) std::abort();
        screen->unload();
    }

    CommodityPresenter::setPresents({});
    NotificationMng::setInstance(nullptr);
    world.dismissDialogs();
    return 0;
}
