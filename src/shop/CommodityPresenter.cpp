/*
 * Turns a process-wide list of present records into commodity gifts. Preparing the widget
 * subscribes it to the events the list names and tries the presents bound to a game; each later
 * event hands the matching records to checkPresent. That method compares the current game's type,
 * moves a counter in the settings, adds to the commodity and may queue a notification. The list
 * sits in one lazily filled holder, and since a gift can cause it to be replaced, records are
 * copied before checkPresent gets them.
 */
#include "shop/CommodityPresenter.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "app/Application.h"
#include "app/Config.h"
#include "core/Event.h"
#include "core/EventDispatcher.h"
#include "game/Commodities.h"
#include "game/Commodity.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/Notifications.h"
#include "ofLog.h"
#include "tinyxml.h"
#include "utils/ResourceAccess.h"
#include "utils/SafeFormat.h"
#include "utils/XmlUtils.h"

namespace {

// A null pointer means the list has not been read yet, while an empty vector means it was tried
// and gave nothing. That difference lets presents() go to the file only once, even when reading
// fails.
std::unique_ptr<std::vector<Present>>& presentList() {
    static std::unique_ptr<std::vector<Present>> list;
    return list;
}

std::string presentText(const TiXmlElement* parent, const char* name) {
    const TiXmlElement* child = parent->FirstChildElement(name);
    const char* text = child ? child->GetText() : nullptr;
    return text ? std::string(text) : std::string();
}

int presentNumber(const TiXmlElement* parent, const char* name, int fallback) {
    const std::string text = presentText(parent, name);
    if (text.empty()) return fallback;
    char* end = nullptr;
    // Parsing stops at the first character that is no digit, so "12x" gives 12 and "x" gives the
    // fallback. A number too large for long comes back as long's limit, and the clamp below then
    // brings it into a range that the cast to int can hold.
    const long value = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str()) return fallback;
    if (value > 1000000000L) return 1000000000;
    if (value < -1000000000L) return -1000000000;
    return static_cast<int>(value);
}

}  // namespace

// Presents with the same rewards and the same gameID share one count, so two event presents for
// one commodity advance each other.
std::string Present::countKey() const {
    if (!gameID.empty()) return safeFormat("reward_commodity_%s_for_game_%s", {rewards, gameID});
    return safeFormat("reward_commodity_%s", {rewards});
}

CommodityPresenter::CommodityPresenter() : Widget("CommodityPresenter") {}

CommodityPresenter::~CommodityPresenter() { stopListening(); }

void CommodityPresenter::ensureIn(Widget* screen) {
    // The search is recursive because a second presenter anywhere in the screen would hear the
    // same events and advance the counts twice.
    if (!screen || screen->findChild("CommodityPresenter", true)) return;
    CommodityPresenter* presenter = new CommodityPresenter();
    presenter->setOwned(true);
    screen->addChild(presenter, 0, true);
}

std::vector<Present> CommodityPresenter::parsePresents(const std::string& text) {
    std::vector<Present> list;
    TiXmlDocument document;
    if (text.empty() || !parseXmlText(text, &document)) return list;
    const TiXmlElement* root = document.RootElement();
    if (!root) return list;
    for (const TiXmlElement* e = root->FirstChildElement("present"); e && list.size() < kMaxPresents;
         e = e->NextSiblingElement("present")) {
        Present present;
        present.infoID = presentText(e, "infoID");
        present.enabled = presentNumber(e, "enabled", 1);
        present.gameType = presentText(e, "gameType");
        present.format = presentText(e, "format");
        present.icon = presentText(e, "icon");
        present.name = presentText(e, "name");
        present.title = presentText(e, "title");
        present.quantity = presentNumber(e, "quantity", 0);
        present.rewards = presentText(e, "rewards");
        present.openedNumber = presentNumber(e, "openedNumber", 0);
        present.event = presentText(e, "event");
        present.gameID = presentText(e, "gameID");
        list.push_back(present);
    }
    return list;
}

const std::vector<Present>& CommodityPresenter::presents() {
    std::unique_ptr<std::vector<Present>>& list = presentList();
    if (!list) {
        std::string text;
        Application* app = Application::instance();
        if (app && resource_access::readFile(app->resourcePath("present.xml"), text))
            list.reset(new std::vector<Present>(parsePresents(text)));
        else
            list.reset(new std::vector<Present>());
    }
    return *list;
}

// The old vector is destroyed here, so a reference obtained from presents() earlier must not be
// used after this call.
void CommodityPresenter::setPresents(const std::vector<Present>& list) {
    presentList().reset(new std::vector<Present>(list));
}

void CommodityPresenter::prepare() {
    // Widget::prepare and a given present can run code that destroys this widget; once the watch
    // turns false, no member may be touched.
    const Watch self = watch();
    Widget::prepare();
    if (!self) return;
    // a copy: giving a present may run code that replaces the list
    const std::vector<Present> list = presents();
    for (const Present& present : list) {
        if (present.enabled != 0 && !present.event.empty()) EventDispatcher::instance().addListener(present.event, this);
        if (!present.gameID.empty()) {
            checkPresent(present);
            if (!self) return;
        }
    }
}

void CommodityPresenter::unload() {
    stopListening();
    Widget::unload();
}

bool CommodityPresenter::onEvent(Event* event) {
    if (!event) return false;
    // by index, re-reading the list: giving a present may run code that replaces it
    for (std::size_t i = 0; i < presents().size(); ++i) {
        const Present& present = presents()[i];
        if (present.enabled == 0 || present.event != event->name()) continue;
        const Present given = present;
        checkPresent(given);
    }
    return false;
}

void CommodityPresenter::checkPresent(const Present& present) {
    GameFlow* flow = GameFlow::instance();
    Game* game = flow ? flow->getCurrentGame() : nullptr;
    if (!game || game->getType() != present.gameType) return;
    Config* config = Commodity::config();
    if (!config) return;
    Commodities* registry = Commodities::instance();
    Commodity* commodity = registry ? registry->get(present.rewards) : nullptr;
    const std::string key = present.countKey();
    uint32_t count = config->getUInt(key);
    bool given = false;
    if (!present.gameID.empty()) {
        // A stored count other than 0 means the one-time present was already given. Leaving here
        // writes nothing, so a present whose commodity is not registered, or whose game is not the
        // current one, can still be given at a later prepare.
        if (count != 0 || present.quantity == 0 || !commodity || flow->getGame(present.gameID) != game) return;
        if (present.quantity > 0) commodity->add(static_cast<uint32_t>(present.quantity), false);
        given = true;
        count = 1;
    } else {
        // The count stops at the top of its width, since wrapping to 0 would lose the progress.
        if (count < UINT32_MAX) ++count;
        if (present.openedNumber > 0 && count >= static_cast<uint32_t>(present.openedNumber) && commodity &&
            present.quantity != 0) {
            // With openedNumber 3, quantity 5 and a stored count of 7, this event makes the count
            // 8: times is 2, 10 units are added and the remainder 2 is kept towards the next
            // present.
            const uint32_t times = count / static_cast<uint32_t>(present.openedNumber);
            // a stored count far beyond the step gives many presents at once: their sum stays at the
            // top of the stored width instead of wrapping to a small amount
            const uint64_t total = static_cast<uint64_t>(present.quantity) * times;
            if (present.quantity > 0) commodity->add(static_cast<uint32_t>(std::min<uint64_t>(total, UINT32_MAX)), false);
            given = true;
            count %= static_cast<uint32_t>(present.openedNumber);
        }
    }
    // Event presents get here even when nothing was given, because the count itself is the
    // progress that the next event builds on.
    config->setUInt(key, count);
    if (given && !present.format.empty() && !present.name.empty() && !present.title.empty() &&
        !present.icon.empty()) {
        if (NotificationMng* notifications = NotificationMng::instance())
            notifications->add(new NotificationInfo3(present.format, present.icon, present.title, present.name));
    }
}
