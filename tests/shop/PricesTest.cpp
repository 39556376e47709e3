// Price texts: their shape, the currency's price folder, the old price rounded up to the next
// step of the currency's table, and the form a real price is shown in.
#include "shop/Prices.h"

#include <gtest/gtest.h>

#include <memory>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "GameWorld.h"
#include "TempDir.h"
#include "app/Application.h"
#include "gui/Label.h"

namespace {

// An application on the demo data (its "price_localization" folder) and no table loaded.
class PricesTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetPriceTables();
        app.setResourceRoot(std::string(QZ_SOURCE_DIR) + "/data");
        Application::setInstance(&app);
    }
    void TearDown() override {
        Application::setInstance(nullptr);
        resetPriceTables();
    }
    // A "prices.xml" of those steps in a folder of its own, loaded for the currency key.
    void loadTable(const std::string& key, const std::vector<std::string>& steps) {
        std::string xml = "<Prices>";
        for (const std::string& step : steps) xml += "<Price>" + step + "</Price>";
        xml += "</Prices>";
        const std::string path = dir.path() + "/" + std::to_string(++tables) + "/prices.xml";
        gametest::writeFile(path, xml);
        loadPriceTable(path, key);
    }

    Application app;
    TempDir dir;
    int tables = 0;
};

TEST_F(PricesTest, TheShapeAndTheCurrencyOfPriceTexts) {
    struct Case {
        const char* text;
        const char* prefix;
        const char* suffix;
        const char* separator;
        const char* code;
    };
    const Case cases[] = {
        {"$1.99", "$", "", ".", "en"},
        {"129,00 \xD1\x80\xD1\x83\xD0\xB1.", "", " \xD1\x80\xD1\x83\xD0\xB1.", ",", "ru"},
        {"33.00\xD1\x80.", "", "\xD1\x80.", ".", "ru"},
        {"RUB 129", "RUB ", "", "", "ru"},
        {"0.99 USD", "", " USD", ".", ""},
        {"SAR 10.00", "SAR ", "", ".", "sa"},
        {"IDR 15000", "IDR ", "", "", "id"},
        {"R 20.00", "R ", "", ".", "za"},
        {"CN\xC2\xA5 6.00", "CN\xC2\xA5 ", "", ".", "zh-Hans"},
        {"\xC2\xA5" "120", "\xC2\xA5", "", "", "ja"},
        {"1,99 \xE2\x82\xAC", "", " \xE2\x82\xAC", ",", "de"},
        {"99 kr", "", " kr", "", "sv"},
        {"NT$30", "NT$", "", "", "tw"},
        {"CHF 1.00", "CHF ", "", ".", "ch"},
        // a separator followed by three digits is a thousands mark
        {"1.234", "", "", "", ""},
        {"-5", "", "", "", ""},
        {"free", "", "free", "", ""},
        {"", "", "", "", ""},
    };
    for (const Case& c : cases) {
        const PriceFormat format = parsePrice(c.text);
        EXPECT_EQ(format.prefix, c.prefix) << c.text;
        EXPECT_EQ(format.suffix, c.suffix) << c.text;
        EXPECT_EQ(format.separator, c.separator) << c.text;
        EXPECT_EQ(priceCurrencyCode(format), c.code) << c.text;
    }
}

TEST_F(PricesTest, TheCurrencyFolderComesFromThePriceLocalisation) {
    EXPECT_EQ(priceFolderForCurrency(parsePrice("$1.99")), app.resourcePath("price_localization") + "/en");
    EXPECT_EQ(priceFolderForCurrency(parsePrice("99 kr")), app.resourcePath("price_localization") + "/sv");
    // a code without a folder falls back to the default language's
    EXPECT_EQ(priceFolderForCurrency(parsePrice("SAR 10.00")), app.resourcePath("price_localization") + "/en");
    EXPECT_EQ(priceFolderForCurrency(parsePrice("0.99 USD")), "");
}

TEST_F(PricesTest, AnOldPriceIsTheNextStepOfTheCurrencyWrittenInTheSameFormat) {
    loadTable("$", {"0.99", "1.99", "2.99"});
    loadTable(" kr", {"9.00", "99.00", "129.50"});
    loadTable(" \xD1\x80.", {"33", "75", "149"});
    struct Case {
        const char* price;
        int64_t value;
        const char* expected;
    };
    const Case cases[] = {
        // strictly greater: a value on a step moves to the next one
        {"$1.99", 199, "$2.99"},
        {"$1.99", 150, "$1.99"},
        {"$1.99", 2000, "$20.00"},  // above the table: the value itself
        {"$1.99", 0, "---"},
        // no rule: the value unchanged, in the same format
        {"0.99 USD", 150, "1.50 USD"},
        // whole prices against a table with cents: 99 becomes 9900 and gains ":"
        {"99 kr", 99, "129:50 kr"},
        // prices with cents against a whole table: the cents go
        {"33,00 \xD1\x80.", 7000, "75 \xD1\x80."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatPriceValue(parsePrice(c.price), c.value), c.expected) << c.price << " " << c.value;

    PriceFormat whole = parsePrice("99 kr");
    EXPECT_EQ(priceTierAbove(whole, 99), 12950);
    EXPECT_EQ(whole.separator, ":");
}

TEST_F(PricesTest, TheDemoTablesAreFoundByCurrency) {
    EXPECT_EQ(formatPriceValue(parsePrice("$1.99"), 995), "$9.99");
    EXPECT_EQ(formatPriceValue(parsePrice("75 \xD1\x80."), 80), "99 \xD1\x80.");
    EXPECT_EQ(formatPriceValue(parsePrice("1,79 \xE2\x82\xAC"), 300), "3,59 \xE2\x82\xAC");
    EXPECT_EQ(formatPriceValue(parsePrice("R 29.99"), 5000), "R 59.99");
    EXPECT_EQ(formatPriceValue(parsePrice("49 kr"), 50), "69 kr");
    EXPECT_EQ(priceTables().count("$"), 1u);
}

TEST_F(PricesTest, EveryGroupOfThousandsIsSplitOff) {
    struct Case {
        int64_t value;
        const char* price;
        const char* expected;
    };
    const Case cases[] = {
        {1234567, "99", "1,234,567"},
        {1234567, "99 \xD1\x80.", "1 234 567 \xD1\x80."},
        {123456789, "$1.99", "$1,234,567.89"},
        {1000, "$1", "$1,000"},
        {999, "$1", "$999"},
        {5, "$1.99", "$0.05"},
    };
    for (const Case& c : cases) EXPECT_EQ(formatPrice(c.value, parsePrice(c.price)), c.expected) << c.value;
}

TEST_F(PricesTest, TheShownFormOfARealPrice) {
    struct Case {
        const char* text;
        const char* shown;
    };
    const Case cases[] = {
        {"$99.00", "$99"},
        {"$99.001", "$99.001"},
        {"$1.99", "$1.99"},
        {"129,00 \xD1\x80\xD1\x83\xD0\xB1.", "129 p."},
        {"RUB 129", "129p."},
        {" 75,00 RUB ", "75p."},
        {"0.99 USD", "0.99 USD"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(displayPrice(c.text), c.shown) << c.text;

    Label label;
    setPriceLabel(&label, "$5.00");
    EXPECT_EQ(label.getText(), "$5");
    EXPECT_FALSE(label.isLocalized());
    setPriceLabel(nullptr, "$5.00");
}

// Lists from the data: steps that are no number (or no finite one) are skipped, and a file far
// larger than a price list is not read at all.
TEST_F(PricesTest, BadPriceListsLeaveTheCurrencyWithoutATable) {
    loadTable("A", {"1.99", "abc", "1e400", "", "2.5.0", "3.99"});
    ASSERT_EQ(priceTables().count("A"), 1u);
    const PriceTable table = priceTables()["A"];
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table.begin()->second, "1.99");
    EXPECT_EQ(table.rbegin()->second, "3.99");

    loadTable("B", {"none", "-1"});
    EXPECT_EQ(priceTables().count("B"), 0u);

    const std::string huge = dir.path() + "/huge/prices.xml";
    gametest::writeFile(huge, "<Prices><Price>1.99</Price>" + std::string(2u << 20, ' ') + "</Prices>");
    loadPriceTable(huge, "C");
    EXPECT_EQ(priceTables().count("C"), 0u);
    loadPriceTable(dir.path() + "/missing/prices.xml", "D");
    EXPECT_EQ(priceTables().count("D"), 0u);
}

// Prices may be formatted off the main thread while the tables are loaded on first use.
TEST_F(PricesTest, PricesAreFormattedFromSeveralThreadsAtOnce) {
    std::vector<std::thread> threads;
    std::vector<std::string> results(8);
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([i, &results] { results[i] = formatPriceValue(parsePrice(i % 2 ? "$1.99" : "99 kr"), 199); });
    for (std::thread& t : threads) t.join();
    for (int i = 0; i < 8; ++i) EXPECT_EQ(results[i], i % 2 ? "$2.99" : "249 kr") << i;
}

}  // namespace

// Values a price step cannot be taken of (a hundredfold would not fit 64 bits) stay as they are,
// in either direction, and are still written.
TEST(PriceStepBounds, HugeValuesAreLeftAsTheyAre) {
    for (const int64_t value : {INT64_MAX, INT64_MIN, (int64_t(1) << 50) + 1}) {
        PriceFormat format = parsePrice("$1.99");
        EXPECT_EQ(priceTierAbove(format, value), value) << value;
        EXPECT_FALSE(formatPriceValue(parsePrice("$1.99"), value).empty()) << value;
    }
}
