#include "shop/BuyInAppMessageBox.h"

#include "app/Application.h"
#include "gui/JMessageBox.h"
#include "shop/InAppManager.h"
#include "game/GameModule.h"

void BuyInAppMessageBox::dialogClosed(Dialog* dialog, int) {
    JMessageBox* box = dynamic_cast<JMessageBox*>(dialog);
    if (!box || box->result != JMessageBox::ResultLeft) return;
    Application* app = Application::instance();
    if (InAppManager* manager = app ? GameModule::of(*app).getInAppManager() : nullptr) manager->buy(productId_);
}
