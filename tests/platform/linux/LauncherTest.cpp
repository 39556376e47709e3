/*
 * Checks which addresses a launcher agrees to open. Web addresses pass in upper or lower case and
 * mailto passes too; other schemes, plain paths, options, an address with nothing after the scheme
 * and one with a blank, tab or line break are refused.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/linux/Launcher.h"

TEST(Launcher, AllowsOnlyWebAndMailAddresses) {
    const struct {
        const char* address;
        bool allowed;
    } cases[] = {
        {"https://vantrel.example/games/#all", true},
        {"http://vantrel.example", true},
        {"HTTPS://VANTREL.EXAMPLE", true},
        {"mailto:support@vantrel.example?subject=Hi", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"JavaScript:alert(1)", false},
        {"ftp://vantrel.example", false},
        {"vantrel.example", false},
        {"/usr/bin/xterm", false},
        {"--help", false},
        {"https://", false},
        {"https://a b", false},
        {"https://a\nb", false},
        {"https://a\tb", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Launcher::isAllowedAddress(c.address), c.allowed) << c.address;
}

// The recording launcher applies the filter as well: a refused address gives false and leaves no
// entry.
TEST(Launcher, RecordsOnlyAllowedAddresses) {
    RecordingLauncher launcher;
    EXPECT_FALSE(launcher.open("file:///etc/passwd"));
    EXPECT_FALSE(launcher.open("javascript:alert(1)"));
    EXPECT_TRUE(launcher.open("https://vantrel.example"));
    EXPECT_EQ(launcher.addresses(), std::vector<std::string>{"https://vantrel.example"});
}
