/*
 * Notes a starter-kit purchase when its event passes through the application, and adds the module
 * that does this.
 */
#include "screens/ScreensModule.h"

#include <memory>

#include "app/Application.h"
#include "core/Event.h"
#include "screens/SaleWidgets.h"
#include "utils/json/JsonDocument.h"

void ScreensModule::onEvent(Application&, Event* event) {
    if (!event || event->name() != "event_inapp_buy") return;
    JsonDocument* data = event->json();
    if (data && data->getMember("id").asString() == "inappStarterKit") StarterKitControl::markBought();
}

// The unique_ptr hands the new module's ownership to the application.
void installScreensModule(Application& app) { app.addModule(std::unique_ptr<AppModule>(new ScreensModule())); }
