/*
 * Exercises the Config store with text passed straight to Config::parse and with real files in
 * temporary folders. A value is looked up in three layers: the writable file's text wins over the
 * resource file's, which wins over the defaults. Setters change only the stored values and raise a
 * dirty flag, and save() writes those stored values to the writable path. The plain functions and
 * globals at the top act as hooks whose answers a test can change or count. Hooks installed
 * through Config's static setters outlive a single store, so the tests that install them set them
 * back to nullptr.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "OddFiles.h"
#include "TempDir.h"
#include "app/Config.h"
#include "app/IReload.h"

namespace {

// The expected map is compared with the whole store, so a line that wrongly yields an extra key
// fails as surely as a wrong value.
struct ParseCase {
    const char* name;
    const char* text;
    std::map<std::string, std::string> expected;
};

// Tests change this between calls to move the store to another file without touching the store
// itself.
std::string g_switchedPath;
std::string switchedPath() { return g_switchedPath; }

// Counts over the whole process, so a test that checks it must first set it to zero.
int g_remoteRequests = 0;
void countRemoteRequest() { ++g_remoteRequests; }

// Config runs this on a separate scratch store, so the marker key can be found without any of the
// text reaching the store being loaded.
bool olderReleaseWhenMarked(const Config& scratch) { return scratch.hasKey("max_episode"); }

}  // namespace

TEST(Config, ParsesConfigurationText) {
    const ParseCase cases[] = {
        {"inner blanks stay, outer go", "key   two  words  \n", {{"key", "two  words"}}},
        {"tab separates", "key\tvalue", {{"key", "value"}}},
        {"one word is ignored", "lonely\nother x", {{"other", "x"}}},
        {"a line that starts with a hash is no setting", "# not a comment\n#key value\nk #v", {{"k", "#v"}}},
        {"CR LF like LF", "a 1\r\nb 2\r\n", {{"a", "1"}, {"b", "2"}}},
        {"CR inside a value vanishes", "k va\rlue", {{"k", "value"}}},
        {"later line wins", "k 1\nk 2\n", {{"k", "2"}}},
        {"leading blanks", "   lead   x y", {{"lead", "x y"}}},
        {"empty and blank lines", "\n\n   \n\t\n", {}},
        {"key and blank is the empty value", "blank \nword", {{"blank", ""}}},
        {"one word with CR LF is ignored", "word\r\n", {}},
        {"UTF-8 passes through", "name \xC3\xA9t\xC3\xA9", {{"name", "\xC3\xA9t\xC3\xA9"}}},
    };
    // Each row gets a new store, since parse adds to what is already there. Parsing with true as
    // the last argument fills the stored values but leaves the store clean.
    for (const ParseCase& c : cases) {
        Config config;
        Config::parse(c.text, config, true);
        EXPECT_EQ(config.storedValues(), c.expected) << c.name;
        EXPECT_FALSE(config.isDirty()) << c.name;
    }
}

TEST(Config, WritableFileWinsOverResourceFileOverDefaults) {
    TempDir dir;
    // Each key is missing from one more layer: "both" is in all three, "resource_only" lacks the
    // writable file, and "default_only" has just its default. A wrong order of layers therefore
    // shows up as a wrong word.
    dir.write("data/config.txt", "both resource\nresource_only resource\n");
    dir.write("config.txt", "both writable\n");
    Config config;
    config.setDefaultString("both", "default");
    config.setDefaultString("resource_only", "default");
    config.setDefaultString("default_only", "default");
    config.setResourcePath(dir.file("data/config.txt"));
    config.setWritablePath(dir.file("config.txt"));
    config.load();
    EXPECT_EQ(config.getString("both"), "writable");
    EXPECT_EQ(config.getString("resource_only"), "resource");
    EXPECT_EQ(config.getString("default_only"), "default");
    // A key found in no layer reads as an empty string, and loading does not count as a change to
    // be saved.
    EXPECT_EQ(config.getString("unknown"), "");
    EXPECT_FALSE(config.isDirty());
}

TEST(Config, MissingFilesFallBackToDefaults) {
    TempDir dir;
    Config config;
    config.setDefaultString("k", "d");
    config.setResourcePath(dir.file("data/config.txt"));
    config.setWritablePath(dir.file("config.txt"));
    config.load();
    EXPECT_EQ(config.getString("k"), "d");
    // Defaults stay out of the stored values, so a store that found no file has nothing of its own
    // to save.
    EXPECT_TRUE(config.storedValues().empty());
}

// The number must reach the end of the text, or every typed getter falls back to zero or false. A
// bool is true for a nonzero number, which is why the word "true" reads as false.
TEST(Config, TypedGettersReadTheWholeText) {
    struct Case {
        const char* value;
        uint32_t asUInt;
        int32_t asInt;
        bool asBool;
        int64_t asStamp;
    };
    // Negative texts wrap in the unsigned column: "-5" gives 4294967296 - 5 = 4294967291, and
    // "-2147483649" gives 2147483647. A stamp takes that same unsigned reading for negatives. It
    // keeps larger positives up to INT64_MAX, but one more than that drops it to 4294967295.
    const Case cases[] = {
        {"42", 42, 42, true, 42},
        {"  42", 42, 42, true, 42},       // leading blanks are skipped
        {"42 ", 0, 0, false, 0},          // trailing text is not
        {"12abc", 0, 0, false, 0},
        {"-1", 4294967295u, -1, true, 4294967295},  // Windows' 32-bit strtoul
        {"-5", 4294967291u, -5, true, 4294967291},
        {"", 0, 0, false, 0},
        {"true", 0, 0, false, 0},
        {"2", 2, 2, true, 2},
        {"0", 0, 0, false, 0},
        {"+7", 7, 7, true, 7},
        {"4294967296", 4294967295u, 2147483647, true, 4294967296},  // out of range clamps; a stamp goes on
        {"-2147483649", 2147483647u, -2147483647 - 1, true, 2147483647},
        {"0x10", 0, 0, false, 0},
        {"9223372036854775807", 4294967295u, 2147483647, true, INT64_MAX},
        {"9223372036854775808", 4294967295u, 2147483647, true, 4294967295},
    };
    for (const Case& c : cases) {
        Config config;
        config.setString("k", c.value);
        config.setDefaultString("d", c.value);  // defaults convert the same way
        for (const char* key : {"k", "d"}) {
            // A text the store refuses is still checked through "d", because the same text was
            // also set as a default.
            if (key[0] == 'k' && !Config::isStorable(key, c.value)) continue;  // refused by the store
            EXPECT_EQ(config.getUInt(key), c.asUInt) << '"' << c.value << '"';
            EXPECT_EQ(config.getInt(key), c.asInt) << '"' << c.value << '"';
            EXPECT_EQ(config.getBool(key), c.asBool) << '"' << c.value << '"';
            EXPECT_EQ(config.getStamp(key), c.asStamp) << '"' << c.value << '"';
        }
    }
    Config config;
    // The cast comes before the shift because shifting a 32-bit int by 40 is undefined. The
    // result, 1099511627776, needs more than 32 bits, so a stamp cut to 32 bits would fail here.
    config.setStamp("s", int64_t(1) << 40);
    EXPECT_EQ(config.getString("s"), "1099511627776");
    EXPECT_EQ(config.getStamp("s"), int64_t(1) << 40);
}

// Both numbers must be found, or the pair is 0, 0; one good number is not kept alone.
TEST(Config, IntPairNeedsTwoNumbers) {
    struct Case {
        const char* value;
        int32_t first, second;
    };
    // A sign can start the second number without a blank, so "5-3" gives 5 and -3, while the comma
    // in "7,8" stops the reading. Text after the second number is ignored, as in "1 2 3".
    const Case cases[] = {
        {"30 40", 30, 40}, {"5", 0, 0},       {"1 2 3", 1, 2},   {"-3\t 9", -3, 9},
        {"7,8", 0, 0},     {"", 0, 0},        {"a b", 0, 0},     {"5-3", 5, -3},
    };
    for (const Case& c : cases) {
        Config config;
        config.setDefaultString("pair", c.value);
        EXPECT_EQ(config.getIntPair("pair"), std::make_pair(c.first, c.second)) << c.value;
    }
    Config config;
    config.setDefaultIntPair("p", 60, 120);
    EXPECT_EQ(config.getString("p"), "60 120");
}

TEST(Config, SettersWriteTheirTextForms) {
    Config config;
    config.setUInt("u", 4294967295u);
    // Written as a subtraction because 2147483648 does not fit an int, so the smallest int has no
    // direct literal.
    config.setInt("i", -2147483647 - 1);
    config.setBool("b", true);
    config.setDefaultUInt("du", 7);
    config.setDefaultBool("db", false);
    EXPECT_EQ(config.getString("u"), "4294967295");
    EXPECT_EQ(config.getString("i"), "-2147483648");
    EXPECT_EQ(config.getString("b"), "1");
    EXPECT_EQ(config.getString("du"), "7");
    EXPECT_EQ(config.getString("db"), "0");
}

// A set is a change only if it alters what getString would return. Setting a key to its own
// default therefore stores nothing and leaves the store clean.
TEST(Config, SetStringComparesWithTheEffectiveValue) {
    Config config;
    config.setDefaultString("k", "default");
    config.setString("k", "default");
    EXPECT_FALSE(config.isDirty());
    EXPECT_TRUE(config.storedValues().empty());

    config.setString("k", "other");
    EXPECT_TRUE(config.isDirty());
    // Lowered by hand so that the next check sees only the effect of the repeated set.
    config.clearDirty();
    config.setString("k", "other");
    EXPECT_FALSE(config.isDirty());

    config.setString("k", "default");  // now a change: the stored value differs
    EXPECT_TRUE(config.isDirty());
    // Returning to the default's text keeps an explicit entry in the store instead of removing the
    // key.
    EXPECT_EQ(config.storedValues().at("k"), "default");
}

TEST(Config, HasKey) {
    Config config;
    // A default counts as present even when its text is empty, so hasKey tells an empty value from
    // an unknown key.
    config.setDefaultString("d", "");
    Config::parse("v 1", config, true);
    // The empty key is never reported as present, even after an attempt to set it.
    config.setString("", "stored under the empty key");
    EXPECT_TRUE(config.hasKey("d"));
    EXPECT_TRUE(config.hasKey("v"));
    EXPECT_FALSE(config.hasKey("x"));
    EXPECT_FALSE(config.hasKey(""));
}

TEST(Config, SaveWritesStoredValuesInByteOrder) {
    TempDir dir;
    Config config;
    config.setWritablePath(dir.file("config.txt"));
    config.setDefaultString("a_default", "never written");
    // Keys are given out of order on purpose. Bytes decide the order, so "Beta" comes before
    // "alpha": a capital B is 0x42 and a small a is 0x61.
    Config::parse("zeta last\nalpha first\nBeta upper\n", config, true);
    config.setString("mid", "two words");
    ASSERT_TRUE(config.save());
    EXPECT_EQ(dir.read("config.txt"), "Beta upper\nalpha first\nmid two words\nzeta last\n");
    EXPECT_TRUE(config.isDirty());  // the owner clears the flag, not save
}

TEST(Config, EmptyValueSurvivesSaveAndReload) {
    TempDir dir;
    {
        Config config;
        config.setWritablePath(dir.file("config.txt"));
        config.setDefaultString("name", "default");
        config.setString("name", "");
        config.setString("other", "x");
        ASSERT_TRUE(config.save());
    }
    // The blank after "name" must be written even though nothing follows it: parse ignores a line
    // of one word, and the default would come back on the next load.
    EXPECT_EQ(dir.read("config.txt"), "name \nother x\n");  // same bytes as ever
    Config config;
    config.setWritablePath(dir.file("config.txt"));
    config.setDefaultString("name", "default");
    config.load();
    EXPECT_EQ(config.getString("name"), "");
    EXPECT_EQ(config.getString("other"), "x");
}

TEST(Config, CollectKeysWithPrefix) {
    Config config;
    config.setDefaultString("p_b", "");
    config.setDefaultString("p_a", "");
    config.setDefaultString("q", "");
    Config::parse("p_b 1\np_c 2\n", config, true);
    // Results are appended, so "kept" stays in front. "p_b" has both a default and a stored value
    // but is listed once, and the new keys come sorted.
    std::vector<std::string> out = {"kept"};
    config.collectKeysWithPrefix("p_", out);
    EXPECT_EQ(out, (std::vector<std::string>{"kept", "p_a", "p_b", "p_c"}));
    out.clear();
    // An empty prefix matches every key, from the defaults and the stored values alike.
    config.collectKeysWithPrefix("", out);
    EXPECT_EQ(out, (std::vector<std::string>{"p_a", "p_b", "p_c", "q"}));
}

TEST(Config, ShopBonusKeysInNumericOrder) {
    Config config;
    config.setDefaultString("shop_bonus_1", "");
    config.setDefaultString("shop_bonus_0", "{}");
    // Only digits may follow the prefix, which drops "_state", "x", the bare prefix and the
    // "disabled_" key. Numbers are compared as numbers, so 10 comes after 2 instead of between 1
    // and 2.
    Config::parse(
        "shop_bonus_10 a\nshop_bonus_2 b\nshop_bonus_2_state c\nshop_bonus_x d\n"
        "shop_bonus_02 e\nshop_bonus_ f\ndisabled_shop_bonus3 g\n",
        config, true);
    // Unlike collectKeysWithPrefix, this call replaces the list, so "stale" must be gone
    // afterwards.
    std::vector<std::string> out = {"stale"};
    collectShopBonusConfigs(config, out);
    // "shop_bonus_02" sorts before "shop_bonus_2" and keeps the number 2.
    EXPECT_EQ(out, (std::vector<std::string>{"shop_bonus_0", "shop_bonus_1", "shop_bonus_02",
                                             "shop_bonus_10"}));
}

TEST(Config, PathFunctionIsAskedAtEveryLoadAndSave) {
    TempDir dir;
    dir.write("alice/config.txt", "who alice\n");
    dir.write("bob/config.txt", "who bob\n");
    Config config;
    config.setWritablePathFunction(switchedPath);
    g_switchedPath = dir.file("alice/config.txt");
    EXPECT_EQ(config.currentWritablePath(), g_switchedPath);
    config.load();
    EXPECT_EQ(config.getString("who"), "alice");

    // The store is not told of the switch; reload() has to ask the function again and drop alice's
    // values before reading bob's.
    g_switchedPath = dir.file("bob/config.txt");
    config.reload();
    EXPECT_EQ(config.getString("who"), "bob");
    config.setString("extra", "1");
    ASSERT_TRUE(config.save());
    // The save must follow the function too. Alice's file is checked as well, since a remembered
    // path would overwrite it.
    EXPECT_EQ(dir.read("bob/config.txt"), "extra 1\nwho bob\n");
    EXPECT_EQ(dir.read("alice/config.txt"), "who alice\n");
}

TEST(Config, ReloadListRereadsTheFilesAndAsksForTheRemoteValues) {
    TempDir dir;
    dir.write("config.txt", "k file\n");
    g_remoteRequests = 0;
    Config::setRemoteConfigRequest(countRemoteRequest);
    {
        Config config;
        // A store joins the reload list by being constructed, with no call from its owner.
        EXPECT_TRUE(IReload::isRegistered(&config));
        config.setWritablePath(dir.file("config.txt"));
        config.load();
        config.setString("runtime", "lost on reload");
        // The file changes behind the store's back, so "changed" can appear only if reloadAll()
        // really reads it again. The unsaved "runtime" value is lost in the same step.
        dir.write("config.txt", "k changed\n");
        IReload::reloadAll();
        EXPECT_EQ(config.getString("k"), "changed");
        EXPECT_EQ(config.getString("runtime"), "");
        EXPECT_FALSE(config.isDirty());
        EXPECT_EQ(g_remoteRequests, 1);
    }
    Config::setRemoteConfigRequest(nullptr);
    IReload::reloadAll();  // the destroyed store left the list
    EXPECT_EQ(g_remoteRequests, 1);
}

TEST(Config, OlderReleaseTextIsKeptForTheConverter) {
    TempDir dir;
    dir.write("config.txt", "max_episode 3\nversion 1.0\n");
    Config::setOlderReleaseDetector(olderReleaseWhenMarked);
    Config config;
    config.setWritablePath(dir.file("config.txt"));
    config.load();
    // Cleared before the checks, because a failing ASSERT_TRUE returns from the test at once and
    // would leave the hook set for later tests.
    Config::setOlderReleaseDetector(nullptr);

    EXPECT_EQ(config.getString("max_episode"), "");  // not applied
    EXPECT_EQ(config.getPendingConversionText(), "max_episode 3\nversion 1.0\n");
    // The kept text is parsed into a store of its own, so the converter can read old keys while
    // the current store stays without them. Once the text is cleared there is nothing to open, and
    // the result is null.
    std::unique_ptr<Config> older = config.openPendingConversion();
    ASSERT_TRUE(older);
    EXPECT_EQ(older->getUInt("max_episode"), 3u);
    config.clearPendingConversionText();
    EXPECT_FALSE(config.openPendingConversion());
}

// One thread merges remote configuration texts and saves, as the HTTP worker does, while
// another reads and writes values; run under the thread sanitizer build to check the lock.
TEST(Config, RemoteMergeWhileTheMainThreadReads) {
    TempDir dir;
    Config config;
    config.setWritablePath(dir.file("config.txt"));
    config.setDefaultString("counter", "0");
    std::atomic<bool> done{false};
    std::thread worker([&] {
        for (int i = 0; i < 200; ++i) {
            Config::parse("remote_a " + std::to_string(i) + "\nremote_b x\n", config, true);
            config.save();
        }
        done = true;
    });
    uint32_t reads = 0;
    // Both conditions matter: the loop outlasts the worker, and it makes at least 200 passes even
    // if the worker finishes first. That also gets "counter" past its default of "0", which alone
    // would not be stored.
    while (!done || reads < 200) {
        uint32_t value = config.getUInt("remote_a");
        // Before the first merge the key is unknown and reads as 0; afterwards it is 0 to 199, so
        // the bound holds at every moment.
        EXPECT_LT(value, 200u);
        config.setUInt("counter", reads);
        std::vector<std::string> keys;
        config.collectKeysWithPrefix("remote_", keys);
        ++reads;
    }
    worker.join();
    EXPECT_EQ(config.getString("remote_a"), "199");
    // The worker's last save may be older than the last counter value, so one more save is needed
    // after the join. The counter is set before reads goes up, hence reads - 1 in the file.
    config.save();
    EXPECT_EQ(dir.read("config.txt"),
              "counter " + std::to_string(reads - 1) + "\nremote_a 199\nremote_b x\n");
}

// A named pipe in the writable file's place is never waited on, and a file over the bound is
// never read nor copied: both are moved aside whole, and the next save writes a new file.
TEST(Config, APipeOrAHugeWritableFileIsMovedAsideNotOverwritten) {
    const struct {
        const char* what;
        bool pipe;
    } cases[] = {{"a named pipe", true}, {"a huge sparse file", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string path = dir.file("config.txt");
        // The sparse file claims 256 MiB (256 shifted left by 20 bits) while taking hardly any
        // disk space.
        ASSERT_TRUE(c.pipe ? oddfiles::makePipe(path) : oddfiles::makeSparse(path, 256ull << 20));
        // A rename keeps the inode and a copy gets a new one, so comparing it later proves which
        // of the two took place.
        const std::uint64_t inode = oddfiles::inodeOf(path);
        Config config;
        config.setWritablePath(path);
        config.setDefaultString("k", "d");
        {
            // Lives only around load(), so it is gone before save() creates a new file at the same
            // path.
            oddfiles::PipeUnblocker unblock(path);
            config.load();
        }
        EXPECT_EQ(config.getString("k"), "d");
        EXPECT_EQ(oddfiles::inodeOf(path + ".bad"), inode) << "moved, not copied";
        config.setString("k", "new");
        EXPECT_TRUE(config.save());
        EXPECT_EQ(dir.read("config.txt"), "k new\n");
    }
}

TEST(Config, UnreadableWritableFileIsKeptAsideNotOverwritten) {
    TempDir dir;
    // Writing a file below "config.txt" makes that name a folder, which cannot be opened as a
    // settings file.
    dir.write("config.txt/inside", "a folder where the file should be cannot be read");
    Config config;
    config.setWritablePath(dir.file("config.txt"));
    config.setDefaultString("k", "d");
    config.load();
    EXPECT_EQ(config.getString("k"), "d");
    EXPECT_EQ(dir.read("config.txt.bad/inside"), "a folder where the file should be cannot be read");
    config.setString("k", "new");
    EXPECT_TRUE(config.save());
    // The save can succeed only because load() moved the folder away and freed the name.
    EXPECT_EQ(dir.read("config.txt"), "k new\n");
}
