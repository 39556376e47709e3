#pragma once
// Price texts as the device reports them ("$1.99", "129,00 руб.", "0.99 USD"): their shape, the
// cleaned form the shop shows, and an old (crossed-out) price for a computed value, written in
// the same currency and rounded up to the next real price step of that currency.
//
// The price steps of a currency come from "prices.xml" in a language folder of the resource
// folder "price_localization" (a folder counts when it holds "interface.xml"):
//   <Prices><Price>0.99</Price><Price>1.99</Price>...</Prices>
// A "Price" counts when, with the first of ",", "." or ":" taken out, the rest is a decimal
// number (its value: in cents when the prices have cents). The tables are loaded on first use
// and kept for the life of the program, under one lock, so any thread may format a price.
//
// Texts are UTF-8; the currency rules compare bytes.
#include <cstdint>
#include <map>
#include <string>

class Label;
class Widget;

struct PriceFormat {
    std::string prefix;     // before the first digit, "+" or "-"
    std::string suffix;     // after the last one (the whole text when there is none)
    std::string separator;  // ",", "." or ":"; empty when the price has no cents
};

// One currency's price steps: value (separator taken out) -> the text as written.
using PriceTable = std::map<float, std::string>;

PriceFormat parsePrice(const std::string& price);
// The language code of the currency's price folder by the currency rules; empty for none.
std::string priceCurrencyCode(const PriceFormat& format);
// The folder of that code in the price localisation (a code without a folder falls back to
// its default language); empty when no rule matches.
std::string priceFolderForCurrency(const PriceFormat& format);
// Reads a "prices.xml" into the table of the currency key (prefix followed by suffix); a file
// without a usable price leaves the key as it was.
void loadPriceTable(const std::string& path, const std::string& currencyKey);
// The next price step strictly above the value (the value itself when there is none or the
// currency has no table); may switch the format between prices with and without cents.
int64_t priceTierAbove(PriceFormat& format, int64_t value);
// The value written in the format; every group of three digits is split off (" " when the
// suffix holds "р", "," otherwise).
std::string formatPrice(int64_t value, const PriceFormat& format);
// "---" for 0; otherwise the next price step above the value, written in the format.
std::string formatPriceValue(const PriceFormat& format, int64_t value);
// The form a real price is shown in: "RUB" and "руб." become "p.", and ",00" (or ".00")
// goes when no digit follows it.
std::string displayPrice(const std::string& price);
// The label shows displayPrice of the text, as plain text.
void setPriceLabel(Label* label, const std::string& price);

// A copy of the loaded tables by currency key.
std::map<std::string, PriceTable> priceTables();
// Forgets every table and roots the price localisation again on the next parsePrice (tests).
void resetPriceTables();

// The line across an old (crossed-out) price spans the price as drawn: from the label's left
// edge (an old price is written from the left) over its measured text (an unwrapped label's
// one line, at the scale it is drawn at), on the line's own row;
// never wider than the label. A label that cannot be measured (no font) keeps the line of the
// layout. Null arguments do nothing.
void fitStrikeLine(Widget* line, Label* oldPrice);
