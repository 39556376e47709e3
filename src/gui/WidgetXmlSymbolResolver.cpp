/*
 * Answers a condition's symbol by splitting it into scope and name and asking the service, probe
 * or widget property behind that scope.
 */
#include "gui/WidgetXmlSymbolResolver.h"

#include <atomic>

#include "gui/GuiServices.h"
#include "gui/Widget.h"

namespace {
std::atomic<WidgetXmlSymbolResolver::OffersProbe> g_offersProbe{nullptr};
}  // namespace

void WidgetXmlSymbolResolver::setOffersProbe(OffersProbe probe) { g_offersProbe.store(probe); }

std::string WidgetXmlSymbolResolver::resolve(const std::string& symbol) {
    if (symbol.empty() || symbol[0] != '$') return symbol;
    std::string::size_type dot = symbol.find('.');
    std::string scope, name;
    if (dot == std::string::npos) {
        scope = symbol.substr(1);
        name = symbol;
    } else {
        // Only the first dot splits: "$config.a.b" gives scope "config" and name "a.b".
        scope = symbol.substr(1, dot - 1);
        name = symbol.substr(dot + 1);
    }
    if (scope == "device") {
        return DeviceServices::get().query(name);
    }
    if (scope == "config") {
        return GuiServices::get().configString(name);
    }
    if (scope == "offers") {
        if (name == "doWeHaveOffers") {
            // Loaded once, so the null test and the call use the same pointer even if
            // setOffersProbe runs in between.
            OffersProbe probe = g_offersProbe.load();
            return probe && probe() ? "true" : "false";
        }
        return std::string();
    }
    if (scope == "property" && widget_) return Widget::inheritedProperty(widget_, name);
    return std::string();
}
