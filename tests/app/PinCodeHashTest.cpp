// The stored form of the kids-mode PIN: salted, one-way, checked without the digits in the
// clear; plain numbers of older settings still match and are taken over.
#include "app/PinCodeHash.h"

#include <gtest/gtest.h>

#include <string>

#include "app/Config.h"

TEST(PinCodeHash, AHashMatchesItsPinOnlyAndTwoHashesOfOnePinDiffer) {
    const std::string first = pincode::hashPin(1234);
    const std::string second = pincode::hashPin(1234);
    EXPECT_TRUE(pincode::isHashed(first));
    EXPECT_NE(first, second) << "each has its own salt";
    EXPECT_TRUE(pincode::matches(first, 1234));
    EXPECT_TRUE(pincode::matches(second, 1234));
    // The near misses: 234 lacks the first digit, 1235 is one off, 4321 is reversed, and -1 and
    // 10000 lie just outside the four-digit range.
    for (int other : {0, 1, 234, 1235, 4321, 9999, -1, 10000}) EXPECT_FALSE(pincode::matches(first, other)) << other;
    EXPECT_EQ(first.find("1234"), std::string::npos);
    // a fixed salt gives a fixed text: the form is stable across releases
    const std::string salt(16, '\x01');
    EXPECT_EQ(pincode::hashPinWithSalt(1, salt), pincode::hashPinWithSalt(1, salt));
    // 38 characters are "pin1$" (5), the 16 salt bytes as two hex digits each (32) and the closing
    // "$"; the digest after them is not pinned here.
    EXPECT_EQ(pincode::hashPinWithSalt(1, salt).substr(0, 38), "pin1$01010101010101010101010101010101$");
}

TEST(PinCodeHash, StoredTextsThatMatchNothingOrAPlainNumber) {
    // Plain texts compare by value, so "0001" matches 1, but a fifth digit or a leading space
    // refuses the whole text: "12345" is not cut down to 2345.
    const struct {
        const char* stored;
        int pin;
        bool match;
    } cases[] = {
        {"1", 1, true},      {"0001", 1, true},   {"4321", 4321, true}, {"4321", 1234, false},
        {"-1", 0, false},    {"", 0, false},      {"abc", 0, false},    {"12345", 2345, false},
        {" 12", 12, false},  {"pin1$zz", 0, false},
    };
    for (const auto& c : cases) EXPECT_EQ(pincode::matches(c.stored, c.pin), c.match) << c.stored;
    std::string broken = pincode::hashPin(7);
    // Index 10 falls in the salt's hex digits (5 to 36), and 'x' is no hex digit, so the text is
    // damaged whatever salt was drawn.
    broken[10] = 'x';
    EXPECT_FALSE(pincode::matches(broken, 7));
}

TEST(PinCodeHash, APlainPinInTheSettingsIsRewrittenHashedAndMinusOneStays) {
    Config config;
    config.setString("options_pin_code", "4321");
    EXPECT_TRUE(pincode::hasPin(config));
    EXPECT_TRUE(pincode::upgradeStoredPin(config));
    EXPECT_TRUE(pincode::isHashed(config.getString("options_pin_code")));
    EXPECT_TRUE(pincode::matches(config.getString("options_pin_code"), 4321));
    // False means nothing was rewritten; hashing the hash again would lock out 4321.
    EXPECT_FALSE(pincode::upgradeStoredPin(config)) << "already hashed";

    config.setInt("options_pin_code", -1);
    EXPECT_FALSE(pincode::hasPin(config));
    EXPECT_FALSE(pincode::upgradeStoredPin(config));
    EXPECT_EQ(config.getInt("options_pin_code"), -1) << "start-up and the server reset still read it";
}
