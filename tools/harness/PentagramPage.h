#pragma once
// The light-power box page: the demo page "Demo" of "layouts.xml" with the light-power box
// (MessageBoxPentagram, "message_box/message_box_pentagram.xml") presented over it at the
// start and again on the key P. The game keeps its light full, so the page gives the box a
// light source of its own at 30 of 100 in steps of 10 (the box would otherwise close in its
// first frame); its buttons then act on that source. The page logs:
//   harness: layout Demo
//   harness: pentagram box shown
//   harness: pentagram box closed
// Escape is the back action (it closes a shown box).
#include <cstdint>
#include <memory>

#include "LayoutsAppPage.h"
#include "gui/DialogDelegate.h"
#include "playfield/MessageBoxPentagram.h"

class Localization;

class PentagramPage : public LayoutsAppPage, public DialogDelegate {
public:
    PentagramPage();
    ~PentagramPage() override;

    void setup() override;
    void keyPressed(int key) override;

    void dialogShown(Dialog* dialog, int value) override;
    void dialogClosed(Dialog* dialog, int value) override;

private:
    class Light : public PentagramLightSource {
    public:
        uint32_t power() override { return power_; }
        uint32_t increment() override { return 10; }
        uint32_t maxPower() override { return 100; }
        int64_t rechargeTimeLeft() override { return 754; }
        void setPower(uint32_t power) override { power_ = power; }
        uint32_t power_ = 30;
    };
    void openBox();

    std::unique_ptr<Localization> localization_;
    std::unique_ptr<MessageBoxPentagram> box_;
    Light light_;
    bool boxOpen_ = false;
};
