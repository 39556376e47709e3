#pragma once
// Small helpers of the menu widget tests: a widget tree made from an XML text, prepared and
// activated, on the demo data with a settings store of its own.
#include <tinyxml.h>

#include <memory>
#include <string>
#include <vector>

#include "DemoImages.h"
#include "ScopedScreen.h"
#include "app/Config.h"
#include "gui/JButton.h"
#include "gui/Widget.h"

// A widget tree made from an XML text: a root "Widget" holding its content, prepared and
// activated; closed (deactivated and unloaded) when another opens and when it goes.
class XmlWidgetTree {
public:
    XmlWidgetTree() = default;
    XmlWidgetTree(const XmlWidgetTree&) = delete;
    XmlWidgetTree& operator=(const XmlWidgetTree&) = delete;
    ~XmlWidgetTree() { close(); }

    // basePath: the layout file's path, for pictures relative to it.
    Widget* open(const std::string& xml, const std::string& basePath = "") {
        close();
        TiXmlDocument document;
        document.Parse(xml.c_str());
        root.reset(createWidget("Widget"));
        root->loadXml(basePath, document.RootElement());
        root->prepare();
        root->activate();
        return root.get();
    }
    void close() {
        if (!root) return;
        root->deactivate();
        root->unload();
        root.reset();
    }
    // Updates the tree for `ms` in frames of `step`.
    void run(double ms, double step = 16) {
        for (double t = 0; t < ms; t += step) {
            double e = step;
            if (root) root->update(e);
        }
    }

    std::unique_ptr<Widget> root;
};

class MenuWidgetFixture : public XmlWidgetTree {
public:
    MenuWidgetFixture() { demo.app.setConfig(std::unique_ptr<Config>(new Config())); }
    ~MenuWidgetFixture() { close(); }

    Config& config() { return *demo.app.getConfig(); }

    template <class T>
    T* find(const std::string& name) {
        return root ? dynamic_cast<T*>(root->findChild(name, true)) : nullptr;
    }

    ScopedScreen screen{1366, 768};
    DemoImages demo;
};

// Counts the clicks of the buttons it is the delegate of.
class ClickRecorder : public JButtonDelegate {
public:
    void buttonClicked(JButton* button) override { clicked.push_back(button ? button->getName() : ""); }
    std::vector<std::string> clicked;
};
