/*
 * Ties a label's text to a game's unlock price: the layout supplies the game and the format key,
 * and each prepare asks the price anew and replaces the text.
 */
#include "screens/UnlockPriceLabel.h"

#include <cstdint>
#include <string>

#include <tinyxml.h>

#include "app/Localization.h"
#include "game/UnlockGameWidget.h"
#include "utils/SafeFormat.h"
#include "utils/XmlUtils.h"

void UnlockPriceLabel::loadXml(const std::string& basePath, TiXmlElement* element) {
    Label::loadXml(basePath, element);
    if (!element) return;
    game_ = getXmlAttribute(element, "game", std::string());
    formatKey_ = getXmlAttribute(element, "text", std::string());
}

void UnlockPriceLabel::prepare() {
    const Watch self = watch();
    Label::prepare();
    // The liveness token is tested first because the base prepare may delete this label, after
    // which no field may be read.
    if (!self || game_.empty() || formatKey_.empty()) return;
    setText(false, priceText(formatKey_, UnlockGameWidget::getUnlockPrice(game_)));
}

std::string UnlockPriceLabel::priceText(const std::string& formatKey, uint32_t price) {
    // (prices are far below the largest int; a larger one is shown as the largest)
    const int count = price > 2000000000u ? 2000000000 : static_cast<int>(price);
    // Only the choice of form uses the capped count; the price itself is passed on uncapped.
    return safeFormat(pluralLocalizedString(count, formatKey), {static_cast<unsigned>(price)});
}
