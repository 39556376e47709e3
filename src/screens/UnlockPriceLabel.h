#pragma once
// The price of opening a locked game, on the button that offers it (factory name
// "UnlockPriceText"): a "Text" whose key is a format with one conversion, filled with the price
// the offer will ask (UnlockGameWidget::getUnlockPrice of the game), so that the player sees
// it before pressing. The key's count-dependent form is taken for the price
// (pluralLocalizedString: "1<key>" for a price ending in 1 where the language has one). The
// text is made at every prepare: a price the settings change shows the next time the page is
// shown.
//
//   <UnlockPriceText name="unlock_hint" game="quest_lost" text="MENU_UNLOCK_PRICE" font=.../>
//
// Without a game or a key it is a plain "Text".
#include <cstdint>
#include <string>

#include "gui/Label.h"

class UnlockPriceLabel : public Label {
public:
    void loadXml(const std::string& basePath, TiXmlElement* element) override;
    void prepare() override;

    const std::string& getGame() const { return game_; }
    const std::string& getFormatKey() const { return formatKey_; }
    // The text for a price: the key's form for it with the price filled in.
    static std::string priceText(const std::string& formatKey, uint32_t price);

private:
    std::string game_;
    std::string formatKey_;
};
