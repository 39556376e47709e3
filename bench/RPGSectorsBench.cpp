// The mini game's generated world: a sector filling itself with 20, 50, 100 and 400 objects
// (each placement tests every placed object and goes into the world's z-sorted children), and
// the enemy layer's frame with 10, 100 and 1,000 objects walking through its zone. Prints the
// time per fill and per frame.
#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Application.h"
#include "ofLog.h"
#include "rpg/RPGDatabase.h"
#include "rpg/RPGEnemyLayer.h"
#include "rpg/RPGEntityLogic.h"
#include "rpg/RPGGame.h"
#include "rpg/RPGGenerateLayer.h"
#include "rpg/RPGObject.h"
#include "rpg/RPGObjectInfo.h"
#include "rpg/RPGPlayerLogic.h"
#include "rpg/RPGSector.h"
#include "rpg/RPGWorld.h"
#include "rpg/RpgRegistry.h"
#include "base/Random.h"

namespace {

const char* const kSectorsBenchDatabase = R"(<Database><Objects>
<RPGObjectInfo id='bench_stone' class='RPGStaticObj' group='8'><Body>0, 0, 10, 10</Body></RPGObjectInfo>
<RPGObjectInfo id='bench_goblin' class='RPGStaticObj' group='2'><Body>-12, -64, 24, 64</Body><Center>0, 0</Center></RPGObjectInfo>
</Objects><Set><Set id='bench_stones'><Object id='bench_stone'/></Set></Set></Database>)";

void sectorsBenchSetUp() {
    static bool done = [] {
        ofSetLogLevel(OF_SILENT);
        registerRpgClasses();
        static Application app;
        app.setResourceRoot(std::string(QZ_SOURCE_DIR) + "/data");
        Application::setInstance(&app);
        TiXmlDocument document;
        document.Parse(kSectorsBenchDatabase);
        rpg::RPGDatabase::instance().read(document.RootElement());
        return true;
    }();
    (void)done;
}

void BM_SectorFill(benchmark::State& state) {
    sectorsBenchSetUp();
    qzSrand(1);
    const double count = static_cast<double>(state.range(0));
    rpg::RPGWorld world;
    rpg::RPGGenerateLayer layer;
    layer.setWorld(&world);
    rpg::RPGObjectSet* stones = rpg::RPGDatabase::instance().getObjectSet("bench_stones");
    // a 2000 x 1000 sector: each stone covers 100, so this share asks for `count` of them
    // (a hair less, so that rounding does not ask for one more)
    const float share = static_cast<float>((count - 0.5) * 100.0 / 2000000.0 * 100.0);
    std::size_t placed = 0;
    for (auto _ : state) {
        auto* sector = new rpg::RPGSector(ofRectangle(0, 0, 2000, 1000), &layer);
        sector->setup(stones, nullptr, share, 0);
        placed = sector->getPlaced().size();
        state.PauseTiming();
        delete sector;
        world.removeMarkedChildren();
        state.ResumeTiming();
    }
    state.counters["placed"] = static_cast<double>(placed);
}
BENCHMARK(BM_SectorFill)->Arg(20)->Arg(50)->Arg(100)->Arg(400)->Unit(benchmark::kMicrosecond);

void BM_EnemyLayerFrame(benchmark::State& state) {
    sectorsBenchSetUp();
    const int count = static_cast<int>(state.range(0));
    rpg::RPGPlayerLogic& hero = rpg::RPGGame::instance().getHeroLogic();
    // a crawl, so that millions of frames keep the objects inside the zone
    hero.setSpeeds(0.001f, 0.002f);
    hero.setDirection(-1);
    hero.changeState(rpg::RPGEntityLogic::kMoving);
    TiXmlDocument document;
    document.Parse("<RPGEnemyLayer id='enemies' zone='-100000 540 200000 100' z='600'/>");
    rpg::RPGEnemyLayer layer;
    layer.load(document.RootElement());
    layer.deserialize(document.RootElement());
    // the objects spread along the zone; a save read brings them in
    TiXmlElement saved("layer");
    saved.SetAttribute("delay", "1000000");
    for (int i = 0; i < count; ++i) {
        TiXmlElement enemy("enemy");
        enemy.SetAttribute("id", "bench_goblin");
        TiXmlElement pos("pos");
        pos.InsertEndChild(TiXmlText((std::to_string(i * 50) + ", 540").c_str()));
        enemy.InsertEndChild(pos);
        saved.InsertEndChild(enemy);
    }
    layer.deserialize(&saved);
    for (auto _ : state) layer.update(16);
    state.counters["objects"] = static_cast<double>(layer.getObjects().size());
    for (rpg::RPGObject* object : std::vector<rpg::RPGObject*>(layer.getObjects())) delete object;
}
BENCHMARK(BM_EnemyLayerFrame)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
