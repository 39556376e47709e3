#pragma once
// Shows one of its children at a time, the current page, and switches pages when its event
// arrives with a list of texts whose first text names another child (tag "PageController").
//
//   <PageController event="collapse" start="welcome" reset="0"> ...pages... </PageController>
//
// Without `start` the first child that has a name is the start page. With `reset` the start
// page comes back on every prepare; without it the chosen page survives, and a given start
// page is not shown before an event selects one. Subscribed from prepare to deactivation.
#include <string>

#include "core/EventListener.h"
#include "gui/Widget.h"

class PageController : public Widget, public EventListener {
public:
    PageController();
    ~PageController() override;

    void loadXml(const std::string& basePath, TiXmlElement* element) override;
    void prepare() override;
    void deactivate() override;
    bool onEvent(Event* event) override;

    // Shows the named direct child; nothing for an empty name, the current page or no child.
    void switchTo(const std::string& name);
    const std::string& getCurrentPage() const { return currentPage_; }
    const std::string& getStartPage() const { return startPage_; }

private:
    void showPages();

    bool reset_ = false;
    std::string startPage_;
    std::string currentPage_;
    std::string eventName_;
};
