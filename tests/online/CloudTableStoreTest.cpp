// The cloud table store's addressing, headers, entry and answer reading, and the direct
// request against the loopback table store.
#include "online/CloudTableStore.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <chrono>
#include <clocale>
#include <ctime>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include <Poco/Net/Context.h>

#include "TableStorePeer.h"
#include "TestPeer.h"
#include "ofxHttpTypes.h"
#include "XmlHttpTransport.h"
#include "ofxHttpUtils.h"
#include "utils/Base64.h"

using testpeer::Answer;
using testpeer::TableStorePeer;
using testpeer::TestPeer;

namespace {

// 1994-11-06 08:49:37 UTC, a Sunday.
constexpr long long kCloudStoreSunday = 784111777;
// The signature is already percent-encoded. It must reach the store unchanged, which the upload
// test checks by comparing the whole request target.
const std::string kCloudStoreQuery = "sv=2012-02-12&tn=TesselHalvernFacebookSaves&sig=abc%2Bd";

// Collects what the client reports for its requests. The callbacks may run on another thread than
// the test, so the outcomes are shared under a mutex and a test blocks in waitFor before it reads
// last. One recorder can take several outcomes, kept in the order they arrive.
class CloudStoreRecorder : public ofxHttpEventListener {
public:
    struct Outcome {
        bool error = false;
        int status = 0;
        std::string body;
    };
    // Cancelling in the destructor's body happens while the mutex and the list still exist. A
    // callback arriving after their destruction would write to freed members.
    ~CloudStoreRecorder() override { cancelHttpRequests(); }
    void onResponse(ofxHttpResponse& response) override { record(false, response); }
    void onError(ofxHttpResponse& response) override { record(true, response); }
    // Waits until at least count outcomes exist in total, not count new ones. The predicate is
    // checked before sleeping, so an outcome that came before the call is not missed, and false
    // means the time ran out.
    bool waitFor(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, timeout, [&] { return outcomes_.size() >= count; });
    }
    Outcome last() {
        std::lock_guard<std::mutex> lock(mutex_);
        // Without an outcome this gives an error with status -1, so a test that forgot to wait
        // fails its checks instead of reading the back of an empty vector.
        return outcomes_.empty() ? Outcome{true, -1, ""} : outcomes_.back();
    }

private:
    // The response is copied, as the reference is only known to hold during the callback. The lock
    // is released before notifying, so that the woken test does not at once block on it again.
    void record(bool error, const ofxHttpResponse& response) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            outcomes_.push_back(Outcome{error, response.status, response.responseBody});
        }
        changed_.notify_all();
    }
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Outcome> outcomes_;
};

// The id in these entries names key 1/1 even when the properties carry another player's keys. The
// tests that accept such an entry as the owner's show that the key properties decide, not the id.
std::string cloudStoreEntryOf(const std::string& properties) {
    return cloudstore::makeEntry("h", "/T(PartitionKey='1',RowKey='1')", properties);
}

// The player of the tests and the game version that reads the copies.
const cloudstore::Keys kCloudStoreOwner = cloudstore::keysForUserId("1234567");
const std::string kCloudStoreVersion = "3.1.35";

// An entity of the owner written by the version, with these properties after the keys.
std::string cloudStoreOwnEntry(const std::string& properties, const std::string& version = kCloudStoreVersion) {
    // The keys and version come first and the caller's properties follow, so a test adds only the
    // counts and saves it is about.
    return cloudStoreEntryOf(cloudstore::makeKeyProperties(kCloudStoreOwner, version) + properties);
}

}  // namespace

// The partition is the last digit of the user id, so 1234567 goes to partition 7 and 10001 to 1.
// One character that is not a digit empties both keys: the row is put between quotes in the
// entity's path, where a text such as 1') would end the key early.
TEST(CloudTableStore, UserIdsGiveKeysOnlyWhenAllDigits) {
    struct Case {
        const char* userId;
        const char* partition;
        const char* row;
    } cases[] = {
        {"1234567", "7", "1234567"},
        {"10001", "1", "10001"},
        {"5", "5", "5"},
        {"12a", "", ""},
        {"1')", "", ""},
        {"", "", ""},
        {" 12", "", ""},
        {"-12", "", ""},
        {"12/../3", "", ""},
    };
    for (const auto& c : cases) {
        cloudstore::Keys keys = cloudstore::keysForUserId(c.userId);
        EXPECT_EQ(keys.partition, c.partition) << c.userId;
        EXPECT_EQ(keys.row, c.row) << c.userId;
        EXPECT_EQ(keys.valid(), std::string(c.row).size() > 0) << c.userId;
    }
    // The table's name is the cloud game id with the table's suffix directly behind it.
    const std::string table = cloudstore::cloudGameId("TesselHalvern") + cloudstore::kFacebookTable;
    EXPECT_EQ(table, "TesselHalvernFacebookSaves");
    EXPECT_EQ(cloudstore::entityPath(table, cloudstore::keysForUserId("1234567")),
              "/TesselHalvernFacebookSaves(PartitionKey='7',RowKey='1234567')");

    // Device ids differ from user ids: the partition is the first character, not the last, and
    // letters and dashes are allowed. A quote or an empty id still gives no keys.
    cloudstore::Keys device = cloudstore::keysForDeviceId("ab-12");
    EXPECT_EQ(device.partition, "a");
    EXPECT_EQ(device.row, "ab-12");
    EXPECT_FALSE(cloudstore::keysForDeviceId("a'b").valid());
    EXPECT_FALSE(cloudstore::keysForDeviceId("").valid());
}

// TesselZorvanDeluxe stores under TesselZorvan, so both games reach the same saves. The id has to
// match from its beginning: with an X in front it stays as it is.
TEST(CloudTableStore, GameIdsOfTheSiblingShareItsTables) {
    struct Case {
        const char* gameId;
        const char* cloudId;
    } cases[] = {
        {"TesselHalvern", "TesselHalvern"},
        {"TesselZorvanDeluxe", "TesselZorvan"},
        {"TesselZorvan", "TesselZorvan"},
        {"XTesselZorvanDeluxe", "XTesselZorvanDeluxe"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cloudstore::cloudGameId(c.gameId), c.cloudId) << c.gameId;
}

// A missing port becomes 443 for https. The Host header leaves the port out when it is the
// scheme's default, as with http and 80, and keeps it otherwise, as with 8080. A single closing
// slash is accepted but a path is not, and ports must lie within 1 to 65535 with nothing behind
// the digits.
TEST(CloudTableStore, AddressesAreSchemeHostAndPort) {
    struct Case {
        const char* text;
        bool valid;
        const char* scheme;
        const char* host;
        int port;
        const char* hostHeader;
    } cases[] = {
        {"https://saves.example.net", true, "https", "saves.example.net", 443, "saves.example.net"},
        {"http://127.0.0.1:8080/", true, "http", "127.0.0.1", 8080, "127.0.0.1:8080"},
        {"http://store:80", true, "http", "store", 80, "store"},
        {"ftp://store", false, "", "", 0, ""},
        {"store:80", false, "", "", 0, ""},
        {"http://", false, "", "", 0, ""},
        {"http://store:0", false, "", "", 0, ""},
        {"http://store:65536", false, "", "", 0, ""},
        {"http://store:8x", false, "", "", 0, ""},
        {"http://us er@store", false, "", "", 0, ""},
        {"http://store/path", false, "", "", 0, ""},
    };
    for (const auto& c : cases) {
        cloudstore::Address a = cloudstore::parseAddress(c.text);
        EXPECT_EQ(a.valid(), c.valid) << c.text;
        // A refused address is judged by valid() alone; its parts are not compared.
        if (!c.valid)
            continue;
        EXPECT_EQ(a.scheme, c.scheme) << c.text;
        EXPECT_EQ(a.host, c.host) << c.text;
        EXPECT_EQ(a.port, c.port) << c.text;
        EXPECT_EQ(a.hostHeader(), c.hostHeader) << c.text;
    }
    // without a setting the account's host, over HTTPS
    cloudstore::Address own = cloudstore::storeAddress("", "reagentsaves");
    // The first argument is the setting, the second the account. A setting wins over the account,
    // and without one the account name becomes the first part of the host. It therefore has to be
    // a plain name: an empty one or one with a slash gives no valid address.
    EXPECT_EQ(own.scheme, "https");
    EXPECT_EQ(own.host, "reagentsaves.table.core.windows.net");
    EXPECT_EQ(own.port, 443);
    EXPECT_EQ(cloudstore::storeAddress("http://127.0.0.1:9", "reagentsaves").hostHeader(), "127.0.0.1:9");
    EXPECT_FALSE(cloudstore::storeAddress("", "").valid());
    EXPECT_FALSE(cloudstore::storeAddress("", "a/b").valid());
}

TEST(CloudTableStore, HeadersComeInKeyOrderWithTheirValues) {
    // The date must not follow the process's locale.
    const char* locales[] = {"de_DE.UTF-8", "fr_FR.UTF-8", "ru_RU.UTF-8", "C.UTF-8"};
    // The text is copied because setlocale returns a pointer into storage that the next setlocale
    // call may overwrite.
    std::string previous = std::setlocale(LC_ALL, nullptr);
    // The first locale installed on the machine is taken. The foreign ones come first because only
    // they would change day and month names; if none is installed, the current locale stays.
    for (const char* name : locales)
        if (std::setlocale(LC_ALL, name))
            break;
    // The second argument is the body's length. A length of 0 leaves Content-Length out altogether
    // instead of sending a zero.
    auto headers = cloudstore::makeHeaders("acct.example.net", 1234, kCloudStoreSunday);
    auto empty = cloudstore::makeHeaders("acct.example.net", 0, kCloudStoreSunday);
    // The locale belongs to the whole process, so it is put back before the comparisons and other
    // tests do not run under it.
    std::setlocale(LC_ALL, previous.c_str());

    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Accept", "application/atom+xml,application/xml"},
        {"Accept-Charset", "UTF-8"},
        {"Content-Length", "1234"},
        {"Content-Type", "application/atom+xml"},
        {"DataServiceVersion", "1.0;NetFx"},
        {"Host", "acct.example.net"},
        {"If-None-Match", ""},
        {"MaxDataServiceVersion", "2.0;NetFx"},
        {"x-ms-date", "Sun, 06 Nov 1994 08:49:37 GMT"},
        {"x-ms-version", "2012-02-12"},
    };
    // Copied into a vector of pairs so that the comparison covers the order as well as the
    // contents. The order is by character code, which puts the lower-case x-ms names behind all
    // the capitals.
    const std::vector<std::pair<std::string, std::string>> sent(headers.begin(), headers.end());
    EXPECT_EQ(sent, expected);
    EXPECT_EQ(empty.count("Content-Length"), 0u);
    // One header fewer than in the full list, so nothing else depends on the body being empty.
    EXPECT_EQ(empty.size(), expected.size() - 1);

    // The dates cover the epoch itself, the leap day of 2000, a century year that does have one,
    // and the last second of a year, where an error of one would change every field.
    struct DateCase {
        long long seconds;
        const char* text;
    } dates[] = {
        {0, "Thu, 01 Jan 1970 00:00:00 GMT"},
        {951782400, "Tue, 29 Feb 2000 00:00:00 GMT"},
        {1798761599, "Thu, 31 Dec 2026 23:59:59 GMT"},
    };
    for (const auto& d : dates) {
        EXPECT_EQ(cloudstore::httpDate(d.seconds), d.text) << d.seconds;
        // The loopback store's own date check has to accept the same texts, or its refusals in the
        // later tests would say nothing about the client.
        EXPECT_TRUE(TableStorePeer::isRfc1123Date(d.text)) << d.text;
    }
}

TEST(CloudTableStore, ArchivesAreCutIntoNumberedPieces) {
    // A piece holds at most 30720 characters. A text of exactly that length stays in one piece,
    // one character more opens a second piece of length 1, and an empty text gives no element at
    // all.
    struct Case {
        std::size_t length;
        std::vector<std::size_t> pieces;  // lengths of d:save, d:save1, ...
    } cases[] = {
        {0, {}},
        {1, {1}},
        {30720, {30720}},
        {30721, {30720, 1}},
        {3 * 30720 + 5, {30720, 30720, 30720, 5}},
    };
    for (const auto& c : cases) {
        std::string text;
        // The pattern repeats every 38 characters and 30720 leaves a remainder of 16 on division
        // by 38, so the pieces start at different places in it. Swapped or shifted pieces would
        // therefore not compare equal.
        for (std::size_t i = 0; i < c.length; ++i)
            text += "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+/"[i % 38];
        const std::string chunks = cloudstore::makeSaveChunks(text);
        if (c.pieces.empty()) {
            EXPECT_EQ(chunks, "");
            continue;
        }
        std::size_t at = 0;
        // Walks the output with at, checking opening tag, content and closing tag in turn. The
        // first piece has no number and the second is save1, so there is no save0.
        for (std::size_t k = 0; k < c.pieces.size(); ++k) {
            const std::string n = k == 0 ? "" : std::to_string(k);
            const std::string open = "<d:save" + n + ">";
            const std::string close = "</d:save" + n + ">";
            ASSERT_EQ(chunks.compare(at, open.size(), open), 0) << c.length << " piece " << k;
            at += open.size();
            EXPECT_EQ(chunks.substr(at, c.pieces[k]), text.substr(k * 30720, c.pieces[k]));
            at += c.pieces[k];
            ASSERT_EQ(chunks.compare(at, close.size(), close), 0) << c.length << " piece " << k;
            at += close.size();
        }
        // Nothing may follow the last closing tag, which the checks inside the loop would not
        // notice.
        EXPECT_EQ(at, chunks.size()) << c.length;
        // and read back whole
        cloudstore::Entity back = cloudstore::parseEntity(
            cloudStoreEntryOf("<d:progress>3</d:progress>" + chunks));
        EXPECT_EQ(back.archive, text) << c.length;
    }
}

TEST(CloudTableStore, TheEntryCarriesItsFixedTextsKeysAndId) {
    cloudstore::Keys keys = cloudstore::keysForUserId("1234567");
    const std::string path = cloudstore::entityPath("TesselHalvernFacebookSaves", keys);
    // The version holds a < on purpose: unescaped, it would break the XML. The parsed document
    // further down has to give back 1.2<3.
    const std::string entry = cloudstore::makeEntry(
        "acct.example.net", path,
        cloudstore::makeKeyProperties(keys, "1.2<3") + "<d:progress>12</d:progress>");
    EXPECT_EQ(entry.find("<?xml version=\"1.0\" encoding=\"utf-8\"?>"), 0u);
    EXPECT_NE(entry.find("<updated>2013-05-08T10:52:33.7618995Z</updated>"), std::string::npos);
    // The path begins with a slash and is put behind another one, which makes the double slash
    // after the host. The quotes around the keys are written as &apos; in the raw text and are
    // plain again once parsed.
    EXPECT_NE(entry.find("<id>http://acct.example.net//TesselHalvernFacebookSaves(PartitionKey="
                         "&apos;7&apos;,RowKey=&apos;1234567&apos;)</id>"),
              std::string::npos);
    EXPECT_EQ(entry.find('\n'), std::string::npos);
    EXPECT_NE(entry.find("<d:Timestamp m:type=\"Edm.DateTime\">0001-01-01T00:00:00</d:Timestamp>"),
              std::string::npos);

    TiXmlDocument document;
    document.Parse(entry.c_str());
    // The pointer lookups that follow need a parsed document, so an error has to end the test
    // here.
    ASSERT_FALSE(document.Error());
    const TiXmlElement* root = document.RootElement();
    EXPECT_STREQ(root->Value(), "entry");
    EXPECT_STREQ(root->Attribute("xmlns"), "http://www.w3.org/2005/Atom");
    EXPECT_STREQ(root->Attribute("xmlns:d"), "http://schemas.microsoft.com/ado/2007/08/dataservices");
    EXPECT_STREQ(root->Attribute("xmlns:m"),
                 "http://schemas.microsoft.com/ado/2007/08/dataservices/metadata");
    EXPECT_STREQ(root->FirstChildElement("id")->GetText(),
                 "http://acct.example.net//TesselHalvernFacebookSaves(PartitionKey='7',RowKey='1234567')");
    const TiXmlElement* props =
        root->FirstChildElement("content")->FirstChildElement("m:properties");
    EXPECT_STREQ(props->FirstChildElement("d:PartitionKey")->GetText(), "7");
    EXPECT_STREQ(props->FirstChildElement("d:RowKey")->GetText(), "1234567");
    EXPECT_STREQ(props->FirstChildElement("d:version")->GetText(), "1.2<3");
}

TEST(CloudTableStore, EntityAnswersAreRead) {
    // Only the progress is required: an empty or missing one makes the whole entity unread.
    // Missing, empty or negative quests and puzzles become -1, while a progress of 12x reads as 0
    // and still counts as read. The pieces are joined until the first gap, so save3 is ignored
    // when save2 is missing. The root element's name does not matter.
    struct Case {
        const char* name;
        std::string body;
        bool parsed;
        int progress, quests, puzzles;
        bool hasSave;
        const char* archive;
    } cases[] = {
        {"whole", cloudStoreEntryOf("<d:progress>12</d:progress><d:quests>3</d:quests>"
                                    "<d:puzzles>4</d:puzzles><d:save>QUJD</d:save>"
                                    "<d:save1>REVG</d:save1><d:save3>X</d:save3>"
                                    "<d:platform>PC</d:platform>"),
         true, 12, 3, 4, true, "QUJDREVG"},
        {"progress 0 with a save", cloudStoreEntryOf("<d:progress>0</d:progress><d:save>QQ==</d:save>"),
         true, 0, -1, -1, true, "QQ=="},
        {"not a number", cloudStoreEntryOf("<d:progress>12x</d:progress><d:quests>-3</d:quests>"
                                           "<d:puzzles></d:puzzles><d:save>QQ==</d:save>"),
         true, 0, -1, -1, true, "QQ=="},
        {"no save", cloudStoreEntryOf("<d:progress>5</d:progress>"), true, 5, -1, -1, false, ""},
        {"empty progress", cloudStoreEntryOf("<d:progress></d:progress><d:save>QQ==</d:save>"),
         false, 0, -1, -1, false, ""},
        {"no progress", cloudStoreEntryOf("<d:save>QQ==</d:save>"), false, 0, -1, -1, false, ""},
        {"not xml", "\x01\x02garbage<<", false, 0, -1, -1, false, ""},
        {"empty", "", false, 0, -1, -1, false, ""},
        {"other root", "<feed><content><m:properties><d:progress>1</d:progress></m:properties>"
                       "</content></feed>",
         true, 1, -1, -1, false, ""},
    };
    for (const auto& c : cases) {
        cloudstore::Entity e = cloudstore::parseEntity(c.body);
        EXPECT_EQ(e.parsed, c.parsed) << c.name;
        EXPECT_EQ(e.progress, c.progress) << c.name;
        // For an entity that was not read only the progress of 0 is checked; its other members are
        // not meant to be used.
        if (!c.parsed)
            continue;
        EXPECT_EQ(e.quests, c.quests) << c.name;
        EXPECT_EQ(e.puzzles, c.puzzles) << c.name;
        EXPECT_EQ(e.hasSave, c.hasSave) << c.name;
        EXPECT_EQ(e.archive, c.archive) << c.name;
    }
}

TEST(CloudTableStore, CopiesOfNewerVersionsAreKnown) {
    const struct {
        const char* copy;
        const char* own;
        bool newer;
    } cases[] = {
        {"3.1.35", "3.1.35", false}, {"3.1.9", "3.1.35", false},  {"3.1.36", "3.1.35", true},
        {"3.10", "3.9", true},       {"3.1", "3.1.0", false},     {"3.1.0.1", "3.1", true},
        {"99.0.0", "3.1.35", true},  {"2", "3.1.35", false},      {"", "3.1.35", true},
        {"3..1", "3.1.35", true},    {"3.1-beta", "3.1.35", true}, {"3.1.35", "", true},
        {"1.0", "1.0", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cloudstore::isNewerVersion(c.copy, c.own), c.newer) << c.copy << " against " << c.own;
}

// Answers from outside go through the safe reader: a nesting too deep for the stack and a
// text cut inside a character read as no entity, never as a crash or a read past the end.
TEST(CloudTableStore, HostileAnswersReadAsNoEntity) {
    // The progress stands before the deep nesting, so a reader that gave up halfway but kept what
    // it had found would be caught by reporting a parsed entity.
    std::string deep = "<entry><content><m:properties><d:progress>1</d:progress>";
    for (int i = 0; i < 50000; ++i) deep += "<a>";
    EXPECT_FALSE(cloudstore::parseEntity(deep).parsed);
    // 0xE2 begins a UTF-8 character of three bytes and 0xF0 one of four. Here the text ends right
    // after that first byte, so a reader that steps on by the announced length would pass the end.
    EXPECT_FALSE(cloudstore::parseEntity("<?xml version=\"1.0\"?><entry>\xE2").parsed);
    EXPECT_FALSE(cloudstore::parseEntity("<?xml\xF0").parsed);
    // the reader keeps what matters of a good answer
    EXPECT_TRUE(cloudstore::parseEntity(cloudStoreOwnEntry("<d:progress>3</d:progress>")).parsed);
    EXPECT_EQ(cloudstore::parseEntity(cloudStoreOwnEntry("<d:progress>3</d:progress>", "1.2")).version, "1.2");
}

TEST(CloudTableStore, NumbersAreReadFromTheirDigits) {
    // Everything but digits is dropped, so $1,299 gives 1299 and the sign of -7 is lost. No digits
    // give 0, and a value too large for an int stops at 2147483647.
    struct IntCase {
        const char* text;
        int value;
    } ints[] = {{"", 0}, {"abc", 0}, {"$1,299", 1299}, {"-7", 7}, {"0012", 12},
                {"99999999999999", 2147483647}};
    for (const auto& c : ints)
        EXPECT_EQ(cloudstore::parseDigitsAsInt(c.text), c.value) << c.text;
    // Here the first point is kept as well. A comma is dropped, not taken as a decimal sign, so
    // 1,5 becomes 15, and a second point ends the number, so 2.5.1 gives 2.5.
    struct FloatCase {
        const char* text;
        float value;
    } floats[] = {{"", 0.0f}, {"USD", 0.0f}, {"$4.99", 4.99f}, {"1,5", 15.0f}, {".", 0.0f},
                  {"2.5.1", 2.5f}};
    for (const auto& c : floats)
        EXPECT_FLOAT_EQ(cloudstore::parseDecimalAsFloat(c.text), c.value) << c.text;
}

// Runs the real client against a table store on this machine. Each test gets its own peer, store
// and client, so request logs, queued failures and stored entities do not carry over.
class CloudTableStoreLoopback : public ::testing::Test {
protected:
    void SetUp() override {
        store.addTable("TesselHalvernFacebookSaves", kCloudStoreQuery);
        // The peer's port is only known once it runs, so the address is taken from its own URL and
        // passes through the same parser as a setting would.
        address = cloudstore::parseAddress(peer.url(""));
        path = cloudstore::entityPath("TesselHalvernFacebookSaves",
                                      cloudstore::keysForUserId("1234567"));
    }
    // Returns only whether the request was started; how it ended comes later through the recorder.
    // It uses the fixture's current path, so a test can change that before calling.
    bool send(cloudstore::Method method, const std::string& body, CloudStoreRecorder& into,
              const std::string& query = kCloudStoreQuery) {
        return cloudstore::send(client, address, method, path, query, body, std::time(nullptr), &into);
    }

    // The order of these members matters. The store is built on the peer and needs it first, and
    // destruction runs backwards, so the client goes before the store and the peer it talks to.
    // Recorders are locals of the tests and are gone, with their requests cancelled, before any of
    // these.
    TestPeer peer;
    TableStorePeer store{peer};
    ofxHttpUtils client;
    cloudstore::Address address;
    std::string path;
};

TEST_F(CloudTableStoreLoopback, AnUploadArrivesWholeAndDownloadsBack) {
    CloudStoreRecorder absent, put, get;
    ASSERT_TRUE(send(cloudstore::Method::Get, "", absent));
    ASSERT_TRUE(absent.waitFor(1));
    // An absent entity arrives through the error callback, but with the store's own status, which
    // is how a caller can tell it from a broken connection.
    EXPECT_TRUE(absent.last().error);
    EXPECT_EQ(absent.last().status, 404);

    std::string archive;
    // Since 7 and 256 have no common factor, the bytes run through all 256 values, zero included.
    // The 100000 bytes become 133336 base64 characters and so five pieces: four of 30720 and one
    // of 10456.
    for (int i = 0; i < 100000; ++i)
        archive += static_cast<char>(i * 7 % 256);
    const std::string text = base64Encode(archive);
    const std::string entry = cloudstore::makeEntry(
        address.hostHeader(), path,
        cloudstore::makeKeyProperties(cloudstore::keysForUserId("1234567"), "1.0") +
            "<d:progress>9</d:progress><d:quests>2</d:quests><d:puzzles>1</d:puzzles>" +
            cloudstore::makeSaveChunks(text) + "<d:platform>PC</d:platform>");
    ASSERT_TRUE(send(cloudstore::Method::Put, entry, put));
    ASSERT_TRUE(put.waitFor(1));
    EXPECT_FALSE(put.last().error);
    EXPECT_EQ(put.last().status, 204);
    // The store keeps the body as it came, so this compares the upload byte for byte before any
    // parsing can hide a difference.
    EXPECT_EQ(store.entity(path), entry);

    ASSERT_TRUE(send(cloudstore::Method::Get, "", get));
    ASSERT_TRUE(get.waitFor(1));
    ASSERT_FALSE(get.last().error);
    cloudstore::Entity back = cloudstore::parseEntity(get.last().body);
    EXPECT_TRUE(back.parsed);
    EXPECT_EQ(back.progress, 9);
    EXPECT_EQ(base64Decode(back.archive), archive);

    auto log = peer.requests();
    // The log holds the three requests in order: the first download, the upload and the second
    // download. The last has no body and so must carry no Content-Length.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[1].method, "PUT");
    EXPECT_EQ(log[1].target, path + "?" + kCloudStoreQuery);
    EXPECT_EQ(log[1].header("Content-Length"), std::to_string(entry.size()));
    EXPECT_EQ(log[1].header("Host"), address.hostHeader());
    EXPECT_FALSE(log[2].hasHeader("Content-Length"));
}

TEST_F(CloudTableStoreLoopback, TroubleReachesTheFailureCallback) {
    // The status is what the recorder should see. For the cases with 418 no complete answer
    // reaches the caller, so only the error itself is checked and not the number.
    struct Case {
        const char* name;
        Answer answer;
        bool wrongQuery;
        int status;
    } cases[] = {
        {"wrong access query", Answer::text(200, ""), true, 403},
        {"server error", Answer::text(500, "down"), false, 500},
        {"garbage", Answer::garbage(), false, 418},
        {"cut", Answer::truncated(10, 1000), false, 418},
        {"over the client's limit", Answer::stream(ofxHttpUtils::kMaxDirectBodyBytes + 1), false, 418},
        // the store's answers have a limit of their own: an entry and the store's metadata
        {"over the store's answer limit",
         Answer::stream(cloudstore::kDefaultMaxEntryBytes + cloudstore::kAnswerOverheadBytes + 1), false, 418},
    };
    for (auto& c : cases) {
        // With a wrong query the store refuses by itself. A failure queued in that case might be
        // left over and answer the next case instead.
        if (!c.wrongQuery)
            store.failNext(c.answer);
        // A new recorder for each case makes waitFor(1) wait for this case's outcome, not for one
        // left from the case before.
        CloudStoreRecorder outcome;
        ASSERT_TRUE(send(cloudstore::Method::Get, "", outcome,
                         c.wrongQuery ? std::string("sv=2012-02-12&sig=forged") : kCloudStoreQuery))
            << c.name;
        ASSERT_TRUE(outcome.waitFor(1)) << c.name;
        EXPECT_TRUE(outcome.last().error) << c.name;
        if (c.status != 418)
            EXPECT_EQ(outcome.last().status, c.status) << c.name;
    }
}

TEST_F(CloudTableStoreLoopback, ASlowStoreFailsAfterTheTimeOut) {
    // the answer is held until the test lets it go: the request's end before that is its time-out
    store.failNext(Answer::text(200, cloudStoreEntryOf("<d:progress>1</d:progress>")).after(600000));
    CloudStoreRecorder slow;
    ASSERT_TRUE(send(cloudstore::Method::Get, "", slow));
    // The three minutes limit only the test's own wait; the client's time-out has to end the
    // request before that.
    const bool ended = slow.waitFor(1, std::chrono::minutes(3));
    // The held answer is released before the assertion, because a failing ASSERT leaves the
    // function at once and the peer would be torn down with an answer still waiting.
    peer.releaseDelays();
    ASSERT_TRUE(ended) << "no end of the request while its answer was held";
    EXPECT_TRUE(slow.last().error);
}

TEST_F(CloudTableStoreLoopback, TheStoreChecksItsHeadersAndSize) {
    // The body is one byte over the limit of 100. The store has to answer 413 and must not keep
    // any part of it.
    store.setMaxEntityBytes(100);
    CloudStoreRecorder big;
    ASSERT_TRUE(send(cloudstore::Method::Put, std::string(101, 'x'), big));
    ASSERT_TRUE(big.waitFor(1));
    EXPECT_EQ(big.last().status, 413);
    EXPECT_FALSE(store.hasEntity(path));

    // Each case changes one header of an otherwise correct set, so a 400 can only come from that
    // header. A null value means that the header is left out. The wrong date differs just in its
    // German day name.
    struct Case {
        const char* name;
        const char* header;
        const char* value;
    } cases[] = {
        {"old version", "x-ms-version", "2009-09-19"},
        {"local date", "x-ms-date", "Son, 06 Nov 1994 08:49:37 GMT"},
        {"no data service version", "DataServiceVersion", nullptr},
    };
    for (const auto& c : cases) {
        auto headers = cloudstore::makeHeaders(address.hostHeader(), 0, std::time(nullptr));
        if (c.value)
            headers[c.header] = c.value;
        else
            headers.erase(c.header);
        CloudStoreRecorder outcome;
        // Goes to the client directly, since cloudstore::send takes no headers from its caller. A
        // result of 0 means that the request was started.
        ASSERT_EQ(client.sendEventRequest(OFX_HTTP_GET, peer.hostAndPort(),
                                          path + "?" + kCloudStoreQuery, headers, "", &outcome),
                  0);
        ASSERT_TRUE(outcome.waitFor(1)) << c.name;
        EXPECT_EQ(outcome.last().status, 400) << c.name;
    }
}

TEST_F(CloudTableStoreLoopback, NothingIsSentWithoutAPlainAddressOrAQuery) {
    CloudStoreRecorder none;
    // plain http only to this machine: the access query never travels in clear elsewhere
    cloudstore::Address remote = cloudstore::parseAddress("http://store.example.org:" + std::to_string(peer.port()));
    EXPECT_FALSE(cloudstore::send(client, remote, cloudstore::Method::Get, path, kCloudStoreQuery, "", 0, &none));
    // A default address is not valid, which has to be noticed before anything is sent.
    EXPECT_FALSE(cloudstore::send(client, cloudstore::Address{}, cloudstore::Method::Get, path,
                                  kCloudStoreQuery, "", 0, &none));
    // An empty query is refused here. The path is emptied only afterwards and the next call uses
    // the good query again, so each refusal has a single cause.
    EXPECT_FALSE(send(cloudstore::Method::Get, "", none, ""));
    path.clear();
    EXPECT_FALSE(send(cloudstore::Method::Get, "", none));
    // The refusals have to happen before a connection is made, so the peer must not have seen one
    // request.
    EXPECT_EQ(peer.requestCount(), 0u);
}

TEST(CloudTableStore, DownloadAnswersChooseStatisticsBoxesAndTheDialog) {
    using Kind = cloudstore::DownloadOutcome::Kind;
    using Stats = std::vector<std::pair<std::string, std::string>>;
    const std::string zip = "PK\x03\x04 zip bytes";
    const std::string counts = "<d:progress>12</d:progress><d:quests>3</d:quests><d:puzzles>1</d:puzzles>";
    const std::string saves = "<d:save>" + base64Encode(zip) + "</d:save>";
    const std::string saved = cloudStoreOwnEntry(counts + saves);
    // A refused copy still came with status 200, so the statistic's parameter adds the reason to
    // tell it from a failed transfer.
    const Stats otherPlayer = {{"STAT_CLOUD_DOWNLOAD_FAIL", "200_other_player"}};
    const Stats newer = {{"STAT_CLOUD_DOWNLOAD_FAIL", "200_newer_version"}};
    // A box of -1 means that none is opened, and comparison says whether the dialog comparing the
    // two saves appears. The statistics are compared in order: a 200 without a save reports the
    // initial upload first and the parsing error second.
    struct Case {
        const char* name;
        int status;
        std::string body;
        Kind kind;
        Stats statistics;
        int box;
        bool comparison;
        int progress, quests, puzzles;
    } cases[] = {
        {"no entity", 404, "no such entity", Kind::NoCloudSave,
         {{"STAT_CLOUD_UPLOAD_AUTO", "initial_upload"}}, -1, true, 0, 0, 0},
        {"server error", 500, "down", Kind::Failed, {{"STAT_CLOUD_DOWNLOAD_FAIL", "500"}}, 3, false, 0, 0, 0},
        {"refused", 403, "", Kind::Failed, {{"STAT_CLOUD_DOWNLOAD_FAIL", "403"}}, 3, false, 0, 0, 0},
        {"no connection", 418, "", Kind::Failed, {{"STAT_CLOUD_DOWNLOAD_FAIL", "418"}}, 3, false, 0, 0, 0},
        {"empty body", 200, "", Kind::EmptyBody, {{"STAT_CLOUD_DOWNLOAD_FAIL", "200_empty_response_body"}}, -1,
         false, 0, 0, 0},
        {"garbage", 200, "\x7f\x01<<garbage", Kind::ParsingError,
         {{"STAT_CLOUD_DOWNLOAD_FAIL", "200_response_parsing_error"}}, 3, false, 0, 0, 0},
        {"progress 0 with a save", 200,
         cloudStoreEntryOf("<d:progress>0</d:progress><d:save>" + base64Encode(zip) + "</d:save>"),
         Kind::ParsingError, {{"STAT_CLOUD_DOWNLOAD_FAIL", "200_response_parsing_error"}}, 3, false, 0, 0, 0},
        {"a save that does not decode", 200, cloudStoreEntryOf("<d:progress>4</d:progress><d:save>!!</d:save>"),
         Kind::ParsingError, {{"STAT_CLOUD_DOWNLOAD_FAIL", "200_response_parsing_error"}}, 3, false, 0, 0, 0},
        {"no save", 200, cloudStoreEntryOf("<d:progress>4</d:progress>"), Kind::NoCloudSave,
         {{"STAT_CLOUD_UPLOAD_AUTO", "initial_upload"}, {"STAT_CLOUD_DOWNLOAD_FAIL", "200_response_parsing_error"}},
         -1, true, 0, 0, 0},
        {"a save", 200, saved, Kind::Downloaded, {{"STAT_CLOUD_DOWNLOAD_SUCCESS", "200"}}, -1, true, 12, 3, 1},
        {"a save of an older version", 200, cloudStoreOwnEntry(counts + saves, "3.1.9"), Kind::Downloaded,
         {{"STAT_CLOUD_DOWNLOAD_SUCCESS", "200"}}, -1, true, 12, 3, 1},
        // copies that must never replace the saves: each with its own box
        {"another player's save", 200,
         cloudStoreEntryOf(cloudstore::makeKeyProperties(cloudstore::keysForUserId("7654321"), kCloudStoreVersion) +
                           counts + saves),
         Kind::OtherPlayer, otherPlayer, 10, false, 0, 0, 0},
        {"the row key of another player", 200,
         cloudStoreEntryOf("<d:PartitionKey>7</d:PartitionKey><d:RowKey>7777777</d:RowKey><d:version>3.1.35</d:version>" +
                           counts + saves),
         Kind::OtherPlayer, otherPlayer, 10, false, 0, 0, 0},
        {"a save without keys", 200, cloudStoreEntryOf("<d:version>3.1.35</d:version>" + counts + saves),
         Kind::OtherPlayer, otherPlayer, 10, false, 0, 0, 0},
        {"a save of version 99.0.0", 200, cloudStoreOwnEntry(counts + saves, "99.0.0"), Kind::NewerVersion, newer,
         11, false, 0, 0, 0},
        {"a save of a newer patch", 200, cloudStoreOwnEntry(counts + saves, "3.1.35.1"), Kind::NewerVersion, newer,
         11, false, 0, 0, 0},
        {"a save of an unreadable version", 200, cloudStoreOwnEntry(counts + saves, "next"), Kind::NewerVersion,
         newer, 11, false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        // The order of the checks shows in the cases without keys. A progress of 0, a save that
        // does not decode and a missing save are reported as such, although these entries name no
        // owner. Only a usable save is then checked for its player, and after that for its
        // version.
        cloudstore::DownloadOutcome out =
            cloudstore::readDownloadAnswer(c.status, c.body, kCloudStoreOwner, kCloudStoreVersion);
        EXPECT_EQ(out.kind, c.kind) << c.name;
        EXPECT_EQ(out.statistics, c.statistics) << c.name;
        EXPECT_EQ(out.box, c.box) << c.name;
        EXPECT_EQ(out.comparison, c.comparison) << c.name;
        // The counts matter only where the dialog shows them, so for the other outcomes they are
        // left unchecked.
        if (c.comparison) {
            EXPECT_EQ(out.progress, c.progress) << c.name;
            EXPECT_EQ(out.quests, c.quests) << c.name;
            EXPECT_EQ(out.puzzles, c.puzzles) << c.name;
        }
        // The archive is the decoded save, not its base64 text. It stays empty for every outcome
        // but Downloaded, so a caller that forgets to look at the kind has no bytes of a refused
        // copy to install.
        EXPECT_EQ(out.archive, c.kind == Kind::Downloaded ? zip : std::string()) << c.name;
    }

    // The listed successes are 201 and 204. A redirect such as 302 counts as a failure, so testing
    // for a status below 400 would be wrong. The status itself always goes along as the
    // statistic's parameter.
    struct UploadCase {
        int status;
        const char* statistic;
        int box;
    } uploads[] = {{204, "STAT_CLOUD_UPLOAD_SUCCESS", 1}, {201, "STAT_CLOUD_UPLOAD_SUCCESS", 1},
                   {413, "STAT_CLOUD_UPLOAD_FAIL", 2}, {418, "STAT_CLOUD_UPLOAD_FAIL", 2},
                   {302, "STAT_CLOUD_UPLOAD_FAIL", 2}};
    for (const auto& u : uploads) {
        cloudstore::UploadOutcome out = cloudstore::readUploadAnswer(u.status);
        EXPECT_EQ(out.statistic, u.statistic) << u.status;
        EXPECT_EQ(out.parameter, std::to_string(u.status));
        EXPECT_EQ(out.box, u.box) << u.status;
    }
}

TEST_F(CloudTableStoreLoopback, AnUploadsPropertiesReadBackAsItsRecord) {
    // 5000 bytes give 6668 base64 characters, which fit into one piece; the upload with several
    // pieces has its own test.
    const std::string zip(5000, 'z');
    const std::string entry = cloudstore::makeEntry(
        address.hostHeader(), path,
        cloudstore::makeUploadProperties(cloudstore::keysForUserId("1234567"), "2.0", 7, 2, -1,
                                         base64Encode(zip), "PC"));
    EXPECT_LT(entry.size(), cloudstore::kDefaultMaxEntryBytes);
    CloudStoreRecorder put, get;
    ASSERT_TRUE(send(cloudstore::Method::Put, entry, put));
    ASSERT_TRUE(put.waitFor(1));
    // The upload's real status goes through the same reading as the game's, so this also ties the
    // store's answer to the success box.
    EXPECT_EQ(cloudstore::readUploadAnswer(put.last().status).box, 1);
    ASSERT_TRUE(send(cloudstore::Method::Get, "", get));
    ASSERT_TRUE(get.waitFor(1));
    // Keys and version are those of the upload. An equal version is not a newer one, so the copy
    // is accepted.
    cloudstore::DownloadOutcome out =
        cloudstore::readDownloadAnswer(get.last().status, get.last().body, cloudstore::keysForUserId("1234567"), "2.0");
    EXPECT_EQ(out.kind, cloudstore::DownloadOutcome::Kind::Downloaded);
    EXPECT_EQ(out.progress, 7);
    EXPECT_EQ(out.quests, 2);
    // Unknown puzzles have to survive the round trip as -1 and must not come back as 0, which
    // would be a real count.
    EXPECT_EQ(out.puzzles, -1);
    EXPECT_EQ(out.archive, zip);
    EXPECT_EQ(cloudstore::parseEntity(get.last().body).platform, "PC");
}

// An https store is reached over TLS: refused while its authority is not trusted, an upload
// and its download once it is.
TEST(CloudTableStore, AnHttpsStoreIsReachedOverVerifiedTls) {
    // The peer's certificate comes from an authority of its own, which a client does not trust
    // until it is given that authority's file.
    TestPeer secure(TestPeer::Mode::Https);
    TableStorePeer store(secure);
    store.addTable("TesselHalvernFacebookSaves", kCloudStoreQuery);
    const cloudstore::Address address = cloudstore::parseAddress("https://" + secure.hostAndPort());
    ASSERT_TRUE(address.valid());
    const std::string path = cloudstore::entityPath("TesselHalvernFacebookSaves", cloudstore::keysForUserId("42"));
    XmlHttpTransport::systemContext();
    {
        // This client gets no context. Starting the request still succeeds, and the refusal
        // arrives later through the recorder.
        ofxHttpUtils untrusting;
        CloudStoreRecorder refused;
        ASSERT_TRUE(cloudstore::send(untrusting, address, cloudstore::Method::Get, path, kCloudStoreQuery, "",
                                     std::time(nullptr), &refused));
        ASSERT_TRUE(refused.waitFor(1));
        EXPECT_EQ(refused.last().status, 418);
        // The connection fails during the handshake, before any request is written, so the access
        // query in the target is not given away.
        EXPECT_EQ(secure.requestCount(), 0u);
    }
    ofxHttpUtils client;
    // The peer's authority file becomes the trusted root for this client. The context has to be
    // set before the first request, and the certificate is still verified against it.
    client.setTlsContext(new Poco::Net::Context(Poco::Net::Context::TLS_CLIENT_USE, secure.caFile(),
                                                Poco::Net::Context::VERIFY_RELAXED));
    const std::string entry = cloudstore::makeEntry(
        address.hostHeader(), path,
        cloudstore::makeKeyProperties(cloudstore::keysForUserId("42"), "1.0") + "<d:progress>3</d:progress>" +
            cloudstore::makeSaveChunks(base64Encode("zip")));
    CloudStoreRecorder put, get;
    ASSERT_TRUE(cloudstore::send(client, address, cloudstore::Method::Put, path, kCloudStoreQuery, entry,
                                 std::time(nullptr), &put));
    ASSERT_TRUE(put.waitFor(1));
    EXPECT_EQ(put.last().status, 204);
    ASSERT_TRUE(cloudstore::send(client, address, cloudstore::Method::Get, path, kCloudStoreQuery, "",
                                 std::time(nullptr), &get));
    ASSERT_TRUE(get.waitFor(1));
    ASSERT_FALSE(get.last().error);
    // Reading the 3 back shows that the body passed whole in both directions over TLS.
    EXPECT_EQ(cloudstore::parseEntity(get.last().body).progress, 3);
    // The refused attempt was not logged, so the first entry is the upload. Its Host header
    // carries the port because that is not the default 443.
    EXPECT_EQ(secure.requests().at(0).header("Host"), secure.hostAndPort());
}
