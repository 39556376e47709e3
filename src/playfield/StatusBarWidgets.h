#pragma once
// The small widgets the play screens' status bars are made of. Each reads a few attributes,
// finds its named children when prepared, follows a few events and rewrites its texts or shows
// and hides its children. They keep no game state: every number is read from the game flow,
// the current game, the configuration or the commodities when it is shown.
//
//   "StatusBarElements"    the current game's elements found / shown (its one count, as in
//                          its episode menu)
//   "StatusBarGroups"      the current game's groups found / shown
//   "StatusBarProgress"    the current game's progress in percent
//   "StatusBarPentagram"   light power, its recharge countdown and the low-light flash
//   "StatusBarItem"        whether the player holds a commodity
//   "StatusBarActionBox"   the countdown to the end of the nearest offer
//   "StatusBarGoal"        the target element of a puzzle
//   "StatusBarQuestEndMsg" a quest's end message
//   "StatusBarControl"     switches the panes of a pane controller
//
// Texts from data are formats for the safe formatter, never for printf.
#include <cstdint>
#include <string>
#include <vector>

#include "core/CommandHandler.h"
#include "core/EventListener.h"
#include "gui/Widget.h"
#include "shop/FlashColor.h"

class AnimationController;
class JButton;
class JImage;
class Label;
class PaneControllerWidget;
class ProgressBarWidget;

// The text of a key in the loaded localisation; the key itself while none is loaded.
std::string statusBarText(const std::string& key);

// A counter "found / total" whose found count flashes red when the status bar is told to
// update. All counters of one kind share one flash.
class BaseStatusBarCounter : public Widget, public EventListener {
public:
    ~BaseStatusBarCounter() override;
    void loadXml(const std::string& basePath, TiXmlElement* element) override;
    void prepare() override;
    void update(double& elapsed) override;
    bool onEvent(Event* event) override;

    virtual void refresh() = 0;
    // Rebuilds the text from the counts and the flash.
    void refreshText();

    uint32_t getFound() const { return found_; }
    uint32_t getTotal() const { return total_; }
    Label* getValueLabel() const { return value_; }

protected:
    virtual FlashColorRecord& flashRecord() = 0;

    std::string alias_;
    uint32_t found_ = 0;
    uint32_t total_ = 0;
    Label* value_ = nullptr;
    // The text was last built with the flash running. Counters share one flash, and the one
    // whose update ends it is not always this one: this counter then rebuilds once more.
    bool drawnFlashing_ = false;
};

class BaseStatusBarElements : public BaseStatusBarCounter {
public:
    // The flash shared by every element counter.
    static FlashColorRecord& sharedFlash();

protected:
    FlashColorRecord& flashRecord() override { return sharedFlash(); }
};

class BaseStatusBarGroups : public BaseStatusBarCounter {
public:
    // The flash shared by every group counter.
    static FlashColorRecord& sharedFlash();

protected:
    FlashColorRecord& flashRecord() override { return sharedFlash(); }
};

class StatusBarElements : public BaseStatusBarElements {
public:
    void refresh() override;
};

class StatusBarGroups : public BaseStatusBarGroups {
public:
    void refresh() override;
};

class StatusBarProgress : public Widget, public EventListener {
public:
    ~StatusBarProgress() override;
    void loadXml(const std::string& basePath, TiXmlElement* element) override;
    void prepare() override;
    bool onEvent(Event* event) override;
    void refresh();

private:
    std::string alias_;
    bool includeClosedButDiscovered_ = false;
    Label* value_ = nullptr;
};

class StatusBarPentagram : public Widget, public EventListener {
public:
    ~StatusBarPentagram() override;
    void prepare() override;
    void unload() override;
    void update(double& elapsed) override;
    bool onEvent(Event* event) override;

    void showPower(double percent);
    void updateMoreLight();
    void updateButton(double percent);

private:
    void findParts();

    double shownPercent_ = 0;
    int64_t shownRecharge_ = 0;
    ProgressBarWidget* progress_ = nullptr;
    Label* more_ = nullptr;
    Label* stat_ = nullptr;
    JButton* button_ = nullptr;
    Label* infinity_ = nullptr;
    AnimationController* flashOn_ = nullptr;
    AnimationController* flashOff_ = nullptr;
};

class StatusBarItem : public Widget, public EventListener {
public:
    ~StatusBarItem() override;
    void loadXml(const std::string& basePath, TiXmlElement* element) override;
    void prepare() override;
    bool onEvent(Event* event) override;
    void refresh();
    void flash();
    const std::string& getCommodityName() const { return commodity_; }

private:
    std::string commodity_;
};

// The offer's countdown as the action box shows it: the translated format (a "%s" for the
// time) with the time left, whose parts are joined by no-break spaces, so that the line breaks
// before the time and never inside it ("Offer ends in" / "53m 38s").
std::string offerCountdownText(const std::string& format, int64_t seconds, uint32_t color);

class StatusBarActionBox : public Widget, public EventListener {
public:
    ~StatusBarActionBox() override;
    void prepare() override;
    void update(double& elapsed) override;
    bool onEvent(Event* event) override;

    void reloadTimeLeft();
    void updateCountdown();
    int64_t getTimeLeft() const { return timeLeft_; }

private:
    std::string format_;
    int64_t timeLeft_ = 0;
    int64_t lastSecond_ = 0;
    Label* timer_ = nullptr;
};

class StatusBarGoal : public Widget {
public:
    void loadXml(const std::string& basePath, TiXmlElement* element) override;
    void prepare() override;
    void refresh();

private:
    std::string messageAlias_ = "PUZ_TARGET_MSG";
    float iconHeight_ = 50.0f;
    Label* text_ = nullptr;
    JImage* icon_ = nullptr;
};

class StatusBarQuestEndMsg : public Widget, public EventListener {
public:
    ~StatusBarQuestEndMsg() override;
    void prepare() override;
    bool onEvent(Event* event) override;
    void refresh();

private:
    Label* text_ = nullptr;
    Widget* progress_ = nullptr;
};

class StatusBarControl : public Widget, public CommandHandler, public EventListener {
public:
    ~StatusBarControl() override;
    void loadXml(const std::string& basePath, TiXmlElement* element) override;
    void prepare() override;
    void unload() override;
    bool onEvent(Event* event) override;
    bool handleCommand(const std::string& name, const std::vector<std::string>& params) override;

    // Asking for the pane already shown stacks a request; "back" unwinds one request at a
    // time and only the last one returns to the previous pane. A pane with the property
    // "toggle" closes when asked for again.
    void changePane(const std::string& name, const std::string& transition);
    int getRequestCount() const { return requests_; }

private:
    std::string eventName_;
    std::string handlerName_;
    int requests_ = 0;
    PaneControllerWidget* controller_ = nullptr;
};
