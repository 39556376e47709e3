// Reads arbitrary bytes as the mini game's equipment data: the text before the first NUL byte
// is the "shopItems" list of the data base (a JSON array), the rest the "inventory" element
// of a save. The inventory is built from that catalogue and reads the element; then every
// item is bought, worn in its group's slot, unlocked and seen, the bonuses and the best gold
// attack item are asked for, a shop card shows each record, and the inventory is written,
// parsed back and read by a fresh one: what was worn and the new-states must come back.
#include <tinyxml.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/Application.h"
#include "driver/FuzzFiles.h"
#include "ofLog.h"
#include "rpg/RPGDatabase.h"
#include "rpg/RPGGame.h"
#include "rpg/RPGInventory.h"
#include "rpg/RPGPlayerLogic.h"
#include "rpg/RPGShopItem.h"
#include "rpg/RpgRegistry.h"
#include "utils/XmlUtils.h"

namespace {

struct RpgInventoryFuzzSetup {
    RpgInventoryFuzzSetup() {
        ofSetLogLevel(OF_SILENT);
        registerRpgClasses();
        folder = fuzzfiles::makeScratchFolder("qz_rpg_inventory_fuzz");
        std::filesystem::create_directories(folder + "/rpg");
        app.setResourceRoot(folder);
        app.setDocumentRoot(folder);
        Application::setInstance(&app);
    }
    ~RpgInventoryFuzzSetup() {
        rpg::RPGGame::resetForTests();
        Application::setInstance(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::string folder;
    Application app;
};

// The data base holding the catalogue text as the info of "shopItems", and starter items.
void rpgInventoryFuzzDatabase(const std::string& path, const std::string& catalogue) {
    TiXmlDocument document;
    TiXmlElement* root = addXmlChild("Database", &document);
    TiXmlElement* objects = addXmlChild("Objects", root);
    TiXmlElement* shop = addXmlChild("RPGObjectInfo", objects);
    shop->SetAttribute("id", "shopItems");
    addXmlText("{\"info\": {\"shopItems\": " + catalogue + "}}", addXmlChild("Info", shop));
    TiXmlElement* dressed = addXmlChild("RPGObjectInfo", objects);
    dressed->SetAttribute("id", "dressed");
    addXmlText(R"({"info": {"sword": "a", "shield": "b", "helmet": "c", "armor": "d"}})", addXmlChild("Info", dressed));
    document.SaveFile(path.c_str());
}

std::map<std::string, int> rpgInventoryFuzzStates(const rpg::RPGInventory& inventory) {
    std::map<std::string, int> states;
    for (const rpg::RPGInventoryItem* item : inventory.getItems()) states[item->getId()] = item->newState;
    return states;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static RpgInventoryFuzzSetup setup;
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\0');
    const std::string catalogue = input.substr(0, split);
    const std::string save = split == std::string::npos ? std::string() : input.substr(split + 1);

    const std::string path = setup.folder + "/rpg/database.xml";
    rpgInventoryFuzzDatabase(path, catalogue);
    rpg::RPGDatabase::instance().load(path);
    rpg::RPGGame::resetForTests();
    rpg::RPGGame& game = rpg::RPGGame::instance();
    rpg::RPGInventory& inventory = game.inventory;

    TiXmlDocument element;
    if (parseXmlText(save, &element) && element.RootElement()) inventory.deserialize(element.RootElement());

    for (rpg::RPGInventoryItem* item : inventory.getItems()) {
        inventory.markBought(item->getId());
        inventory.dress(item->getGroup(), item->getId());
        inventory.hasNewItemsInGroup(item->getGroup());
        item->getParamValue(2, 0.0);
        item->getAttach();
    }
    game.getHeroLogic().getLevel().setValue(3);
    inventory.unlockItems();
    for (rpg::RPGInventoryItem* item : inventory.getItems()) {
        inventory.markGroupSeen(item->getGroup());
        if (item->getId().size() % 3 == 0) item->newState = 1;
    }
    inventory.hasNewItems();
    inventory.bestGoldAttackItem();
    for (int param = -1; param < 5; ++param) inventory.sumParamBonus(param, 0.0);
    game.isImmortal();
    game.getXpMultiplier();
    std::size_t cards = 0;
    for (rpg::RPGInventoryItem* item : inventory.getItems()) {
        if (++cards > 16) break;
        rpg::RPGShopItem card;
        card.setItem(item->toJsonText());
        card.refreshState();
    }

    // what was written reads back the same
    TiXmlElement written("inventory");
    inventory.serialize(&written);
    const std::string text = printXmlDocument(written);
    const std::map<std::string, std::string> dressed = inventory.getDressedSlots();
    const std::map<std::string, int> states = rpgInventoryFuzzStates(inventory);
    TiXmlDocument reread;
    if (!parseXmlText(text, &reread) || !reread.RootElement()) __builtin_trap();
    rpg::RPGGame::resetForTests();
    rpg::RPGInventory& fresh = rpg::RPGGame::instance().inventory;
    fresh.deserialize(reread.RootElement());
    for (const auto& slot : dressed)
        if (fresh.getDressed(slot.first, "\x01") != slot.second && !slot.second.empty()) __builtin_trap();
    if (rpgInventoryFuzzStates(fresh) != states) __builtin_trap();
    rpg::RPGGame::resetForTests();
    return 0;
}
