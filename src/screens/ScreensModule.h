#pragma once
// The screens' part of an Application: it notes a bought starter kit ("event_inapp_buy" with
// the id "inappStarterKit", StarterKitControl::markBought) for the sale pages. The program's
// module installer adds one to every application, right after the play field's
// (installScreensModule).
#include "app/AppModule.h"

class ScreensModule : public AppModule {
public:
    void onEvent(Application& app, Event* event) override;
};

void installScreensModule(Application& app);
