/*
 * Checks the texts and numbers that linuxsys gives about the machine: hardware addresses, new
 * GUIDs and version numbers, the last both from fixed texts and from the running system.
 */
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "platform/linux/SystemInfo.h"

TEST(SystemInfo, FormatsHardwareAddressesInUpperCase) {
    linuxsys::HardwareAddress a = {0x00, 0x1a, 0x2B, 0xc3, 0xff, 0x09};
    EXPECT_EQ(linuxsys::formatHardwareAddress(a), "00:1A:2B:C3:FF:09");
}

TEST(SystemInfo, GuidsHaveTheRegistryFormWithoutBraces) {
    std::set<std::string> seen;
    // regex_match has to cover the whole text, so braces or stray characters around the GUID fail.
    const std::regex form("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}");
    for (int i = 0; i < 20; ++i) {
        std::string guid = linuxsys::newGuid();
        EXPECT_TRUE(std::regex_match(guid, form)) << guid;
        seen.insert(guid);
    }
    // The set drops repeats, so a size of 20 means that all the GUIDs differ.
    EXPECT_EQ(seen.size(), 20u);
}

TEST(SystemInfo, ReadsVersionNumbersFromReleaseTexts) {
    const struct {
        const char* release;
        bool ok;
        int major, minor;
    } cases[] = {
        {"6.1.0-18-amd64", true, 6, 1},
        {"5.15", true, 5, 15},
        {"4.19.0", true, 4, 19},
        {"6", false, 0, 0},
        {"6.", false, 0, 0},
        {"abc", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const auto& c : cases) {
        int major = 0, minor = 0;
        EXPECT_EQ(linuxsys::parseVersionNumbers(c.release, major, minor), c.ok) << c.release;
        // After a failed parse the two numbers are not looked at.
        if (c.ok) {
            EXPECT_EQ(major, c.major) << c.release;
            EXPECT_EQ(minor, c.minor) << c.release;
        }
    }
    // Starting from -1, a major number left unset fails the check below.
    int major = -1, minor = -1;
    EXPECT_TRUE(linuxsys::osVersion(major, minor));
    EXPECT_GT(major, 0);
}
