#pragma once
// The hint dialog page: the demo page "Demo" of "layouts.xml" with the hint dialog
// ("hint/hint.xml") queued over it at the start and again on the key H. The hints are the
// commodities of the demo data's shop folder; the first kind starts with 3, the others empty
// (the second recharging). Choosing a hint spends it through the game flow and closes the
// dialog. The page logs:
//   harness: layout Demo
//   harness: hint dialog shown
//   harness: hint chosen N
//   harness: hint dialog closed
// Escape is the back action (it closes a shown dialog).
#include <memory>

#include "LayoutsAppPage.h"
#include "game/HintDialog.h"
#include "gui/DialogDelegate.h"

class Localization;

class HintsPage : public LayoutsAppPage, public DialogDelegate, public HintDialogDelegate {
public:
    HintsPage();
    ~HintsPage() override;

    void setup() override;
    void keyPressed(int key) override;

    void dialogShown(Dialog* dialog, int value) override;
    void dialogClosed(Dialog* dialog, int value) override;
    void onHintChosen(int kind) override;

private:
    void openDialog();

    std::unique_ptr<Localization> localization_;
    std::unique_ptr<HintDialog> dialog_;
    bool dialogOpen_ = false;
};
