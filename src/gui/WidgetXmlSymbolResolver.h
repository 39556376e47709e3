#pragma once
// The symbol resolver of layout conditions ("show_if", "create_if") and of the data files'
// conditions. A symbol "$scope.name" is answered by scope:
//   device    the device's named query
//   config    the configuration value (empty while the application has no store)
//   offers    "doWeHaveOffers": "true" or "false" (the shop installs the probe that answers
//             it; "false" without one); other names: empty
//   property  the value from the bound widget or its nearest ancestor that has the key
// Any other scope answers the empty text; a text without a leading "$" answers itself.
// A symbol without "." takes the whole text after "$" as scope and the whole symbol as name.
#include <string>

#include "utils/ConditionExpression.h"

class Widget;

class WidgetXmlSymbolResolver : public SymbolResolver {
public:
    explicit WidgetXmlSymbolResolver(Widget* widget = nullptr) : widget_(widget) {}
    virtual ~WidgetXmlSymbolResolver() = default;

    std::string resolve(const std::string& symbol) override;

    // Whether a timed offer runs; installed by the shop (null removes it).
    using OffersProbe = bool (*)();
    static void setOffersProbe(OffersProbe probe);

private:
    Widget* widget_;
};
