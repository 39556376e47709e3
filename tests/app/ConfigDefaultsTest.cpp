/*
 * Checks the table of built-in settings and how a Config layers it with settings files. The rows
 * are read straight from the table for key uniqueness and JSON syntax, and through setDefaults for
 * the values a caller gets back. The file tests call setDefaults first, then set the paths, then
 * load, so that file values meet defaults already in place. Two sorts of default are told apart:
 * stored rows, which are written out by a save, and plain ones, which answer reads but stay out of
 * the file. No test shares a Config or a folder with another.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "TempDir.h"
#include "app/Config.h"
#include "app/ConfigDefaults.h"
#include "utils/json/JsonDocument.h"

namespace {

// The search resumes one character after each hit, not after the whole match, so overlapping
// occurrences count too.
std::size_t countOf(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t pos = text.find(part); pos != std::string::npos; pos = text.find(part, pos + 1))
        ++n;
    return n;
}

// Counts line ends, so a last line without a newline would not be counted.
std::size_t countLines(const std::string& text) { return countOf(text, "\n"); }

}  // namespace

TEST(ConfigDefaults, EveryKeyOnceAndVersionFirst) {
    const ConfigDefaultRow* rows = configDefaultRows();
    ASSERT_GT(configDefaultRowCount(), 0u);
    EXPECT_STREQ(rows[0].key, "version");
    std::set<std::string> keys;
    // insert reports false in its second member when the key is already in the set, which names
    // the repeated key in the failure.
    for (std::size_t i = 0; i < configDefaultRowCount(); ++i)
        EXPECT_TRUE(keys.insert(rows[i].key).second) << "twice: " << rows[i].key;
}

TEST(ConfigDefaults, EachKindOfRowReadsBackAsItsKind) {
    Config config;
    config.setDefaults("3.1.60", "TesselHalvern");
    // the version row takes the device's text, a number row its number, a pair row both halves
    EXPECT_EQ(config.getString("version"), "3.1.60");
    EXPECT_EQ(config.getUInt("initgame_params_mana"), 1000u);
    EXPECT_EQ(config.getIntPair("promo_universe_showtime"), std::make_pair(30, 40));
    EXPECT_TRUE(config.getBool("options_sound"));
    EXPECT_FALSE(config.getBool("tutorial_complete"));
    // the random row stays within 5 + (10 * r) / 32768
    uint32_t voice = config.getUInt("voice_no_count");
    // With r from 0 to 32767 the integer division gives 0 to 9 (327670 / 32768 = 9), hence 5 to
    // 14.
    EXPECT_GE(voice, 5u);
    EXPECT_LE(voice, 14u);
    // the kids-mode PIN has no built-in value: the shipped read-only settings file holds it
    EXPECT_FALSE(config.hasKey("options_pin_code"));
    // The uneven runs of blanks are part of the value and must come back unchanged.
    EXPECT_EQ(config.getString("chest_bonuses"),
              "mana 45 20  hint1 25 1   mana 15 30   mana 10 50    hint2 5 1");
    EXPECT_EQ(config.getString("shop_bonus_0"),
              R"({"class" = "bonus_install", "reward" : 100, "type" : "custom", "action" : )"
              R"("checked", "timeout": 0, "text": "100"})");
    EXPECT_EQ(config.getString("price_boss_attack"), R"({ "currency" : "gold", "value" : 80})");
    EXPECT_EQ(config.getString("social_net_ad_mediabrix"), R"({"active":false, "amount":0, "temp":0})");
    EXPECT_EQ(config.getString("inapp8"),
              R"({"id":"mana_unlimited_sale", "what":"mana_unlimited", "consumable":false})");
    // An empty default still counts as a present key; getString alone would not show that.
    EXPECT_TRUE(config.hasKey("shop_bonus_6"));
    EXPECT_EQ(config.getString("shop_bonus_6"), "");

    std::string slots = config.getString("fortune_wheel_slots");
    // The quote and brace in the pattern keep the jackpot's "mana1" to "mana3" out of the count.
    EXPECT_EQ(countOf(slots, R"("mana":{)"), 4u);  // repeated member names kept
    // Position 0 means that the text begins with this slot, so the order is checked as well.
    EXPECT_EQ(slots.find(R"({"mana":{"quantity":30, "appear_prob":100, "choose_prob":2500})"), 0u);
    EXPECT_NE(slots.find(R"("_JACKPOT_":{"appear_prob":100, "choose_prob":500, "mana1":120, "mana2":800, "mana3":4800})"),
              std::string::npos);

    EXPECT_TRUE(config.hasKey("social_net_cloud_sas_TesselHalvernDebugSaves"));
    EXPECT_TRUE(config.hasKey("social_net_cloud_sas_TesselHalvernFacebookSaves"));
}

TEST(ConfigDefaults, FileValueWinsAndDefaultReturns) {
    TempDir dir;
    dir.write("config.txt", "options_sound 0\n");
    Config config;
    config.setDefaults("1.0", "TesselHalvern");
    config.setWritablePath(dir.file("config.txt"));
    config.load();
    EXPECT_FALSE(config.getBool("options_sound"));

    // Emptying the file takes the override away, so the reload must drop the 0 read earlier and
    // not keep it.
    dir.write("config.txt", "");
    config.reload();
    EXPECT_TRUE(config.getBool("options_sound"));
    EXPECT_EQ(config.getString("version"), "1.0");  // defaults written again on reload
}

TEST(ConfigDefaults, NewStoreWritesItsStoredRowsAtTheFirstSave) {
    TempDir dir;
    dir.write("data/config.txt", "shipped_override 1\n");
    Config config;
    config.setDefaults("3.1.60", "TesselHalvern");
    EXPECT_TRUE(config.isDirty());  // the stored rows were new
    config.setResourcePath(dir.file("data/config.txt"));
    config.setWritablePath(dir.file("config.txt"));
    config.load();
    // Loading clears the dirty mark although the stored rows are in no file yet; they wait for the
    // next change that causes a save.
    EXPECT_FALSE(config.isDirty());

    config.setUInt("session_num", 1);
    ASSERT_TRUE(config.isDirty());
    ASSERT_TRUE(config.save());
    std::string saved = dir.read("config.txt");
    // 20 + 1 leaves no room for an extra session_num line, so setting it replaces the value of a
    // stored row.
    EXPECT_EQ(countLines(saved), 21u);  // 20 stored rows and the resource file's line
    // Each expected text ends in a newline, so a longer value such as "session_num 17" does not
    // pass for "session_num 1".
    for (const char* line :
         {"version 3.1.60\n", "session_num 1\n", "missionRewardTokens 1\n", "steam_inapp_enable 0\n",
          "canFeedback 1\n", "art_hint2_timeout 120\n", "shipped_override 1\n",
          "chest_first_time_bonus mana 100\n",
          "chest_bonuses mana 45 20  hint1 25 1   mana 15 30   mana 10 50    hint2 5 1\n"})
        EXPECT_NE(saved.find(line), std::string::npos) << line;
    EXPECT_EQ(saved.find("options_sound"), std::string::npos);  // plain defaults stay out
}

TEST(ConfigDefaults, StoredRowsDoNotOverrideTheWritableFile) {
    TempDir dir;
    dir.write("config.txt", "session_num 17\nversion 3.0.0\n");
    Config config;
    // The defaults come before the load, and the older version text in the file still wins over
    // the one passed here.
    config.setDefaults("3.1.60", "TesselHalvern");
    config.setWritablePath(dir.file("config.txt"));
    config.load();
    EXPECT_EQ(config.getUInt("session_num"), 17u);
    EXPECT_EQ(config.getString("version"), "3.0.0");
}

TEST(ConfigDefaults, JsonTextsParseWithTheGamesReader) {
    Config config;
    config.setDefaults("1.0", "TesselHalvern");
    int checked = 0;
    for (std::size_t i = 0; i < configDefaultRowCount(); ++i) {
        const ConfigDefaultRow& row = configDefaultRows()[i];
        std::string value = row.value;
        // Only values that open like an object or an array are parsed; numbers and plain texts are
        // passed over.
        if (value.empty() || (value[0] != '{' && value[0] != '[')) continue;
        if (std::string(row.key) == "config_when_suggest_rate_and_review") continue;  // a list
        JsonDocument doc(value);
        EXPECT_EQ(doc.getErrorPosition(), nullptr) << row.key << ": " << value;
        ++checked;
    }
    // The total of 45 keeps the loop from passing by skipping rows; adding or removing a JSON
    // default means changing this sum.
    EXPECT_EQ(checked, 16 + 12 + 13 + 1 + 3);

    JsonDocument bonus(config.getString("shop_bonus_0"));  // "=" in place of ":"
    EXPECT_EQ(bonus.getMember("class").asString(), "bonus_install");
    EXPECT_EQ(bonus.getMember("reward").asInt(), 100);

    JsonDocument product(config.getString("inappStarterKit"));
    EXPECT_EQ(product.getMember("what").asString(), "starterKit");
    EXPECT_EQ(product.getMember("bonus").asString(), "starterKitBonus");
    EXPECT_TRUE(JsonDocument(config.getString("inapp1")).getMember("consumable").isAbsent());
    // The fallback is true, so only a member that is really there and false passes.
    EXPECT_FALSE(JsonDocument(config.getString("inapp7")).getMember("consumable").asBoolOr(true));

    // The wheel's members repeat their names; the reader walks all 13 in order.
    JsonDocument slots(config.getString("fortune_wheel_slots"));
    std::vector<std::string> names;
    std::vector<int> quantities;
    // Walks the siblings because a lookup by name cannot tell the four "mana" slots apart.
    for (JsonValue slot = slots.getRoot().firstChild(); !slot.isAbsent(); slot = slot.nextSibling()) {
        names.push_back(slot.getName());
        // -1 marks a slot without a quantity, as for "disable_repetitions" and "_JACKPOT_" in the
        // list below.
        quantities.push_back(slot.getMember("quantity").asIntOr(-1));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"mana", "mana", "mana", "mana", "dotted", "gray",
                                               "disable_repetitions", "hint1", "hint2", "hint3",
                                               "_JACKPOT_", "_CHEST_", "_SPIN_"}));
    EXPECT_EQ(quantities, (std::vector<int>{30, 100, 1000, 10000, 12, 12, -1, 5, 5, 5, -1, -1, -1}));
    EXPECT_EQ(slots.getMember("_JACKPOT_").getMember("mana3").asInt(), 4800);
    EXPECT_EQ(slots.getMember("_CHEST_").getMember("bonus_pack").asString(), "action_pack3");
}
