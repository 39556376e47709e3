#pragma once
// The usage statistics of an Application: after the game server was asked at start-up, the
// loading makes the StatisticsManager (its queue kept in the writable folder), calls its init
// and hands it to the StatisticsEventListener. Each frame updates it; leaving the window
// (after "event_application_close") and coming back tell it, and shutdown writes its queue
// before it goes.
#include <atomic>
#include <memory>

#include "app/AppModule.h"

class StatisticsManager;

class StatisticsModule : public AppModule {
public:
    StatisticsModule() = default;
    ~StatisticsModule() override;

    // The manager; null before the loading made it.
    StatisticsManager* getManager() const { return published_.load(); }
    static StatisticsManager* managerOf(const Application& app);

    void load(Application& app, LoadStage stage) override;
    void update(Application& app, double& delta) override;
    void afterApplicationClose(Application& app) override;
    void applicationReturned(Application& app) override;
    void shutdown(Application& app) override;

private:
    void release();

    std::unique_ptr<StatisticsManager> manager_;
    // the loading thread makes the manager; the main thread's hooks read it
    std::atomic<StatisticsManager*> published_{nullptr};
};

void installStatisticsModule(Application& app);
