// The price on the button that opens a locked game: the offer's own price (the settings' keys
// in their order, fifty without one), in the count's form of the language, made again at
// every prepare; a plain text without a game or a key.
#include "screens/UnlockPriceLabel.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>

#include "MenuWorld.h"
#include "TempDir.h"
#include "app/Config.h"
#include "app/Localization.h"
#include "utils/XmlUtils.h"

namespace {

// Both tests run in the menu world with the flow started, and read their texts from a folder of
// their own, so the wording they expect stands here and not in the game's data.
class UnlockPriceLabelTest : public menutest::MenuWorldTest {
protected:
    void SetUp() override {
        setUpMenus();
        startFlow();
        texts.write("EN/interface.xml", "<Localization><String name='PRICE'>for %s mana</String></Localization>");
        // Russian has a second form beside the plain key: the cases below expect 1PRICE for 21 and
        // 101, and PRICE for 60 and for 11, which ends in 1 too.
        texts.write("RU/interface.xml",
                    "<Localization><String name='PRICE'>za %s many</String>"
                    "<String name='1PRICE'>za %s manu</String></Localization>");
        strings.reset(new Localization(texts.path(), "EN"));
        Localization::setInstance(strings.get());
    }
    void TearDown() override {
        // The singleton points at the object that strings owns, so it is cleared before that
        // object goes. The other way round it would dangle while the menus are torn down.
        Localization::setInstance(nullptr);
        strings.reset();
        tearDownMenus();
    }
    void speak(const std::string& code) {
        utf8::CharacterSet characters;
        strings->setLanguage(code, characters);
    }
    // The label of the layout text, prepared as its page is.
    std::unique_ptr<UnlockPriceLabel> made(const std::string& xml) {
        // The document dies when this method returns, yet a test prepares the label again later,
        // so the label must not lean on the XML node after loadXml.
        TiXmlDocument document;
        EXPECT_TRUE(parseXmlText(xml, &document));
        std::unique_ptr<UnlockPriceLabel> label(new UnlockPriceLabel());
        label->loadXml("page.xml", document.RootElement());
        label->prepare();
        return label;
    }

    TempDir texts;
    std::unique_ptr<Localization> strings;
};

TEST_F(UnlockPriceLabelTest, TheButtonShowsThePriceTheOfferAsks) {
    // A row sets one price key at most, so it shows that the key counts by itself, not which key
    // wins over another. A price of "0" counts as none and gives fifty, and an unknown game gets
    // fifty even though the default key says 90.
    const struct {
        const char* language;
        const char* game;
        const char* key;        // a price setting, or none
        const char* value;
        const char* shown;
    } cases[] = {
        {"EN", "quest_a", "price_unlock_game_quest_a", "75", "for 75 mana"},
        {"EN", "quest_a", "price_unlock_quest", "60", "for 60 mana"},
        {"EN", "quest_a", "price_unlock_def", "90", "for 90 mana"},
        {"EN", "quest_a", nullptr, nullptr, "for 50 mana"},
        {"EN", "quest_a", "price_unlock_quest", "0", "for 50 mana"},
        {"EN", "no_such_game", "price_unlock_def", "90", "for 50 mana"},
        {"RU", "quest_a", "price_unlock_quest", "60", "za 60 many"},
        {"RU", "quest_a", "price_unlock_quest", "21", "za 21 manu"},
        {"RU", "quest_a", "price_unlock_quest", "11", "za 11 many"},
        {"RU", "puzzle_p", "price_unlock_def", "101", "za 101 manu"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.game + " " + (c.key ? c.key : "(no price)"));
        // A fresh Config drops the key of the row before. Without it the row that sets no price
        // would still find the 90 and not show fifty.
        app.setConfig(std::unique_ptr<Config>(new Config()));
        if (c.key) app.getConfig()->setString(c.key, c.value);
        speak(c.language);
        std::unique_ptr<UnlockPriceLabel> label =
            made(std::string("<UnlockPriceText game='") + c.game + "' text='PRICE' width='300' height='36'/>");
        EXPECT_EQ(label->getText(), c.shown);
        // The text is already translated and filled in, so it must not be marked as a key to look
        // up.
        EXPECT_FALSE(label->isLocalized());
    }
}

TEST_F(UnlockPriceLabelTest, ANewPriceShowsAtTheNextPrepareAndWithoutAGameTheTextIsPlain) {
    speak("EN");
    app.getConfig()->setString("price_unlock_quest", "60");
    std::unique_ptr<UnlockPriceLabel> label = made("<UnlockPriceText game='quest_a' text='PRICE' width='300' height='36'/>");
    EXPECT_EQ(label->getText(), "for 60 mana");
    app.getConfig()->setString("price_unlock_quest", "80");
    // The same label is prepared again, without a new loadXml: the price is read at prepare, not
    // kept from loading.
    label->prepare();
    EXPECT_EQ(label->getText(), "for 80 mana");

    // Without a game the key itself stays as the text and keeps its localized mark.
    std::unique_ptr<UnlockPriceLabel> plain = made("<UnlockPriceText text='PRICE' width='300' height='36'/>");
    EXPECT_EQ(plain->getText(), "PRICE");
    EXPECT_TRUE(plain->isLocalized());
}

}  // namespace
