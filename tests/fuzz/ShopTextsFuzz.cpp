// Reads arbitrary bytes as the texts the shop takes from outside: a price text reported by the
// store (parsed, its currency looked up, written again at the next price step, shown cleaned)
// and the offers' presets file. Nothing may crash, hang or read past a text's end.
#include <cstddef>
#include <cstdint>
#include <string>

#include "ofLog.h"
#include "shop/AutoOffers.h"
#include "shop/Prices.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ofSetLogLevel(OF_SILENT);
    const std::string text(reinterpret_cast<const char*>(data), size);

    PriceFormat format = parsePrice(text);
    priceCurrencyCode(format);
    for (const int64_t value : {int64_t(0), int64_t(199), int64_t(1234567), INT64_MAX, INT64_MIN}) {
        formatPrice(value, format);
        formatPriceValue(format, value);
        priceTierAbove(format, value);
    }
    displayPrice(text);

    AutoOffers::instance().loadPresetsText(text);
    for (const auto& preset : AutoOffers::instance().getPresets()) AutoOffers::instance().getPreset(preset.first);
    return 0;
}
