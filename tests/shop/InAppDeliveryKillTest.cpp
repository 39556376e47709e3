// A delivery survives a kill -9 at any of its writes: a child process buys 200 mana from a
// store that keeps every unfinished transaction on disk (as the real stores do) and is killed
// just before or just after one of the writes of the purchase record and the settings; a
// second child starts over in the same folder, the store reports its unfinished
// transactions again, and the records are processed. The bought mana must be granted
// exactly once, wherever the first child died. A product that is not consumable (unlimited
// mana) is bought the same way, and the second child tries to buy it again: it is owned
// wherever the first child died, so the store is asked once and the record file holds it once.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "TempDir.h"
#include "app/Application.h"
#include "app/Config.h"
#include "app/Device.h"
#include "game/Commodities.h"
#include "game/Commodity.h"
#include "desktop/SteamDevice.h"
#include "shop/InAppManager.h"
#include "utils/AtomicFile.h"

namespace {

int64_t killTestClock() { return 1700000000; }

std::string killTestRead(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Writes atomically and counts the writes; dies with SIGKILL right before or right after the
// chosen one. Purchases are answered at once, each with a receipt of its own; the store's
// unfinished transactions live in "store.txt" ("receipt product" lines) until finished, and
// every purchase it was asked for in "ledger.txt" (a product a line, never taken away).
class KillingStoreDevice : public SteamDevice {
public:
    explicit KillingStoreDevice(const std::string& folder)
        : store_(folder + "/store.txt"), ledger_(folder + "/ledger.txt") {}
    bool readFile(const std::string& path, std::string& out) override {
        std::ifstream in(path, std::ios::binary);
        if (!in) return false;
        out = killTestRead(path);
        return true;
    }
    bool writeFile(const std::string& path, const std::string& text) override {
        ++writes_;
        if (writes_ == killBefore) ::raise(SIGKILL);
        const bool written = writeFileAtomically(path, text);
        if (writes_ == killAfter) ::raise(SIGKILL);
        return written;
    }
    bool buyInApp(const std::string& product, BuyInAppCallback callback) override {
        if (!callback) return false;
        const std::string ledger = killTestRead(ledger_) + product + "\n";
        writeFileAtomically(ledger_, ledger);
        const std::string receipt = "t" + std::to_string(std::count(ledger.begin(), ledger.end(), '\n')) + "-" + product;
        writeFileAtomically(store_, killTestRead(store_) + receipt + " " + product + "\n");
        callback(product, receipt, 1, std::string());
        return true;
    }
    void consumeInApp(const std::string& product, const std::string& data, BuyInAppCallback callback) override {
        if (callback) callback(product, data, 1, std::string());
    }
    void finishInApp(const InAppInfo&, const std::string& data) override {
        std::istringstream lines(killTestRead(store_));
        std::string line, kept;
        while (std::getline(lines, line))
            if (line.compare(0, data.size() + 1, data + " ") != 0) kept += line + "\n";
        writeFileAtomically(store_, kept);
    }
    // What a store does at start: every unfinished transaction is reported again.
    void reportUnfinished() {
        std::istringstream lines(killTestRead(store_));
        std::string receipt, product;
        while (lines >> receipt >> product)
            if (purchaseCompletion()) purchaseCompletion()(product, receipt, 1, std::string());
    }

    int killBefore = 0, killAfter = 0;

private:
    std::string store_, ledger_;
    int writes_ = 0;
};

// What a run does: buys the product, or starts over (the store's unfinished transactions
// reported again), or starts over and then buys the product again.
enum class KillTestStep { Buy, Restart, RestartAndBuy };

// One run of the game in the folder: the step, the records processed for a few frames after
// each part of it and, when not killed, the bought mana written to "result.txt" and whether
// unlimited mana is owned ("1" or "0") to "unlimited.txt".
void killTestRun(const std::string& folder, const std::string& product, KillTestStep step, int killBefore,
                 int killAfter) {
    KillingStoreDevice device(folder);
    device.killBefore = killBefore;
    device.killAfter = killAfter;
    Device::setInstance(&device);
    Commodity::setClock(&killTestClock);
    Application app;
    app.setDocumentRoot(folder);
    std::unique_ptr<Config> config(new Config());
    config->setDefaults("1", "reagent");
    config->setWritablePath(folder + "/config.txt");
    config->load();
    app.setConfig(std::move(config));
    Application::setInstance(&app);
    Commodities registry;
    Commodities::setInstance(&registry);
    registry.loadFolder(std::string(QZ_SOURCE_DIR) + "/data/shop");
    {
        InAppManager manager;
        manager.setFilePath(folder + "/purchases.xml");
        manager.registerHandlers(*app.getConfig());
        manager.load();
        manager.storeDeviceCompletions(device);
        manager.loadProducts(*app.getConfig());
        if (step == KillTestStep::Buy) manager.buy(product);
        else device.reportUnfinished();
        for (int frame = 0; frame < 6; ++frame) manager.update();
        if (step == KillTestStep::RestartAndBuy) {
            manager.buy(product);
            for (int frame = 0; frame < 6; ++frame) manager.update();
        }
        std::ofstream(folder + "/result.txt") << registry.get("mana")->getBoughtAmount();
        std::ofstream(folder + "/unlimited.txt") << (app.getConfig()->getBool("mana_unlimited_purchased") ? "1" : "0");
    }
    Commodities::setInstance(nullptr);
    Application::setInstance(nullptr);
    Device::setInstance(nullptr);
}

// Runs killTestRun in a child process; answers how it ended (the signal, or 0 for an exit).
int killTestChild(const std::string& folder, const std::string& product, KillTestStep step, int killBefore,
                  int killAfter) {
    const pid_t child = ::fork();
    if (child == 0) {
        killTestRun(folder, product, step, killBefore, killAfter);
        ::_exit(0);
    }
    if (child < 0) return -1;
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

// Where a purchase's process is killed: before or after each of its five writes, or not at all.
struct KillPoint {
    int before, after;
};
std::vector<KillPoint> killPoints() {
    std::vector<KillPoint> points;
    for (int write = 1; write <= 5; ++write) {
        points.push_back({write, 0});
        points.push_back({0, write});
    }
    points.push_back({0, 0});  // not killed at all
    return points;
}

}  // namespace

TEST(InAppDeliveryKill, TheGoodsAreGrantedExactlyOnceWhereverTheProcessDies) {
    // the writes of one purchase: the record at 1, the settings with the goods and the note,
    // the record at 2, the settings without the note, the record at 4
    const std::vector<KillPoint> points = killPoints();
    for (int round = 0; round < 2; ++round) {
        for (const KillPoint& point : points) {
            SCOPED_TRACE("killed before write " + std::to_string(point.before) + ", after write " +
                         std::to_string(point.after));
            TempDir dir;
            const bool killed = point.before != 0 || point.after != 0;
            EXPECT_EQ(killTestChild(dir.path(), "mana200", KillTestStep::Buy, point.before, point.after),
                      killed ? SIGKILL : 0);
            ASSERT_EQ(killTestChild(dir.path(), "mana200", KillTestStep::Restart, 0, 0), 0);
            EXPECT_EQ(killTestRead(dir.file("result.txt")), "200");
            // a third start changes nothing
            ASSERT_EQ(killTestChild(dir.path(), "mana200", KillTestStep::Restart, 0, 0), 0);
            EXPECT_EQ(killTestRead(dir.file("result.txt")), "200");
            EXPECT_NE(killTestRead(dir.file("purchases.xml")).find("status=\"4\""), std::string::npos);
        }
    }
}

TEST(InAppDeliveryKill, AProductNotConsumableIsRecordedOnceWhereverThePurchaseWasCut) {
    // the writes of its purchase: the record at 1, the settings with the goods and the note,
    // the record at 2, the settings without the note, the record at 2 again (the pass's end)
    const std::vector<KillPoint> points = killPoints();
    for (const KillPoint& point : points) {
        SCOPED_TRACE("killed before write " + std::to_string(point.before) + ", after write " +
                     std::to_string(point.after));
        TempDir dir;
        const bool killed = point.before != 0 || point.after != 0;
        EXPECT_EQ(killTestChild(dir.path(), "mana_unlimited", KillTestStep::Buy, point.before, point.after),
                  killed ? SIGKILL : 0);
        ASSERT_EQ(killTestChild(dir.path(), "mana_unlimited", KillTestStep::RestartAndBuy, 0, 0), 0);
        EXPECT_EQ(killTestRead(dir.file("unlimited.txt")), "1");
        EXPECT_EQ(killTestRead(dir.file("ledger.txt")), "mana_unlimited\n") << "the store was asked again";
        const std::string records = killTestRead(dir.file("purchases.xml"));
        std::size_t count = 0;
        for (std::size_t at = records.find("name=\"mana_unlimited\""); at != std::string::npos;
             at = records.find("name=\"mana_unlimited\"", at + 1))
            ++count;
        EXPECT_EQ(count, 1u) << records;
    }
}
