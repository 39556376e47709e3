/*
 * Grants a bonus pack from a page's prepare step, guarded by a flag in the settings. Missing
 * properties, an excluded store or absent settings end the step before the flag is written, so a
 * later prepare can try again.
 */
#include "shop/FirstVisitBonus.h"

#include "app/Config.h"
#include "app/Device.h"
#include "game/Commodities.h"
#include "game/Commodity.h"
#include "shop/BonusChecker.h"
#include "utils/StringUtils.h"

void FirstVisitBonus::prepare() {
    const Watch self = watch();
    Widget::prepare();
    if (!self) return;
    const std::string key = getOr("cfg_id", std::string());
    const std::string packName = getOr("pack_id", std::string());
    if (key.empty() || packName.empty()) return;
    Device* device = Device::instance();
    const std::string store = device ? toLower(device->getStore()) : std::string();
    if (store.find("steam") != std::string::npos) return;
    Config* config = Commodity::config();
    if (!config || config->getBool(key)) return;
    Commodities* registry = Commodities::instance();
    BonusPack* pack = registry ? registry->getBonusPack(packName) : nullptr;
    // A pack that already carries a stat keeps it; only an empty one is labelled here.
    if (pack && pack->stat.empty()) pack->stat = "first_visit_bonus";
    // the flag first: the box may take the page down with it
    config->setBool(key, true);
    BonusChecker::showReward(nullptr, pack, getOr("desc", std::string()), nullptr);
}
