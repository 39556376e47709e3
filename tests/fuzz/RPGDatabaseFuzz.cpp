// Reads arbitrary bytes as the mini game's data base (its physics document beside it), then
// drives what the data can reach: every prototype becomes a graphic world object whose bodies
// are built for every graph entry, whose animations and the shop items' attachments are
// played and set, objects meet each other, and every set is drawn from with level and group
// filters, in level order and in the enemies-bosses sequence. Entries must stay sorted by
// level and every choice must come from its set.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/Application.h"
#include "ofLog.h"
#include "rpg/RPGDatabase.h"
#include "rpg/RPGGame.h"
#include "rpg/RPGStaticObj.h"
#include "rpg/RpgRegistry.h"
#include "base/Random.h"
#include "driver/FuzzFiles.h"

namespace {

struct RpgFuzzFolder {
    RpgFuzzFolder() {
        ofSetLogLevel(OF_SILENT);
        registerRpgClasses();
        std::string pattern = fuzzfiles::scratchPattern("qz_rpg_fuzz");
        if (mkdtemp(&pattern[0])) path = pattern;
        mkdir((path + "/rpg").c_str(), 0700);
        if (FILE* f = std::fopen((path + "/rpg/physics.json").c_str(), "wb")) {
            std::fputs(R"({"rock": {"origin": {"x": 30, "y": 38}, "body": {"x": 4, "y": 8, "w": 52, "h": 30}}})", f);
            std::fclose(f);
        }
        app.setResourceRoot(path);
        Application::setInstance(&app);
    }
    ~RpgFuzzFolder() {
        Application::setInstance(nullptr);
        for (const char* name : {"/rpg/physics.json", "/rpg/database.xml"}) std::remove((path + name).c_str());
        rmdir((path + "/rpg").c_str());
        rmdir(path.c_str());
    }
    std::string path;
    Application app;
};

bool inSet(const rpg::RPGObjectSet& set, const rpg::RPGObjectInfo* prototype) {
    for (const rpg::RPGObjectSet::Entry& e : set.entries)
        if (e.prototype == prototype) return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static RpgFuzzFolder folder;
    const std::string file = folder.path + "/rpg/database.xml";
    if (FILE* f = std::fopen(file.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    qzSrand(1);
    rpg::RPGObject::resetIdsForTests();
    rpg::RPGDatabase db;
    db.load(file);

    Widget world;
    std::vector<rpg::RPGStaticObj*> objects;
    const JsonValue shopItems = db.getShopItems();
    for (const auto& slot : db.getObjects()) {
        rpg::RPGObjectInfo* prototype = slot.second.get();
        rpg::RPGStaticObj* object = new rpg::RPGStaticObj();
        object->setOwned(true);
        object->setInfo(prototype);
        world.addChild(object, 0, true);
        object->prepare();
        const JsonValue graph = prototype->getGraph();
        for (JsonValue entry = graph.firstChild(); !entry.isAbsent(); entry = entry.nextSibling())
            rpg::RPGGraphObject::buildBody(entry.getName(), object);
        const JsonValue ani = prototype->getInfo().getMember("ani");
        for (JsonValue entry = ani.firstChild(); !entry.isAbsent(); entry = entry.nextSibling())
            rpg::RPGGraphObject::playAnimation(object, entry.getName());
        for (JsonValue item = shopItems.firstChild(); !item.isAbsent(); item = item.nextSibling())
            rpg::RPGGraphObject::setAttachments(item.getMember("attach"), object);
        rpg::RPGGraphObject::hideShadow(object);
        objects.push_back(object);
    }
    for (std::size_t i = 0; i < objects.size() && i < 64; ++i)
        for (std::size_t j = 0; j < objects.size() && j < 64; ++j) rpg::RPGObject::testMeet(objects[i], objects[j]);
    double ms = 16;
    world.update(ms);

    for (const auto& slot : db.getSets()) {
        rpg::RPGObjectSet& set = *slot.second;
        for (std::size_t i = 1; i < set.entries.size(); ++i)
            if (set.entries[i - 1].prototype->level > set.entries[i].prototype->level) __builtin_trap();
        for (unsigned level : {0u, 3u, 0xFFFFFFFFu}) {
            rpg::RPGObjectSet::FilterList filters{new rpg::RPGObjectSet::LevelFilter(level),
                                                  new rpg::RPGObjectSet::GroupFilter(level & 7)};
            const rpg::RPGObjectInfo* chosen = set.getRandom(filters);
            if (chosen && !inSet(set, chosen)) __builtin_trap();
            rpg::RPGObjectSet::deleteFilters(filters);
        }
        for (std::size_t i = 0; i <= set.entries.size(); ++i) set.next();
    }
    for (int i = 0; i < 8; ++i)
        if (rpg::RPGObjectSet* set = db.getSequenceSet()) set->next();
    db.getRandomSet();
    db.getRandomEnemy(2);
    world.removeAllChildren();
    return 0;
}
