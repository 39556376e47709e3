#pragma once
// Widgets of timed purchase offers.
//
// SaleInAppWidget ("SaleInAppWidget"): the current sale (the purchase manager's product to
// advertise, starter kit allowed) while its bonus runs, with the countdown of its child
// InappTimer "timer"; hidden, with its playing animations stopped, when there is none, and
// hidden from the frame its end passes. Its button "buy" asks first in the pooled box
// "message_box/message_box_confirm_inapp.xml", whose first InAppWidget is named after the
// product; the middle button (result 2) buys. The box keeps the product it was opened for, so
// a sale that changes while the box is open ("event_inapp_given") still buys the product the
// player confirmed. With no box to be had (no application, or the window shape's folder has no
// such layout) the button buys at once. While unlimited mana is owned ("mana_unlimited_purchased",
// refreshed on "update_mana_widget") a sale whose goods are nothing but mana is hidden too: the
// bank's packs below show that mana is owned.
//
// InappTimer ("InappTimer"): the time left until an end time in its label "time", written only
// when the whole number of seconds changes; shown while running, hidden on the frame after the
// end (its text stays).
//
// StarterKitControl ("ShowStarterKit"): shows its child "inappStarterKit" while the
// starter-kit offer is open and its other direct children otherwise, again after every
// purchase. markBought notes a bought starter kit ("social_net_starter_kit_bought",
// "inapp_made").
//
// StarterKitTimer ("StarterKitTimer"): the starter-kit offer's countdown in its label "time";
// whether it runs is decided when prepared (a first-run time in the future counts as
// running), afterwards it only stops, when the offer closes.
//
// Times are seconds since 1970: now is the application's time of the frame, the system clock
// the wall clock (both Commodity's clocks, which tests replace). Main thread only.
#include <cstdint>
#include <map>
#include <string>

#include "core/EventListener.h"
#include "core/Lifetime.h"
#include "gui/DialogDelegate.h"
#include "gui/JButton.h"
#include "gui/Widget.h"

class Dialog;
class InappTimer;
class Label;

class SaleInAppWidget : public Widget, public EventListener, public JButtonDelegate, public DialogDelegate {
public:
    static const char* const kConfirmBox;  // "message_box/message_box_confirm_inapp.xml"

    ~SaleInAppWidget() override;
    // "starter_kit" = "0": the page shows the starter kit in an entry of its own, so the sale
    // never advertises it (the default "1" lets an open starter-kit offer be the sale)
    void loadXml(const std::string& basePath, TiXmlElement* element) override;
    void prepare() override;
    void update(double& elapsed) override;
    bool onEvent(Event* event) override;
    void buttonClicked(JButton* button) override;
    void dialogShown(Dialog* dialog, int value) override;
    void dialogClosed(Dialog* dialog, int value) override;

    void refresh();
    const std::string& getProductId() const { return productId_; }
    int64_t getEndTime() const { return endTime_; }

private:
    void hideSale();

    std::string productId_;
    bool allowStarterKit_ = true;
    Ref<InappTimer> timer_;
    int64_t endTime_ = 0;
    // the product each open box was opened for
    std::map<Dialog*, std::string> confirmed_;
};

class InappTimer : public Widget {
public:
    InappTimer() = default;
    void prepare() override;
    void update(double& elapsed) override;
    void setEndTime(int64_t endTime);

    virtual bool isRunning() const;
    virtual bool isShown() const;
    virtual void showIfRunning();
    virtual void hide();
    virtual void refreshText();

    int64_t getEndTime() const { return endTime_; }

private:
    Ref<Label> timeLabel_;
    int64_t endTime_ = 0;
    int64_t lastRemaining_ = 0;
};

class StarterKitControl : public Widget, public EventListener {
public:
    ~StarterKitControl() override;
    void prepare() override;
    bool onEvent(Event* event) override;
    void refresh();
    // Notes the bought starter kit in the settings; true when there were settings to write.
    static bool markBought();
};

class StarterKitTimer : public Widget {
public:
    void prepare() override;
    void update(double& elapsed) override;
    void checkRunning();
    void refresh();
    bool isRunning() const { return running_; }

private:
    Ref<Label> timeLabel_;
    bool running_ = false;
};
