/*
 * Reads a game's name and two switches in loadXml, finds the label in prepare and lets refresh
 * turn the game's counts into visibility and a text such as "33%".
 */
#include "screens/GameProgressWidget.h"

#include <utility>

#include "game/Game.h"
#include "gui/Label.h"
#include "screens/MenuSupport.h"
#include "utils/XmlUtils.h"

namespace {

// Only the exact texts "1", "true" and "yes" switch a flag on; "TRUE" reads as off even where the
// fallback is true.
bool progressFlag(const TiXmlElement* element, const char* name, bool fallback) {
    const std::string text = getXmlAttribute(element, name, fallback ? "1" : "0");
    return text == "1" || text == "true" || text == "yes";
}

}  // namespace

void GameProgressWidget::loadXml(const std::string& basePath, TiXmlElement* element) {
    Widget::loadXml(basePath, element);
    if (!element) return;
    gameName_ = getXmlAttribute(element, "game", std::string());
    hide_ = progressFlag(element, "hide", true);
    includeClosedButDiscovered_ = progressFlag(element, "includeClosedButDiscovered", false);
}

void GameProgressWidget::prepare() {
    const Watch self = watch();
    Widget::prepare();
    if (!self) return;
    label_ = dynamic_cast<Label*>(findChild("value", true));
    refresh();
}

int GameProgressWidget::percentage(int64_t opened, int64_t total) {
    // whole numbers: a completed game shows 100 %, whatever its total
    if (total <= 0 || opened <= 0) return 0;
    // Multiplying before dividing keeps the fraction: 1 of 3 gives 100 / 3 = 33, and 199 of 200
    // gives 99, so 100 needs opened to reach total.
    return static_cast<int>(opened * 100 / total);
}

void GameProgressWidget::refresh() {
    // looked up each time: the game flow may have made its games again since
    Game* game = menus::findGame(gameName_);
    Label* label = label_;
    if (!game || !label) return;
    const bool locked = !menus::isUnlocked(*game);
    // A locked game hides the widget even when hide_ is off.
    setVisible(!((game->isCompleted() && hide_) || locked));
    const std::pair<int32_t, int32_t> progress = game->getProgress(false, false, includeClosedButDiscovered_);
    label->setText(false, std::to_string(percentage(progress.first, progress.second)) + "%");
}
