// Prices and paid-out amounts read from the settings: which keys hold a price, what reads as
// one, and what the reader answers for a value that is none.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "TempDir.h"
#include "app/Config.h"
#include "app/ConfigPrice.h"
#include "ofLogFile.h"

namespace {
// The log's lines written while the object lives.
class LogLines {
public:
    LogLines() : previous_(ofGetLogFile()) { ofSetLogFile(dir_.file("log.txt")); }
    ~LogLines() { ofSetLogFile(previous_); }
    std::string text() const {
        std::ifstream in(dir_.file("log.txt"));
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    int count(const std::string& what) const {
        const std::string all = text();
        int n = 0;
        for (std::size_t at = all.find(what); at != std::string::npos; at = all.find(what, at + 1)) ++n;
        return n;
    }

private:
    TempDir dir_;
    std::string previous_;
};
}  // namespace

TEST(ConfigPrice, OnlyAWholeNumberAboveZeroInDigitsAloneIsAPrice) {
    struct Case {
        const char* value;
        uint32_t price;   // what readPrice answers for price_shop_hint1 (built in: 150)
        uint32_t amount;  // what readAmount answers for initgame_params_new_group_reward (built in: 0)
    };
    const Case cases[] = {
        {"7", 7, 7},
        {"4294967295", 4294967295u, 4294967295u},
        {"0", 150, 0},
        {"abc", 150, 0},
        {"1e3", 150, 0},
        {"-5", 150, 0},  // the plain unsigned reader takes it for 4294967291
        {" 5", 150, 0},
        {"5 ", 150, 0},
        {"+5", 150, 0},
        {"4294967296", 150, 0},
        {"99999999999999999999", 150, 0},
        {"", 150, 0},
        {"1.5", 150, 0},
        {"0x10", 150, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.value + "\"");
        Config config;
        // a default may hold what no stored value can (blanks at either end)
        config.setDefaultString("price_shop_hint1", c.value);
        config.setDefaultString("initgame_params_new_group_reward", c.value);
        EXPECT_EQ(readPrice(config, "price_shop_hint1"), c.price);
        EXPECT_EQ(readAmount(config, "initgame_params_new_group_reward"), c.amount);
        EXPECT_EQ(isPriceText(c.value), c.price != 150);
    }
}

// A key with no built-in price answers the caller's fallback for a value that is none.
TEST(ConfigPrice, AKeyWithoutABuiltInPriceFallsBackToTheCallersPrice) {
    Config config;
    config.setString("price_unlock_game_x", "0");
    EXPECT_EQ(builtInPrice("price_unlock_game_x"), 0u);
    EXPECT_EQ(readPrice(config, "price_unlock_game_x", 50), 50u);
    EXPECT_EQ(readPrice(config, "price_unlock_game_x"), 0u);
    config.setString("price_unlock_game_x", "40");
    EXPECT_EQ(readPrice(config, "price_unlock_game_x", 50), 40u);
}

TEST(ConfigPrice, PriceKeysAreThePriceNamedKeysWithANumberForTheirBuiltInValue) {
    struct Case {
        const char* key;
        bool price;
    };
    const Case cases[] = {
        {"price_shop_hint1", true},
        {"price_shop_undo", true},
        {"price_ghost_elem", true},
        {"fortune_spin_price", true},
        {"price_unlock_game_bejoined", true},  // no built-in value
        {"price_boss_attack", false},          // a JSON text
        {"price_shop_discounts", false},       // a JSON text
        {"price_shop_discounts_announced", false},  // a switch
        {"hint_count", false},
        {"_price", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(isPriceKey(c.key), c.price);
    }
}

// A share of goods and a price with a discount are truncated as the shop shows them, but goods
// that have a price are never free however small the share or large the discount.
TEST(ConfigPrice, ASharedOrDiscountedPriceIsNeverZeroForGoodsThatHaveAPrice) {
    struct ShareCase {
        uint32_t price;
        float share;
        uint32_t expected;
    };
    const ShareCase shares[] = {
        {200, 1.0f, 200}, {200, 0.5f, 100}, {150, 0.33f, 49}, {50, 0.01f, 1}, {1, 0.2f, 1},
        {200, 0.0f, 0},   {0, 0.5f, 0},     {200, -1.0f, 0}, {4294967295u, 1.0f, 4294967295u},
    };
    for (const ShareCase& c : shares) EXPECT_EQ(priceOfShare(c.price, c.share), c.expected) << c.price << " x " << c.share;
    struct ChangeCase {
        uint32_t price;
        double percent;
        uint32_t expected;
    };
    const ChangeCase changes[] = {
        {150, -30, 105}, {150, -10.7, 133}, {150, 0, 150},   {150, 20, 180}, {150, -100, 1},
        {150, -250, 1},  {3, -99.9, 1},     {0, -30, 0},     {4294967295u, 50, 4294967295u},
    };
    for (const ChangeCase& c : changes)
        EXPECT_EQ(priceWithChange(c.price, c.percent), c.expected) << c.price << " " << c.percent;
}

// The settings' refused prices are named in the log at the start, each once, and a page that
// reads one afterwards (at each of its visits) logs nothing more; a key given another refused
// value later is logged again, and one given a good value and then a refused one too. (Values
// no other test gives these keys: what was logged last is remembered for the whole program.)
TEST(ConfigPrice, RefusedPricesAreLoggedOnceFromTheStartNotAtEachRead) {
    Config config;
    config.setDefaults("1.0", "game");
    Config::parse("price_shop_hint1 abc-once\nfortune_spin_price 00\nprice_unlock_quest 60\n"
                  "price_unlock_game_qz_test -5\nrpg_boost_recharge_time xyz\n",
                  config, true);
    LogLines log;
    logRefusedPrices(config);
    EXPECT_EQ(log.count("price price_shop_hint1 refused: \"abc-once\""), 1) << log.text();
    EXPECT_EQ(log.count("price fortune_spin_price refused: \"00\""), 1) << log.text();
    EXPECT_EQ(log.count("price price_unlock_game_qz_test refused: \"-5\" is not a whole number above 0; its default"),
              1)
        << log.text();
    EXPECT_EQ(log.count("price_unlock_quest"), 0) << "a good price is not named";
    EXPECT_EQ(log.count("rpg_boost_recharge_time"), 0) << "a key that holds no price is not named";
    EXPECT_EQ(log.count(" refused: "), 3) << log.text();

    for (int visit = 0; visit < 3; ++visit) EXPECT_EQ(readPrice(config, "price_shop_hint1"), 150u);
    EXPECT_EQ(log.count(" refused: "), 3) << "reads of a price named at the start log nothing more:\n" << log.text();

    config.setString("price_shop_hint1", "2e3-once");
    readPrice(config, "price_shop_hint1");
    readPrice(config, "price_shop_hint1");
    EXPECT_EQ(log.count("price price_shop_hint1 refused: \"2e3-once\""), 1) << log.text();

    config.setString("fortune_spin_price", "25");
    EXPECT_EQ(readPrice(config, "fortune_spin_price"), 25u);
    config.setString("fortune_spin_price", "00");
    readPrice(config, "fortune_spin_price");
    EXPECT_EQ(log.count("price fortune_spin_price refused: \"00\""), 2) << log.text();
}
