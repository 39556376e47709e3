#pragma once
// The hint dialog: one item per kind of hint ("1", "2", "3"), each with its amount, its
// recharge time and progress, a use button, a buy button that opens the shop at the hint, and
// an ad panel shown instead of the use buttons while an ad can grant the hint.
//
// The screen that shows the dialog gives it a HintDialogDelegate, which the dialog hands to
// its items; a use click tells the delegate which kind was chosen. A touch outside the box
// (once it has appeared) closes it; the event "event_kill_hint_dialog" closes it too.
//
// Ad providers talk to the items through two events: "EVENT_AD_PRESENCE_REQUEST" (an item asks
// whether an ad can be shown for it, an AdPresence record with available false) and
// "EVENT_AD_PRESENCE_RESPONSE" (the answer, the same record kind, heard by the dialog).
//
// Layout "hint/hint.xml" below the aspect folder, unless the creator names another file.
// Main thread only.
#include <string>

#include "core/EventListener.h"
#include "gui/Dialog.h"
#include "gui/JButton.h"
#include "gui/Widget.h"

class HintDialogDelegate {
public:
    virtual ~HintDialogDelegate() = default;
    // kind: 1 to 3
    virtual void onHintChosen(int kind) = 0;
};

// The payload of the ad presence request and response.
struct AdPresence {
    std::string name;  // the item's name ("1", "2", "3")
    bool available = false;
};

class StaticHintItem : public Widget, public JButtonDelegate {
public:
    StaticHintItem();
    ~StaticHintItem() override;

    // The widget's preparation; the item becomes the delegate of its buttons, and the use
    // button of a used-up hint ("use_disable", greyed, saying so) takes no press; the use
    // buttons or the ad panel are shown depending on whether an ad can grant the hint; then
    // refresh.
    void prepare() override;
    // The widget's update, then refresh.
    void update(double& elapsed) override;
    // Shows the amount, the use button that fits it and, while the hint recharges, the time
    // left and the recharge progress. Nothing without the item's commodity.
    virtual void refresh();
    // Whether an ad can grant this hint now: none is left, ads may grant it, and an ad
    // provider answered the request with available.
    bool canShowAdHint();
    // JButtonDelegate: use, buy and the ad button.
    void buttonClicked(JButton* button) override { onButtonClick(button); }
    void onButtonClick(JButton* button);

    // "hint" followed by the item's name.
    std::string commodityName() const { return "hint" + getName(); }

    bool adAvailable = false;
    HintDialogDelegate* delegate = nullptr;  // not owned; set by the dialog
};

class HintDialog : public Dialog, public EventListener {
public:
    static constexpr const char* kDefaultFile = "hint/hint.xml";

    explicit HintDialog(const std::string& file = std::string());
    ~HintDialog() override;

    void prepare() override;
    // Unsubscribes, then the dialog's own unload ("e_dialog_hide", textures released), so that
    // what waits for dialogs to close (notification pop-ups) goes on.
    void unload() override;
    // Takes every touch; one outside the box closes it once it has appeared.
    bool touchDown(const ofPoint& point) override;
    bool onEvent(Event* event) override;
    // The back key: the dialog leaves the page that shows it (it is never owned by the page),
    // as the page itself closes it, so that the next back goes to the page.
    void cancel() override;

    HintDialogDelegate* delegate = nullptr;  // not owned
};
