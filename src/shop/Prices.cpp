/*
 * Splits a price text into prefix, separator and suffix, and writes computed values back in that
 * same shape. formatPriceValue runs the main chain: priceTierAbove finds the price table keyed by
 * prefix plus suffix, loading it on first use, and moves the value up to the next step, then
 * formatPrice writes the result. The tables and the rooted flag are shared between threads and
 * guarded by one lock. displayPrice, setPriceLabel and fitStrikeLine work on finished texts and
 * widgets and do not touch the tables.
 */
#include "shop/Prices.h"

#include <tinyxml.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <mutex>

#include "app/Application.h"
#include "app/Device.h"
#include "app/Localization.h"
#include "gui/Label.h"
#include "ofLog.h"
#include "utils/ResourceAccess.h"
#include "utils/TextLayout.h"
#include "utils/XmlUtils.h"

namespace {

// A price list is a few dozen lines; anything far larger is not one.
constexpr std::size_t kMaxPriceFileBytes = 1u << 20;

const char kPriceChars[] = "+-0123456789";

// The lock has to be recursive: priceTierAbove holds it while it calls priceFolderForCurrency and
// loadPriceTable, which take it again on the same thread. A plain mutex would deadlock there.
std::recursive_mutex& priceLock() {
    static std::recursive_mutex* lock = new std::recursive_mutex();  // kept to the end of the process
    return *lock;
}

// The returned reference is not guarded by itself, so a caller holds priceLock() for as long as it
// uses the map. The map is never deleted and stays usable while the process shuts down.
std::map<std::string, PriceTable>& tables() {
    static std::map<std::string, PriceTable>* all = new std::map<std::string, PriceTable>();
    return *all;
}

// Read and written under priceLock(). It stays false while there is no application, so a price
// parsed too early does not stop a later call from rooting the localisation.
bool gRooted = false;

bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// The first time a price is parsed with an application present, the price localisation is
// rooted at its "price_localization" folder and its language folders are listed.
void rootPriceLocalization() {
    std::lock_guard<std::recursive_mutex> guard(priceLock());
    if (gRooted) return;
    Application* app = Application::instance();
    if (!app) return;
    gRooted = true;
    setPriceLocalizationPath(app->resourcePath("price_localization"));
}

bool readPriceFile(const std::string& path, std::string& text) {
    Device* device = Device::instance();
    const bool read = device ? device->readResourceFile(path, text) : resource_access::readFile(path, text);
    if (!read) return false;
    if (text.size() > kMaxPriceFileBytes) {
        ofLog(OF_ERROR, "price list refused, it is larger than %u bytes: %s", unsigned(kMaxPriceFileBytes), path.c_str());
        // The caller's string is emptied so that a refused file does not leave its contents
        // behind.
        text.clear();
        return false;
    }
    return true;
}

// The value of a price text: the first separator taken out, the rest a whole decimal number.
bool priceValue(const std::string& text, float& value) {
    std::string digits = text;
    // Only one separator is removed. "1.99" becomes "199" and gives 199, while "1,299.00" becomes
    // "1299.00", whose remaining dot fails the digit check below. On failure the caller's value is
    // left alone, except when the last check fails.
    const std::size_t cut = digits.find_first_of(",.:");
    if (cut != std::string::npos) digits.erase(cut, 1);
    if (digits.empty()) return false;
    for (char c : digits)
        if (c < '0' || c > '9') return false;
    const double number = std::strtod(digits.c_str(), nullptr);
    // A very long run of digits makes strtod return infinity. The limit lies just under the
    // largest float, so the narrowing cast below stays in range.
    if (!std::isfinite(number) || number > 3.0e38) return false;
    value = static_cast<float>(number);
    return std::isfinite(value);
}

std::string trim(const std::string& text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    return text.substr(begin, end - begin);
}

// The whole number with its thousands split off in groups of three.
std::string groupThousands(uint64_t whole, const std::string& separator) {
    std::string digits = std::to_string(whole);
    std::string out;
    const std::size_t n = digits.size();
    for (std::size_t i = 0; i < n; ++i) {
        // A separator goes in wherever the digits still to come are a multiple of three. For
        // 1234567 that is before the 2 (six left) and before the 5 (three left), giving 1,234,567.
        // The test for i keeps 123456 from starting with a separator.
        if (i != 0 && (n - i) % 3 == 0) out += separator;
        out += digits[i];
    }
    return out;
}

}  // namespace

PriceFormat parsePrice(const std::string& price) {
    PriceFormat format;
    const std::size_t first = price.find_first_of(kPriceChars);
    const std::size_t last = price.find_last_of(kPriceChars);
    if (first != std::string::npos) format.prefix = price.substr(0, first);
    // Without a digit or sign in the text, the prefix and separator stay empty and everything
    // lands in the suffix.
    format.suffix = last == std::string::npos ? price : price.substr(last + 1);
    if (last != std::string::npos) {
        // the text before the suffix reaches to the last digit; the separator must stand in
        // its last three characters
        const std::size_t before = last + 1;
        // The search runs backwards from the last digit, so the dot that ends "руб." is not taken
        // for a separator. At most two digits may follow it: "$1.99" gives ".", but in "$1,299"
        // the comma stands three places before the end, marks thousands, and leaves the separator
        // empty.
        const std::size_t sep = price.find_last_of(",.:", last);
        if (sep != std::string::npos && last - sep <= 2 && before >= 3) format.separator = price.substr(sep, 1);
    }
    rootPriceLocalization();
    return format;
}

std::string priceCurrencyCode(const PriceFormat& format) {
    const std::string& p = format.prefix;
    const std::string& s = format.suffix;
    const bool noPrefix = p.empty(), noSuffix = s.empty();
    std::string code;
    bool matched = false;
    // Each matching rule overwrites the code, so the last match wins and the order of the rules
    // matters: "CN¥" first matches the "¥" rule and is then corrected to "zh-Hans" by the next
    // one.
    auto rule = [&](bool when, const char* value) {
        if (!when) return;
        code = value;
        matched = true;
    };
    rule(p == "$" && noSuffix, "en");
    rule((noPrefix && (contains(s, "\xD1\x80") || contains(s, "\xD1\x80\xD1\x83\xD0\xB1"))) ||
             (contains(p, "RUB") && noSuffix),
         "ru");
    rule(noPrefix && contains(s, "\xE2\x82\xAC"), "de");       // €
    rule(contains(p, "\xC2\xA3") && noSuffix, "uk");           // £
    rule(contains(p, "\xC2\xA5") && noSuffix, "ja");           // ¥
    rule(contains(p, "CN\xC2\xA5") && noSuffix, "zh-Hans");    // CN¥
    rule(contains(p, "\xE2\x82\xAA") && noSuffix, "is");       // ₪
    rule(contains(p, "AED") && noSuffix, "uae");
    rule(contains(p, "SAR") && noSuffix, "sa");
    rule(contains(p, "IDR") && noSuffix, "id");
    rule(contains(p, "\xE2\x82\xA8") && noSuffix, "in");       // ₨
    // A bare "R" counts only when nothing matched before it, because "RUB", "SAR" and "IDR"
    // contain that letter too.
    rule(!matched && contains(p, "R") && noSuffix, "za");
    rule(noPrefix && contains(s, "TRY"), "tr");
    rule(contains(p, "NT$") && noSuffix, "tw");
    rule(noPrefix && contains(s, "DKK"), "dk");
    rule(noPrefix && contains(s, "kr"), "sv");
    rule(contains(p, "NOK") && noSuffix, "no");
    rule(contains(p, "CHF") && noSuffix, "ch");
    return code;
}

std::string priceFolderForCurrency(const PriceFormat& format) {
    const std::string code = priceCurrencyCode(format);
    if (code.empty()) return std::string();
    // A format that was filled in without parsePrice still gets the localisation rooted before the
    // folder is looked up.
    rootPriceLocalization();
    std::lock_guard<std::recursive_mutex> guard(priceLock());
    return priceLocalization().languageFolderPath(code);
}

void loadPriceTable(const std::string& path, const std::string& currencyKey) {
    std::string text;
    if (!readPriceFile(path, text)) return;
    TiXmlDocument document;
    if (!parseXmlText(text, &document)) {
        ofLog(OF_ERROR, "price list cannot be read: %s", path.c_str());
        return;
    }
    const TiXmlElement* root = document.RootElement();
    if (!root || std::string(root->Value()) != "Prices") return;
    // The table is built locally and stored only when it holds at least one price, replacing the
    // key's earlier table as a whole. priceTierAbove relies on this: it reads the first entry
    // without checking for an empty table.
    PriceTable table;
    for (const TiXmlElement* e = root->FirstChildElement("Price"); e; e = e->NextSiblingElement("Price")) {
        const char* written = e->GetText();
        if (!written) continue;
        float value = 0;
        if (!priceValue(written, value)) continue;
        // Texts with the same value share one key, and the later one in the file replaces the
        // earlier: "1.99" and "199" both land on 199.
        table[value] = written;
    }
    if (table.empty()) return;
    std::lock_guard<std::recursive_mutex> guard(priceLock());
    tables()[currencyKey] = table;
}

namespace {
// Prices beyond this (in either direction) are not looked up: a hundredfold of them, and any
// step a table holds above them, must still be a whole number of 64 bits.
constexpr int64_t kLargestPriceValue = int64_t(1) << 50;
// Whether a price step converts to a 64-bit whole number (a table may hold any number).
bool isWholePriceStep(float step) { return std::fabs(step) < 9.0e18f; }
}  // namespace

int64_t priceTierAbove(PriceFormat& format, int64_t value) {
    if (value > kLargestPriceValue || value < -kLargestPriceValue) return value;
    const std::string key = format.prefix + format.suffix;
    PriceTable table;
    {
        std::lock_guard<std::recursive_mutex> guard(priceLock());
        // The lock is held through the load, so two threads cannot load the same key at once. A
        // failed load stores nothing, and the next call for that currency tries again.
        if (tables().count(key) == 0) {
            const std::string folder = priceFolderForCurrency(format);
            if (folder.empty()) return value;
            loadPriceTable(folder + "/prices.xml", key);
        }
        std::map<std::string, PriceTable>::const_iterator it = tables().find(key);
        if (it == tables().end()) return value;
        // Working on a copy lets the lock go before the search, and a reset on another thread
        // cannot pull the table away.
        table = it->second;
    }
    // The text of the lowest step decides for the whole table whether its values are in cents.
    const std::string& smallest = table.begin()->second;
    const bool tableHasCents = contains(smallest, ".") || contains(smallest, ":");
    // The price has no cents but the table does, so value and format both move to cents: 5 becomes
    // 500, the next step may be 599, and it is written as 5.99.
    if (format.separator.empty() && tableHasCents) {
        value *= 100;
        format.separator = contains(format.suffix, "kr") ? ":" : ".";
    }
    // The opposite case: 12900 with a separator becomes 129 without one. The division drops any
    // remaining cents.
    if ((format.separator == "," || format.separator == "." || format.separator == ":") && !tableHasCents) {
        format.separator.clear();
        value /= 100;
    }
    // The value is compared as a float because the keys are floats. An exact hit moves on: with
    // steps 199 and 299, the value 199 gives 299. With no step above, the value is returned in the
    // units the format now has.
    PriceTable::const_iterator above = table.upper_bound(static_cast<float>(value));
    if (above == table.end() || !isWholePriceStep(above->first)) return value;
    return static_cast<int64_t>(above->first);
}

std::string formatPrice(int64_t value, const PriceFormat& format) {
    const bool cents = !format.separator.empty();
    const bool negative = value < 0;
    // Negating in unsigned arithmetic also works for the smallest int64_t, whose positive
    // counterpart does not fit in the signed type.
    const uint64_t magnitude = negative ? uint64_t(0) - uint64_t(value) : uint64_t(value);
    const uint64_t whole = cents ? magnitude / 100 : magnitude;
    const std::string thousands = contains(format.suffix, "\xD1\x80") ? " " : ",";
    std::string text = format.prefix + (negative ? "-" : "") + groupThousands(whole, thousands);
    if (!cents) return text + format.suffix;
    // The two digits are written one by one to keep a leading zero: 129905 with "." is written as
    // 1,299.05.
    const unsigned hundredths = unsigned(magnitude % 100);
    text += format.separator;
    text += char('0' + hundredths / 10);
    text += char('0' + hundredths % 10);
    return text + format.suffix;
}

std::string formatPriceValue(const PriceFormat& format, int64_t value) {
    if (value == 0) return "---";
    // priceTierAbove may change the separator, so it gets a copy, and that same copy must be used
    // for writing the result.
    PriceFormat shown = format;
    const int64_t step = priceTierAbove(shown, value);
    const float single = static_cast<float>(step);
    // The check keeps the cast back in range: the largest int64_t would round up to a float that
    // no longer fits, so the step itself is used then.
    return formatPrice(isWholePriceStep(single) ? static_cast<int64_t>(single) : step, shown);
}

std::string displayPrice(const std::string& price) {
    std::string text = price;
    const std::size_t rub = text.find("RUB");
    if (rub != std::string::npos) {
        text.erase(rub, 3);
        // The currency moves to the end, whichever side it stood on: "RUB 129.00" becomes
        // "129.00p.", and the removal of zeros below makes it "129p.".
        text = trim(text) + "p.";
    }
    const std::string longRouble = "\xD1\x80\xD1\x83\xD0\xB1.";  // руб.
    if (text.size() >= longRouble.size() && text.compare(text.size() - longRouble.size(), longRouble.size(), longRouble) == 0)
        text.replace(text.size() - longRouble.size(), longRouble.size(), "p.");
    std::size_t zeros = text.find(",00");
    if (zeros == std::string::npos) zeros = text.find(".00");
    if (zeros != std::string::npos) {
        const std::size_t after = zeros + 3;
        // A digit after the zeros means that they belong to a thousands group, so "1,000" stays
        // whole.
        if (after >= text.size() || !std::isdigit(static_cast<unsigned char>(text[after]))) text.erase(zeros, 3);
    }
    return text;
}

void setPriceLabel(Label* label, const std::string& price) {
    if (label) label->setText(false, displayPrice(price));
}

std::map<std::string, PriceTable> priceTables() {
    std::lock_guard<std::recursive_mutex> guard(priceLock());
    return tables();
}

void resetPriceTables() {
    std::lock_guard<std::recursive_mutex> guard(priceLock());
    tables().clear();
    gRooted = false;
}

void fitStrikeLine(Widget* line, Label* oldPrice) {
    if (!line || !oldPrice) return;
    // The layout has to run first, since the measured width is read from it on the next line.
    oldPrice->relayout(0, false);
    float drawn = oldPrice->getMeasuredRect().width;
    // a label without wrapping (the shop rows' old prices) is not measured by its layout: its
    // one line, at the scale it is drawn at
    if (!(drawn > 0) && oldPrice->getFont() && !oldPrice->getResolvedText().empty()) {
        // Inside this block "line" is the measured width and hides the widget parameter of the
        // same name.
        int32_t line = 0;
        wrapText(oldPrice->getResolvedText(), oldPrice->getFont(), INT32_MAX, 0, &line, nullptr);
        drawn = static_cast<float>(line) * oldPrice->getFitScale();
    }
    if (!(drawn > 0)) return;
    const float width = std::min(drawn, oldPrice->getBounds().width);
    line->setSize(ofRectangle(0, 0, width, line->getBounds().height));
    // With different parents only the line's size changes and its position stays.
    if (line->getParent() == oldPrice->getParent()) line->setPosition(oldPrice->getPosition().x, line->getPosition().y);
}
