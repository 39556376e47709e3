/*
 * Checks the Steam device in three areas: files, prices and purchases. Files whose base name is on
 * the device's list are written as Base64 and decoded on reading, while others pass through
 * unchanged; the tests compare the raw file in a temporary directory with what the device reads
 * back. Prices come from a JSON text in the configuration, with a fixed price for what it lacks,
 * and are filled in under the caller's lock. Purchases are refused at once while the configuration
 * has them off, and go through the emulated store's question when they are on.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "OddFiles.h"
#include "TempDir.h"
#include "app/Config.h"
#include "platform/linux/Launcher.h"
#include "desktop/SteamDevice.h"
#include "utils/Base64.h"
#include "base/Mutex.h"

namespace {

// Prices start empty, so a test can tell an entry the device filled from one it left alone.
PriceList products(std::initializer_list<const char*> names) {
    PriceList list;
    for (const char* name : names) list.push_back({name, ""});
    return list;
}

}  // namespace

TEST(SteamDevice, SaveFilesAreStoredAsBase64AndReadBackExactly) {
    TempDir dir;
    SteamDevice device;
    const std::string path = dir.file("main_save.xml");
    // one, two and three bytes over a whole group, and bytes Base64 text never holds
    const std::string texts[] = {"<save level=\"3\"/>", "<a/>x", "<a/>xy", "<a/>xyz",
                                 std::string("bin\0ary\xff", 8)};
    // The lengths 17, 5, 6, 7 and 8 cover each remainder by three. "<a/>x", for example, has 5
    // bytes and becomes 8 characters with one "=", room for 6 bytes, so a decoder that ignores the
    // padding returns one byte too many. The last text is given its length of 8 because it holds a
    // NUL, where a plain C string would end after "bin".
    for (const std::string& text : texts) {
        ASSERT_TRUE(device.writeFile(path, text));
        EXPECT_EQ(dir.read("main_save.xml"), base64EncodeLines(text));
        // Old content in the output shows that reading replaces the string and does not append to
        // it.
        std::string back = "stale";
        ASSERT_TRUE(device.readFile(path, back));
        EXPECT_EQ(back.size(), text.size()) << "no trailing NUL bytes";
        EXPECT_EQ(back, text);
    }
}

TEST(SteamDevice, OtherFilesStayPlain) {
    TempDir dir;
    SteamDevice device;
    ASSERT_TRUE(device.writeFile(dir.file("profile.json"), "{\"name\":\"Ann\"}"));
    EXPECT_EQ(dir.read("profile.json"), "{\"name\":\"Ann\"}");
    std::string back;
    ASSERT_TRUE(device.readFile(dir.file("profile.json"), back));
    EXPECT_EQ(back, "{\"name\":\"Ann\"}");
}

TEST(SteamDevice, EncodingGoesByExactBaseName) {
    SteamDevice device;
    // The list's size is fixed here, so adding or removing an encoded name must change this number
    // too.
    EXPECT_EQ(device.getEncodedFileNames().size(), 48u);
    // Only the last part of the path counts, compared in full and by case: "config.txt/other" has
    // the base name "other" and stays plain, while a listed name is encoded in any directory.
    const struct {
        const char* path;
        bool encoded;
    } cases[] = {
        {"temp/config.txt", true},     {"config.txt", true},
        {"temp/Config.txt", false},    {"temp/config.txt.bak", false},
        {"config.txt/other", false},   {"/a/b/promo_manager_settings.json", true},
        {"achievements_save.xml", true}, {"profile.json", false},
    };
    for (const auto& c : cases) EXPECT_EQ(device.isEncodedFile(c.path), c.encoded) << c.path;
}

TEST(SteamDevice, EmptyTextsAndMissingFiles) {
    TempDir dir;
    SteamDevice device;
    ASSERT_TRUE(device.writeFile(dir.file("main_save.xml"), ""));
    EXPECT_EQ(dir.read("main_save.xml"), "");
    std::string back = "stale";
    EXPECT_TRUE(device.readFile(dir.file("main_save.xml"), back));
    EXPECT_EQ(back, "");
    // The result is what tells a missing file from an empty one, since the text is empty after
    // both.
    EXPECT_FALSE(device.readFile(dir.file("missing_save.xml"), back));
    EXPECT_EQ(back, "");
}

// An encoded file whose text is not wholly Base64 does not read (its reader keeps it aside);
// decoding it in part would give an empty or cut record that the next save writes over.
TEST(SteamDevice, AnEncodedFileThatIsNotBase64DoesNotRead) {
    TempDir dir;
    SteamDevice device;
    const std::string encoded = base64Encode(std::string("<Queue/>"));
    // "<Queue/>" has 8 bytes, so its Base64 is 12 characters ending in one "=". The last form
    // swaps that "=" for a line break: the file is still 12 long, but only 11 characters are
    // Base64, so checking the file's length alone would let it pass.
    const std::string texts[] = {"<Queue/>", "!" + encoded, encoded + "!", encoded.substr(1),
                                 encoded + "\n<Queue/>", encoded.substr(0, encoded.size() - 1) + "\n"};
    for (const std::string& text : texts) {
        dir.write("statistics.xml", text);
        std::string back = "stale";
        EXPECT_FALSE(device.readFile(dir.file("statistics.xml"), back)) << text;
        // A failed read must also clear the output, so no caller goes on with old or half-decoded
        // text.
        EXPECT_EQ(back, "") << text;
    }
    // The same text without damage reads, which shows that the damage was the reason for the
    // failures above.
    dir.write("statistics.xml", encoded);
    std::string back;
    ASSERT_TRUE(device.readFile(dir.file("statistics.xml"), back));
    EXPECT_EQ(back, "<Queue/>");
    // a plain file's text is never judged
    dir.write("purchases.xml", "\n<Purchases/>");
    ASSERT_TRUE(device.readFile(dir.file("purchases.xml"), back));
    EXPECT_EQ(back, "\n<Purchases/>");
}

// Every record the device keeps encoded reads back whole after a text editor saved it: the
// line break it adds, CR LF line ends, wrapped lines (white space in Base64 is skipped).
TEST(SteamDevice, AnEncodedFileSavedByATextEditorReadsWhole) {
    TempDir dir;
    SteamDevice device;
    // 106 bytes give 144 Base64 characters, enough to wrap. The text's own final line break is
    // inside the encoding and must survive, unlike the one an editor adds after it.
    const std::string text = "<Notifications>\n\t<NewInLogCount>2</NewInLogCount>\n\t<Log>a long enough line to wrap"
                             "</Log>\n</Notifications>\n";
    for (const char* name : {"config.txt", "main_save.xml", "notifications_save.xml", "statistics.xml",
                             "promo_manager_settings.json"}) {
        // Guards the test itself: a name that left the encoded list would be read as plain text.
        ASSERT_TRUE(device.isEncodedFile(name));
        for (const auto& form : oddfiles::editedRecordForms(base64Encode(text))) {
            dir.write(name, form.text);
            std::string back = "stale";
            EXPECT_TRUE(device.readFile(dir.file(name), back)) << name << ": " << form.what;
            EXPECT_EQ(back, text) << name << ": " << form.what;
        }
    }
}

TEST(SteamDevice, PricesComeFromTheConfiguration) {
    Config config;
    SteamDevice device;
    device.setConfig(&config);

    PriceList untouched = products({"inapp1", "inapp2"});
    int completions = 0;
    // Without configured prices the list stays as it was and the status is 2, yet the completion
    // still runs, before the call returns. The lock may be null.
    device.retrievePriceList(untouched, nullptr, [&] { ++completions; });
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(untouched[0].price, "");
    EXPECT_EQ(device.isPriceListRetrived(), 2);

    config.setString("steam_prices",
                     "{\"currency\":\"EUR\",\"prices\":[{\"id\":\"inapp1\",\"price\":\"1.99\"}]}");
    PriceList list = products({"inapp1", "inapp2", "inapp3"});
    Mutex lock;
    device.retrievePriceList(list, &lock, [&] { ++completions; });
    EXPECT_EQ(completions, 2);
    // The configured price and the currency are joined as "1.99 EUR". Products without an entry
    // get the fixed "0.99 USD", which does not take over the configured currency.
    EXPECT_EQ(list[0].price, "1.99 EUR");
    EXPECT_EQ(list[1].price, "0.99 USD");
    EXPECT_EQ(list[2].price, "0.99 USD");
    EXPECT_EQ(device.isPriceListRetrived(), 0);
}

TEST(SteamDevice, BrokenPriceTextsStillFillEveryPrice) {
    Config config;
    SteamDevice device;
    device.setConfig(&config);
    // Three ways to be unusable: no JSON at all, an object without a price list, and an array
    // where an object is expected. Each falls back to the fixed price, and the call accepts a null
    // completion.
    for (const char* text : {"{not json", "{\"currency\":\"EUR\"}", "[1,2]"}) {
        config.setString("steam_prices", text);
        PriceList list = products({"inapp1"});
        device.retrievePriceList(list, nullptr, nullptr);
        EXPECT_EQ(list[0].price, "0.99 USD") << text;
    }
}

TEST(SteamDevice, PriceListWaitsForTheCallersLock) {
    Config config;
    config.setString("steam_prices", "{\"currency\":\"EUR\",\"prices\":[]}");
    SteamDevice device;
    device.setConfig(&config);
    PriceList list = products({"inapp1"});
    Mutex lock;
    std::promise<void> done;
    // Locked before the worker starts, so the worker cannot get past the lock first.
    lock.lock();
    std::thread worker([&] { device.retrievePriceList(list, &lock, [&] { done.set_value(); }); });
    std::future<void> finished = done.get_future();
    // Running out of time is the wanted result: the completion must not come while the lock is
    // held. The list can be read on the next line because the worker does not write to it until
    // the unlock.
    EXPECT_EQ(finished.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    EXPECT_EQ(list[0].price, "");
    lock.unlock();
    finished.wait();
    // Joined before the last check, so the worker is done with the list when it is read.
    worker.join();
    EXPECT_EQ(list[0].price, "0.99 USD");
}

TEST(SteamDevice, PurchasesAnswerAtOnce) {
    Config config;
    SteamDevice device;
    device.setConfig(&config);
    EXPECT_FALSE(device.hasInApp());
    config.setString("steam_inapp_enable", "1");
    EXPECT_TRUE(device.hasInApp());
    EXPECT_EQ(device.query("hasInApp"), "true");
    // The setting is read at each question, so a change counts without a new setConfig. Text that
    // is not a number means off, and purchases stay off for the rest of this test.
    config.setString("steam_inapp_enable", "yes");
    EXPECT_FALSE(device.hasInApp()) << "not a number";

    // Without a callback there is nobody to answer, so the purchase is not accepted.
    EXPECT_FALSE(device.buyInApp("inapp1", nullptr));
    int calls = 0;
    int32_t success = -1;
    std::string error;
    // True means that the request was taken and answered, not that it was bought: the callback has
    // already run with success 0 and an empty id when the call returns.
    EXPECT_TRUE(device.buyInApp("inapp1", [&](const std::string& product, const std::string& id,
                                              int32_t ok, const std::string& e) {
        ++calls;
        success = ok;
        error = e;
        EXPECT_EQ(product, "inapp1");
        EXPECT_EQ(id, "");
    }));
    EXPECT_EQ(calls, 1) << "the purchase that cannot be made is answered at once";
    EXPECT_EQ(success, 0);
    EXPECT_EQ(error, SteamDevice::kPurchaseUnavailableText);

    std::vector<std::string> a, b;
    // Starts as true, so only a callback that reports failure can make the check pass.
    bool restored = true;
    device.retrievePurchases(a, b, nullptr, [&](bool ok) { restored = ok; });
    EXPECT_FALSE(restored);
}

TEST(SteamDevice, OwnAnswers) {
    RecordingLauncher launcher;
    SteamDevice device;
    device.setLauncher(&launcher);
    const struct {
        const char* name;
        const char* answer;
    } cases[] = {
        {"getVersion", "3.1.60"},           {"getPlatform", "linux"},
        {"canSendMail", "false"},           {"hasGooglePlusSupport", "false"},
        {"hasLocalNotifications", "false"}, {"hasFacebookSupport", "false"},
        {"getDeviceType", "PC"},
    };
    for (const auto& c : cases) EXPECT_EQ(device.query(c.name), c.answer) << c.name;
    EXPECT_FALSE(device.hasSystemShareSupport());
    EXPECT_FALSE(device.hasSharingSupport());

    device.rateGame();
    // Comparing the whole list shows that rating opens one page and that the queries before it
    // opened none.
    EXPECT_EQ(launcher.addresses(), std::vector<std::string>{SteamDevice::kRecommendPage});
}

TEST(SteamDevice, WhilePurchasesAreOnTheEmulatedStoreAsksThePlayer) {
    Config config;
    SteamDevice device;
    device.setConfig(&config);
    config.setString("steam_inapp_enable", "1");
    device.setPurchaseQuestionDelay(std::chrono::milliseconds(0));
    std::promise<std::string> asked;
    device.setPurchaseQuestionPresenter(
        [&](const std::string& text, const std::string&, const std::string&, WinBuyInApp* delegate) {
            // A promise can be set once, so a second question for the same purchase would throw
            // here. The text is stored before the answer is given, so it is ready whenever the
            // result is.
            asked.set_value(text);
            delegate->dialogAnswered(1);
        });
    std::promise<std::string> answer;
    EXPECT_TRUE(device.buyInApp("mana1000", [&](const std::string& product, const std::string& id, int32_t ok,
                                                const std::string& e) {
        // A granted purchase has an empty error between two spaces, hence the double space in the
        // expected "mana1000 1  ticket".
        answer.set_value(product + " " + std::to_string(ok) + " " + e + (id.empty() ? " no ticket" : " ticket"));
    }));
    std::future<std::string> question = asked.get_future();
    std::future<std::string> result = answer.get_future();
    // Bounds the wait to ten seconds and stops the test there, as get() on an answer that never
    // comes would block for good.
    ASSERT_EQ(result.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(question.get(), WinBuyInApp::kQuestionKey);
    EXPECT_EQ(result.get(), "mana1000 1  ticket");
}
