/*
 * Ties one StatisticsManager to the application's module hooks. load creates and initialises it,
 * registers it with the event listener and only then publishes its pointer, so a hook that runs
 * earlier, or after release, finds null and does nothing.
 */
#include "online/StatisticsModule.h"

#include "app/Application.h"
#include "online/StatisticsEventListener.h"
#include "online/StatisticsManager.h"

StatisticsModule::~StatisticsModule() { release(); }

StatisticsManager* StatisticsModule::managerOf(const Application& app) {
    const StatisticsModule* module = app.findModule<StatisticsModule>();
    return module ? module->getManager() : nullptr;
}

void StatisticsModule::load(Application& app, LoadStage stage) {
    // manager_ stays set until release, so a repeated Pictures stage keeps the existing manager
    // and its queue.
    if (stage != LoadStage::Pictures || manager_) return;
    manager_.reset(new StatisticsManager(&app));
    manager_->init();
    StatisticsEventListener::instance().init(manager_.get());
    published_.store(manager_.get());
}

void StatisticsModule::update(Application&, double& delta) {
    if (StatisticsManager* manager = published_.load()) manager->update(delta);
}

void StatisticsModule::afterApplicationClose(Application&) {
    if (StatisticsManager* manager = published_.load()) manager->applicationClose();
}

void StatisticsModule::applicationReturned(Application&) {
    if (StatisticsManager* manager = published_.load()) manager->applicationResume();
}

void StatisticsModule::shutdown(Application&) {
    // the unsent statistics are kept for the next run
    if (StatisticsManager* manager = published_.load()) manager->saveQueue();
    release();
}

void StatisticsModule::release() {
    // Unpublishing comes first, then the listener lets go, and only then is the object destroyed.
    // After shutdown the destructor's second call finds null and changes nothing.
    StatisticsManager* manager = published_.exchange(nullptr);
    if (manager) StatisticsEventListener::instance().release(manager);
    manager_.reset();
}

void installStatisticsModule(Application& app) { app.addModule(std::unique_ptr<AppModule>(new StatisticsModule())); }
