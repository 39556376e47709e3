// The promotion client: its request address, the answers it applies or keeps out, the cache
// folder it fills and cleans, the hold on answers while promotions are on screen, the order
// and rotation of the operators' items and the statistic text.
#include "online/PromoManager.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "TempDir.h"
#include "app/DownloadManager.h"
#include "platform/linux/FileOps.h"

namespace {

// Writes every asked-for file at once (its text is its source address) and records the asks.
class PromoTestDownloads : public DownloadManager {
public:
    // The root must be the folder the manager is given, because the destinations it asks for are
    // relative to that folder.
    explicit PromoTestDownloads(std::string root) : root_(std::move(root)) {}
    void clear() override {}
    void configure(unsigned) override {}
    bool queryFlag() override { return true; }
    void start() override {}
    // The file is on disk before this returns, so a test can check the cache straight after
    // applyServerAnswer. The delegate is not told anything.
    bool download(const std::string& source, const std::string& destination,
                  DownloadManagerDelegate*) override {
        // The ask is recorded before the writes switch is looked at, so downloads that never
        // arrive are counted too.
        asked.push_back(destination);
        if (!writes) return true;  // still under way
        const std::string full = root_ + "/" + destination;
        std::string folder;
        // Makes the parents one level at a time, outermost first: for promo_resources/1/1/bg.png
        // these are promo_resources, then 1, then 1/1. The test i > 0 skips the leading slash of
        // an absolute path, and the file name has no slash after it, so no folder is made for it.
        for (std::size_t i = 0; i < full.size(); ++i)
            if (full[i] == '/' && i > 0) linuxfs::createFolder(full.substr(0, i));
        linuxfs::writeFile(full, source);
        return true;
    }
    // No file is ever reported as under way, not even with writes off, so a clean-up test passes
    // only if pending files are recognised without this answer.
    bool isDownloadingTo(const std::string&) override { return false; }
    void forgetDelegate(DownloadManagerDelegate*) override {}
    // Destinations in the order of asking. The list grows over all answers of a test, so a test
    // compares sizes before and after to see what one answer fetched.
    std::vector<std::string> asked;
    bool writes = true;

private:
    std::string root_;
};

// The arguments go into the JSON unescaped, so they must hold no quotes or backslashes; entries
// that need those are written out as raw strings instead.
std::string promoFile(const std::string& name, const std::string& path, const std::string& file,
                      int version) {
    return "{\"type\":\"file\",\"name\":\"" + name + "\",\"path\":\"" + path + "\",\"filename\":\"" +
           file + "\",\"version\":" + std::to_string(version) + "}";
}

// The content is zero or more finished JSON entries joined by commas; an empty string gives a
// campaign with an empty content list. Both priorities are fixed at 1, so campaigns built here
// differ only in id, type and content.
std::string promoCampaign(int id, const std::string& type, const std::string& content) {
    return "{\"id\":" + std::to_string(id) + ",\"promo_type\":\"" + type +
           "\",\"vertical_priority\":1,\"horizontal_priority\":1,\"content\":[" + content + "]}";
}

// The text has no spaces, so the quoted key stands at index 1, which the check of the saved
// settings file relies on.
std::string promoAnswer(const std::vector<std::string>& campaigns) {
    std::string text = "{\"promo\":[";
    for (std::size_t i = 0; i < campaigns.size(); ++i) text += (i ? "," : "") + campaigns[i];
    return text + "]}";
}

// Ends in a slash because a content's source address is this path with the file name put straight
// after it, and findContent is asked for exactly that joined text.
const std::string kPromoPath = "https://127.0.0.1:8443/files/";

// Each test gets its own temporary folder, shared by the manager and the download stub, so that
// what the stub writes is what the manager finds in its cache.
class PromoManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The raw pointer is taken before ownership moves to the installed slot; it lets a test
        // read the asks and switch the writes.
        auto made = std::unique_ptr<PromoTestDownloads>(new PromoTestDownloads(dir.path()));
        downloads = made.get();
        DownloadManager::install(std::move(made));
        manager.reset(new PromoManager(dir.path(), "https://promo.test/api/?cmd=get_promo&x=1"));
    }
    void TearDown() override {
        // Set-up in reverse: the manager goes first, so it never lives without an installed
        // download stub.
        manager.reset();
        // Takes the stub out of the program-wide slot so that it does not reach the next test. The
        // raw downloads pointer must not be used after this.
        DownloadManager::install(nullptr);
    }
    bool exists(const std::string& relative) const { return linuxfs::exists(dir.file(relative)); }
    // An empty type means no filter: the ids of all campaigns come back in the manager's order.
    std::vector<int> ids(const std::string& type = std::string()) const {
        std::vector<int> out;
        for (Promo* p : manager->getPromos(type)) out.push_back(p->id);
        return out;
    }
    // Declared first and so destroyed last, which keeps the folder in place for as long as the
    // other members exist.
    TempDir dir;
    PromoTestDownloads* downloads = nullptr;
    std::unique_ptr<PromoManager> manager;
};

TEST(PromoManagerRequest, HoldsItsFieldsInOrderWithSevenDecimalsAndAnEncodedRegion) {
    // The host comes without a path and the call adds it. The query part has no leading ampersand
    // while the signature part brings its own, so the two join without a doubled or missing
    // separator.
    const std::string url = PromoManager::buildRequestUrl(
        "https://promo.test", "udid=abc&version=1", "&sig=0123", "RU", "Ost Land", 1.0, "1366x768");
    EXPECT_EQ(url,
              "https://promo.test/api/?cmd=get_promo&udid=abc&version=1&sig=0123&locale=RU"
              "&region=Ost%20Land&screen_scale_factor=1.0000000&screen_resolution=1366x768");
    // The closing ampersand in the searched text makes sure that exactly seven decimals are
    // written, not that at least seven are.
    EXPECT_NE(PromoManager::buildRequestUrl("h", "", "", "EN", "", 0.75, "1x1")
                  .find("&screen_scale_factor=0.7500000&"),
              std::string::npos);
}

TEST_F(PromoManagerTest, ThreeCampaignsDownloadIntoTheirVersionFoldersAndAnOldVersionGoesInTheSameApplication) {
    manager->applyServerAnswer(200, promoAnswer({
        promoCampaign(1, "fullscreen", promoFile("fullscreen_promo_background_image", kPromoPath, "bg.png", 1)),
        promoCampaign(2, "main_menu", promoFile("main_menu_promo_image", kPromoPath, "menu.jpg", 3)),
        promoCampaign(3, "episodes_all", promoFile("episode_promo_image", kPromoPath, "ep.png", 1)),
    }));
    EXPECT_EQ(ids(), (std::vector<int>{1, 2, 3}));
    // The layout under the cache folder is campaign id, then version, then file name: campaign 2
    // with version 3 gives 2/3/menu.jpg.
    for (const char* file : {"promo_resources/1/1/bg.png", "promo_resources/2/3/menu.jpg",
                             "promo_resources/3/1/ep.png"})
        EXPECT_TRUE(exists(file)) << file;
    Promo* first = manager->getPromos("fullscreen").at(0);
    PromoContent* bg = first->findContent(kPromoPath + "bg.png");
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->getLocalPath(), "promo_resources/1/1/bg.png");
    EXPECT_TRUE(PromoContent::isDownloaded(bg));
    EXPECT_FALSE(PromoContent::isDownloaded(first->findContent(kPromoPath + "other.png")));
    // Index 1 is right behind the opening brace, so the answer is saved as plain text, as it came.
    EXPECT_EQ(dir.read("promo_manager_settings.json").find("\"promo\""), 1u);

    // a dot file stays and keeps no folder alive; an unlisted file goes
    dir.write("promo_resources/2/3/.keep", "x");
    // Campaign 2 is missing from the next answer, so its menu.jpg, this file and the dot file are
    // all that is left in a folder nobody lists any more.
    dir.write("promo_resources/2/3/stale.png", "x");
    const std::size_t before = downloads->asked.size();
    // Three fates in one answer: campaign 1 moves from version 1 to 2, campaign 2 is dropped and
    // campaign 3 stays as it was, so its picture on disk must be reused.
    manager->applyServerAnswer(200, promoAnswer({
        promoCampaign(1, "fullscreen", promoFile("fullscreen_promo_background_image", kPromoPath, "bg.png", 2)),
        promoCampaign(3, "episodes_all", promoFile("episode_promo_image", kPromoPath, "ep.png", 1)),
    }));
    // only the new version was fetched again
    EXPECT_EQ(downloads->asked.size(), before + 1);
    EXPECT_TRUE(exists("promo_resources/1/2/bg.png"));
    EXPECT_FALSE(exists("promo_resources/1/1/bg.png"));
    // A version folder goes once its last file is gone, although the campaign's folder above it
    // lives on with version 2.
    EXPECT_FALSE(exists("promo_resources/1/1"));
    EXPECT_FALSE(exists("promo_resources/2/3/stale.png"));
    EXPECT_FALSE(exists("promo_resources/2"));
    EXPECT_TRUE(exists("promo_resources/3/1/ep.png"));

    dir.write("promo_resources/.hidden", "x");
    // An empty campaign list is a good answer and clears everything, unlike an empty body, which
    // brings the saved answer back.
    manager->applyServerAnswer(200, "{\"promo\":[]}");
    EXPECT_TRUE(ids().empty());
    EXPECT_FALSE(exists("promo_resources"));
}

// The clean-up runs while downloads of the same answer land on the HTTP worker: a kept file's
// folder made for its download, and the temporary file of its write, stay.
TEST_F(PromoManagerTest, TheCleanUpLeavesTheFoldersAndWritesOfFilesStillComing) {
    // An empty folder as a download leaves it just after starting; its id and version match the
    // menu.png that campaign 3 lists below.
    linuxfs::createFolder(dir.file("promo_resources"));
    linuxfs::createFolder(dir.file("promo_resources/3"));
    linuxfs::createFolder(dir.file("promo_resources/3/1"));
    // The name is that of a listed file followed by .tmp and a random-looking end; this form is
    // what keeps it from being cleaned away.
    dir.write("promo_resources/1/1/bg.png.tmpQ1w2E3", "half a picture");
    dir.write("promo_resources/1/1/old.png", "x");
    // Begins with a listed file's name as well but has no .tmp after it, so a clean-up that
    // compared only the beginning would wrongly keep it.
    dir.write("promo_resources/1/1/bg.png.old", "x");
    // With no file arriving, the clean-up has to go by what the answer lists and not by what is
    // already on disk.
    downloads->writes = false;
    manager->applyServerAnswer(200, promoAnswer({
        promoCampaign(1, "fullscreen", promoFile("fullscreen_promo_background_image", kPromoPath, "bg.png", 1)),
        promoCampaign(3, "main_menu", promoFile("main_menu_promo_image", kPromoPath, "menu.png", 1)),
    }));
    EXPECT_TRUE(exists("promo_resources/1/1/bg.png.tmpQ1w2E3"));
    EXPECT_FALSE(exists("promo_resources/1/1/old.png"));
    EXPECT_FALSE(exists("promo_resources/1/1/bg.png.old"));
    // the folder made for a download still under way stays, empty
    EXPECT_TRUE(exists("promo_resources/3/1"));
    // The half-written temporary file does not count as the picture, so bg.png is still asked for.
    EXPECT_EQ(downloads->asked, (std::vector<std::string>{"promo_resources/1/1/bg.png", "promo_resources/3/1/menu.png"}));
}

// Links put into the cache (to a folder or a file elsewhere, or in place of a campaign's
// folder) are removed as links: nothing they point to is touched, at this answer or the next.
TEST_F(PromoManagerTest, TheCleanUpRemovesLinksAndNeverWhatTheyPointTo) {
    // One file at the top and one in a subfolder, so that a deletion following the link shows at
    // either depth.
    dir.write("elsewhere/a.txt", "a");
    dir.write("elsewhere/sub/b.png", "b");
    dir.write("single.png", "s");
    dir.write("promo_resources/2/1/old.png", "x");
    ASSERT_EQ(::symlink(dir.file("elsewhere").c_str(), dir.file("promo_resources/2/1/dir").c_str()), 0);
    ASSERT_EQ(::symlink(dir.file("single.png").c_str(), dir.file("promo_resources/2/file.png").c_str()), 0);
    // a campaign's own folder replaced by a link: its file would land outside the cache
    ASSERT_EQ(::symlink(dir.file("elsewhere").c_str(), dir.file("promo_resources/1").c_str()), 0);
    // The first round removes the links and builds the real folder; the second shows that a
    // clean-up over that result does no harm either.
    for (int round = 0; round < 2; ++round) {
        manager->applyServerAnswer(200, promoAnswer({
            promoCampaign(1, "fullscreen", promoFile("fullscreen_promo_background_image", kPromoPath, "bg.png", 1)),
        }));
        EXPECT_EQ(dir.read("elsewhere/a.txt"), "a") << round;
        EXPECT_EQ(dir.read("elsewhere/sub/b.png"), "b") << round;
        EXPECT_EQ(dir.read("single.png"), "s") << round;
        // Through the link, promo_resources/1/1/bg.png would resolve to elsewhere/1/bg.png,
        // because the link itself takes the place of the first 1.
        EXPECT_FALSE(linuxfs::exists(dir.file("elsewhere/1/bg.png"))) << "written through the link";
        struct stat st;
        // lstat looks at the link and not at its target, so a failure means that the entry itself
        // is gone.
        EXPECT_NE(::lstat(dir.file("promo_resources/2/1/dir").c_str(), &st), 0) << "the link itself goes";
        EXPECT_NE(::lstat(dir.file("promo_resources/2/file.png").c_str(), &st), 0);
        EXPECT_FALSE(exists("promo_resources/2"));
        ASSERT_EQ(::lstat(dir.file("promo_resources/1").c_str(), &st), 0);
        // lstat would report a remaining link as a link, so this holds only for a real folder. The
        // assertion before it guarantees that st was filled.
        EXPECT_TRUE(S_ISDIR(st.st_mode)) << "a real folder in place of the link";
        EXPECT_TRUE(exists("promo_resources/1/1/bg.png"));
    }
}

// The whole cache folder replaced by a link to a folder elsewhere: nothing there is cleaned
// away, and the pictures land in a real cache folder of the game's own.
TEST_F(PromoManagerTest, ACacheFolderThatIsALinkIsNeverWalked) {
    dir.write("elsewhere/a.txt", "a");
    // Shaped like an old file of an unlisted campaign, so a clean-up that walked through the link
    // would delete it.
    dir.write("elsewhere/2/1/old.png", "x");
    ASSERT_EQ(::symlink(dir.file("elsewhere").c_str(), dir.file("promo_resources").c_str()), 0);
    for (int round = 0; round < 2; ++round) {
        manager->applyServerAnswer(200, promoAnswer({
            promoCampaign(1, "fullscreen", promoFile("fullscreen_promo_background_image", kPromoPath, "bg.png", 1)),
        }));
        EXPECT_EQ(dir.read("elsewhere/a.txt"), "a") << round;
        EXPECT_EQ(dir.read("elsewhere/2/1/old.png"), "x") << round;
        // The link sits one level higher than in the test before, so a write through it would keep
        // both the id and the version folder: elsewhere/1/1/bg.png.
        EXPECT_FALSE(linuxfs::exists(dir.file("elsewhere/1/1/bg.png"))) << "written through the link";
        struct stat st;
        ASSERT_EQ(::lstat(dir.file("promo_resources").c_str(), &st), 0) << round;
        EXPECT_TRUE(S_ISDIR(st.st_mode)) << "a real folder in place of the link";
        EXPECT_TRUE(exists("promo_resources/1/1/bg.png")) << round;
    }
}

TEST_F(PromoManagerTest, FileEntriesThatWouldLeaveTheCacheOrAreNoPictureGiveNoContent) {
    // Each row is one raw content entry and whether it must give a content. The accepted rows come
    // last, and the checks after the loop need the final row to stay final.
    struct Case {
        const char* entry;
        bool content;
    } cases[] = {
        {R"({"type":"file","filename":"a.png","version":1})", false},
        {R"({"type":"file","path":"https://127.0.0.1:8443/f/","version":1})", false},
        {R"({"type":"file","path":"https://127.0.0.1:8443/f/","filename":"../x.png","version":1})", false},
        {R"({"type":"file","path":"https://127.0.0.1:8443/f/","filename":"a/b.png","version":1})", false},
        {R"({"type":"file","path":"https://127.0.0.1:8443/f/","filename":"a\\b.png","version":1})", false},
        {R"({"type":"file","path":"https://127.0.0.1:8443/f/","filename":"x.exe","version":1})", false},
        {R"({"type":"file","path":"https://127.0.0.1:8443/f/../../","filename":"x.png","version":1})", false},
        {R"({"type":"file","path":"/etc/","filename":"x.png","version":1})", false},
        {R"({"type":"file","path":"ftp://host/","filename":"x.png","version":1})", false},
        {R"({"type":"file","path":"http://example.test/","filename":"x.png","version":1})", false},
        // plain http by the host the client connects to: a user part that looks like this
        // machine, or a name that starts like its address, is another machine
        {R"({"type":"file","path":"http://127.0.0.1:1@203.0.113.9/p/","filename":"x.png","version":1})", false},
        {R"({"type":"file","path":"http://localhost:80@203.0.113.9/p/","filename":"x.png","version":1})", false},
        {R"({"type":"file","path":"http://127.0.0.1.example.test/p/","filename":"x.png","version":1})", false},
        {R"({"type":"url","name":"promo_link","url":"https://a.test/"})", false},
        {R"({"type":"file","path":"https://127.0.0.1:8443/f/","filename":"clip.WEBM","version":4})", true},
        {R"({"type":"file","path":"http://127.0.0.1:8080/f/","filename":"a.jpeg","version":1.9})", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        manager->applyServerAnswer(200, promoAnswer({promoCampaign(7, "fullscreen", c.entry)}));
        // A refused entry costs only the content, not its campaign; the assertion also guards the
        // index used next.
        ASSERT_EQ(manager->promos().size(), 1u);
        EXPECT_EQ(manager->promos()[0]->contents.size(), c.content ? 1u : 0u);
    }
    // The last row is still applied here: its version 1.9 is cut to 1, so its picture lies in 7/1.
    EXPECT_EQ(manager->promos()[0]->contents[0]->version, 1);
    EXPECT_TRUE(exists("promo_resources/7/1/a.jpeg"));
}

// Good means status 200 together with a complete body whose promo field is a list; the rows below
// each break one of these.
TEST_F(PromoManagerTest, OnlyAGoodAnswerReplacesTheCampaignsAndAnEmptyOneAppliesTheSavedAgain) {
    const std::string good = promoAnswer({promoCampaign(5, "main_menu", "")});
    manager->applyServerAnswer(200, good);
    ASSERT_EQ(ids(), std::vector<int>{5});
    struct Case {
        const char* what;
        int status;
        std::string body;
    } cases[] = {
        {"error page", 200, "<html><body>502 Bad Gateway</body></html>"},
        {"server error", 500, promoAnswer({promoCampaign(6, "main_menu", "")})},
        {"not found", 404, ""},
        {"garbage", 200, "\x01\x02{{{"},
        {"cut short", 200, good.substr(0, good.size() / 2)},
        {"no campaign list", 200, "{\"promo\":{\"id\":6}}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The server error row carries a well-formed campaign 6, so only its status can keep it
        // out.
        manager->applyServerAnswer(c.status, c.body);
        EXPECT_EQ(ids(), std::vector<int>{5});
        // The saved file must stay byte for byte as well, or a bad answer would come back later
        // through the empty-body path.
        EXPECT_EQ(dir.read("promo_manager_settings.json"), good);
    }
    // an empty body applies the saved answer again
    dir.write("promo_manager_settings.json", promoAnswer({promoCampaign(8, "main_menu", "")}));
    // Campaign 5 is still in memory while the file was rewritten with 8, so 8 can only have come
    // from the file.
    manager->applyServerAnswer(200, "");
    EXPECT_EQ(ids(), std::vector<int>{8});
    // a campaign that is no object still counts, with id 0 and the unknown type
    manager->applyServerAnswer(200, "{\"promo\":[3,{\"id\":2.7,\"promo_type\":\"episodes_all\"}]}");
    // The bare number 3 becomes a campaign with id 0, and the fractional id 2.7 is cut to 2.
    EXPECT_EQ(ids(), (std::vector<int>{0, 2}));
    EXPECT_EQ(ids("unknown"), std::vector<int>{0});
}

TEST_F(PromoManagerTest, AnAnswerWaitsWhileHeldAndTheLastOneComesWithTheReleaseToZero) {
    manager->applyServerAnswer(200, promoAnswer({promoCampaign(1, "episodes_all", "")}));
    manager->hold();
    // Holds are counted: two of them need two releases before a waiting answer is applied.
    manager->hold();
    manager->applyServerAnswer(200, promoAnswer({promoCampaign(2, "episodes_all", "")}));
    // Replaces the waiting answer instead of queuing behind it, so campaign 2 never shows up at
    // all.
    manager->applyServerAnswer(200, promoAnswer({promoCampaign(3, "episodes_all", ""),
                                                 promoCampaign(4, "episodes_quests", "")}));
    EXPECT_EQ(ids(), std::vector<int>{1});
    EXPECT_TRUE(manager->hasPending());
    manager->release();
    EXPECT_EQ(ids(), std::vector<int>{1});
    manager->release();
    EXPECT_FALSE(manager->hasPending());
    EXPECT_EQ(ids(), (std::vector<int>{3, 4}));
    EXPECT_EQ(ids("episodes_all"), std::vector<int>{3});
    // Releases beyond zero are ignored. If they counted, two of them and the hold below would give
    // -1 instead of 1.
    manager->release();
    manager->release();
    EXPECT_EQ(manager->holdCount(), 0);
    manager->hold();
    EXPECT_EQ(manager->holdCount(), 1);
}

// The least an item needs to be ordered: its campaign and two priorities. The campaign is only
// pointed to, so the vector that owns the promos must outlive the items; the tests declare it
// first.
struct PromoOrderTestItem : PromoItem {
    explicit PromoOrderTestItem(Promo* p, int v, int h) {
        promo = p;
        verticalPriority = v;
        horizontalPriority = h;
    }
};

class PromoOrderTest : public ::testing::Test {
protected:
    std::unique_ptr<Promo> makePromo(int id) {
        std::unique_ptr<Promo> p(new Promo);
        p->id = id;
        return p;
    }
    std::vector<int> order(const std::vector<std::unique_ptr<PromoOrderTestItem>>& items) {
        std::vector<int> out;
        for (const auto& item : items) out.push_back(item->promo->id);
        return out;
    }
};

TEST_F(PromoOrderTest, VerticalPriorityDescendsAndHorizontalWeightsTheDraw) {
    std::vector<std::unique_ptr<Promo>> promos;
    for (int id = 1; id <= 5; ++id) promos.push_back(makePromo(id));
    // The fixed seed makes each run draw the same numbers, so the share measured below does not
    // vary from run to run.
    QzRandom random(7);
    // Captures the generator by reference, so its state moves on between calls and the many rounds
    // below get different draws.
    const PromoDraw draw = [&random] { return random.next(); };
    {
        std::vector<std::unique_ptr<PromoOrderTestItem>> items;
        // Belongs to ids 1 to 5 in turn. Ids 2 and 4 share the top priority 5 and both have weight
        // 0, so they keep the order they came in; then follow 3, 5 and 1.
        const int vertical[] = {1, 5, 3, 5, 2};
        for (int i = 0; i < 5; ++i)
            items.emplace_back(new PromoOrderTestItem(promos[i].get(), vertical[i], 0));
        orderPromoItems(items, draw);
        EXPECT_EQ(order(items), (std::vector<int>{2, 4, 3, 5, 1}));
    }
    // weights 1 and 3 put the second first in about three orderings of four; weight 0 is last
    int secondFirst = 0;
    const int rounds = 4000;
    for (int round = 0; round < rounds; ++round) {
        // Built afresh each round, so that the order drawn in one round cannot influence the next.
        std::vector<std::unique_ptr<PromoOrderTestItem>> items;
        // The item of weight 0 is put in first, so finding it last shows the effect of its weight
        // and not of its starting place.
        items.emplace_back(new PromoOrderTestItem(promos[0].get(), 1, 0));
        items.emplace_back(new PromoOrderTestItem(promos[1].get(), 1, 1));
        items.emplace_back(new PromoOrderTestItem(promos[2].get(), 1, 3));
        orderPromoItems(items, draw);
        ASSERT_EQ(items.back()->promo->id, 1);
        if (items.front()->promo->id == 3) ++secondFirst;
    }
    // The expected share is 3 / (1 + 3) = 0.75. Over 4000 rounds the standard deviation is about
    // 0.007, so the tolerance of 0.03 is over four times that.
    EXPECT_NEAR(static_cast<double>(secondFirst) / rounds, 0.75, 0.03);
}

TEST_F(PromoOrderTest, TheRotationMovesTheTakenItemBackAndOrdersAgainAtTheEndMarker) {
    std::vector<std::unique_ptr<Promo>> promos;
    for (int id = 1; id <= 3; ++id) promos.push_back(makePromo(id));
    std::vector<std::unique_ptr<PromoOrderTestItem>> items;
    // Vertical priorities 3, 2 and 1 leave no ties, so the order is 1, 2, 3 whatever is drawn.
    for (int i = 0; i < 3; ++i) items.emplace_back(new PromoOrderTestItem(promos[i].get(), 3 - i, 1));
    orderPromoItems(items);
    // The marker is the campaign id of the item that stands last after ordering; taking that item
    // ends the round.
    int32_t marker = promoEndMarker(items);
    EXPECT_EQ(marker, 3);
    bool skipFirst = true;
    // Captures the flag by reference, so clearing it later makes campaign 1 ready without a new
    // predicate.
    auto ready = [&skipFirst](const PromoOrderTestItem& item) {
        return !(skipFirst && item.promo->id == 1);
    };
    // Campaign 1 is not ready and is passed over without losing its place; campaign 2 is taken and
    // goes to the back, giving 1, 3, 2.
    PromoOrderTestItem* taken = takeNextPromoItem(items, marker, ready);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->promo->id, 2);
    EXPECT_EQ(order(items), (std::vector<int>{1, 3, 2}));
    skipFirst = false;
    EXPECT_EQ(takeNextPromoItem(items, marker, ready)->promo->id, 1);
    EXPECT_EQ(order(items), (std::vector<int>{3, 2, 1}));
    // the end marker's campaign closes the round: the list is ordered again
    EXPECT_EQ(takeNextPromoItem(items, marker, ready)->promo->id, 3);
    EXPECT_EQ(order(items), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(marker, 3);
    auto none = [](const PromoOrderTestItem&) { return false; };
    // With nothing ready the result is null and the list stays untouched, so a caller has to check
    // before using the item.
    EXPECT_EQ(takeNextPromoItem(items, marker, none), nullptr);
    EXPECT_EQ(order(items), (std::vector<int>{1, 2, 3}));
}

TEST(PromoManagerStatistic, TheLinkIsEncodedAndATargetFollowsIt) {
    PromoTarget target{"steam", "store1", "quest", "g 7"};
    // The rows cover a link alone, a target alone and neither. Without a link there is no link
    // field at all, yet the target's text still begins with its ampersand.
    struct Case {
        std::string link;
        const PromoTarget* target;
        std::string text;
    } cases[] = {
        {"https://a.test/x?y=1 z", nullptr, "link=https%3A%2F%2Fa.test%2Fx%3Fy%3D1%20z"},
        {"", &target,
         "&promo_target_platform=steam&promo_target_store=store1&promo_target_gameType=quest"
         "&promo_target_gameID=g 7"},
        {"", nullptr, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(PromoManager::promoStatisticText(c.link, c.target), c.text);
}

}  // namespace
