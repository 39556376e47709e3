#include "gui/WidgetXmlSymbolResolver.h"

#include "app/Application.h"
#include "app/Config.h"
#include "app/Device.h"
#include "gui/Widget.h"
#include "shop/AutoOffers.h"

std::string WidgetXmlSymbolResolver::resolve(const std::string& symbol) {
    if (symbol.empty() || symbol[0] != '$') return symbol;
    std::string::size_type dot = symbol.find('.');
    std::string scope, name;
    if (dot == std::string::npos) {
        scope = symbol.substr(1);
        name = symbol;
    } else {
        scope = symbol.substr(1, dot - 1);
        name = symbol.substr(dot + 1);
    }
    if (scope == "device") {
        Device* device = Device::instance();
        return device ? device->query(name) : std::string();
    }
    if (scope == "config") {
        Application* app = Application::instance();
        if (app && app->getConfig()) return app->getConfig()->getString(name);
        return std::string();
    }
    if (scope == "offers") {
        if (name == "doWeHaveOffers") return AutoOffers::instance().hasOffers() ? "true" : "false";
        return std::string();
    }
    if (scope == "property" && widget_) return Widget::inheritedProperty(widget_, name);
    return std::string();
}
