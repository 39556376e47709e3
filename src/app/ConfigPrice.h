#pragma once
// Prices and paid-out amounts read from the settings.
//
// A price (mana for goods, the store's money for a product) is a whole number above 0 written
// as decimal digits alone: no sign, blank, fraction or exponent, at most 4294967295. A price key
// (isPriceKey) whose value is anything else ("0", "abc", "1e3", "-5", "1.5", the empty text,
// 4294967296) prices nothing, whoever wrote it: the game server's answer, the player's settings
// file or data/config.txt. The merge of the server's answer leaves such a value out (the key
// keeps what it had), and readPrice, which every price goes through, answers the key's built-in
// price instead; the refused value is logged once (at start-up for the settings read then).
//
// An amount paid out (a reward in mana) may be 0 but is read the same way otherwise:
// readAmount answers the built-in amount for a value that is not decimal digits alone up to
// 4294967295, where the plain unsigned reader would take "-5" for 4294967291.
#include <cstdint>
#include <string>

class Config;

// Decimal digits alone, 1 to 4294967295.
bool isPriceText(const std::string& text);
// Decimal digits alone, 0 to 4294967295.
bool isAmountText(const std::string& text);

// Whether the key holds a price in the settings: its name begins with "price_" or ends with
// "_price" and its built-in value, when it has one, is a number (not a text such as the JSON
// of "price_boss_attack" or the discount list "price_shop_discounts", nor a switch).
bool isPriceKey(const std::string& key);

// The key's price in the built-in settings, 0 when it has none.
uint32_t builtInPrice(const std::string& key);

// The key's price: its value when that is a price; otherwise, with a log line, its built-in
// price, or fallback when it has none (0: the key prices nothing; the caller's own default
// otherwise).
uint32_t readPrice(const Config& config, const std::string& key, uint32_t fallback = 0);

// The key's amount: its value when that is decimal digits alone up to 4294967295; otherwise,
// with a log line, its built-in amount (0 when it has none).
uint32_t readAmount(const Config& config, const std::string& key);

// Logs every price key of the settings whose value is refused (as readPrice would answer it),
// one line each: called once at start-up, right after the settings are read, so that the log
// names a bad price before any page reads it. readPrice and readAmount log a refused value of
// a key once, not at each read: again only when the key's value changes to another refused one.
void logRefusedPrices(const Config& config);

// What goods of the given price cost for a share of them (a light's missing part, 0 to 1), as
// the shop shows it: truncated, but never 0 for a share above 0 of goods that have a price.
uint32_t priceOfShare(uint32_t price, float share);

// A price with a change in per cent (a discount is negative; -100 or below takes the whole
// price off): truncated, but never 0 for goods that have a price, nor above 4294967295.
uint32_t priceWithChange(uint32_t price, double percent);
