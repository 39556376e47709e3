#pragma once
// "ResetControl": an invisible coordinator on screens that list games with a reset button in
// each entry. It collects those buttons ("reset" below each child of its container), answers
// "show", "hide" and "toggle" by posting the events the buttons' animations follow, refuses to
// switch while such an animation runs ("eff_start" / "eff_finished" count them), and hands
// "unlock" on to the game flow.
//
// Attributes: "handler" (command-handler name), "container", "showStartup" (0), "show" and
// "hide" (the names of the events posted).
#include <string>
#include <vector>

#include "core/CommandHandler.h"
#include "core/EventListener.h"
#include "gui/Widget.h"

class ResetControl : public Widget, public CommandHandler, public EventListener {
public:
    ResetControl();
    ~ResetControl() override;

    void loadXml(const std::string& basePath, TiXmlElement* element) override;
    void prepare() override;
    void deactivate() override;
    bool handleCommand(const std::string& name, const std::vector<std::string>& params) override;
    bool onEvent(Event* event) override { return false; }

    virtual void addResetButton(Widget* button);
    void collectResetButtons();
    void show();
    void hide();

    bool isShown() const { return shown_; }
    int getRunningEffects() const { return runningEffects_; }
    const std::vector<Widget*>& getResetButtons() const { return resetButtons_; }

private:
    void post(const std::string& event);

    std::string handlerName_;
    std::string containerName_;
    bool showAtStart_ = false;
    std::string showEvent_;
    std::string hideEvent_;
    bool shown_ = false;
    int runningEffects_ = 0;
    std::vector<Widget*> resetButtons_;  // not owned
};
