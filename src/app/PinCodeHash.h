#pragma once
// The kids-mode PIN as the settings keep it ("options_pin_code"): never the digits in the
// clear, but a salted one-way hash of them,
//
//     "pin1$" + 32 hex digits of a random 16-byte salt + "$" + 64 hex digits
//
// where the digest is SHA-256 over the salt followed by the PIN's four decimal digits
// (thousands first, "0001" for 1), then SHA-256 again over the previous digest and the salt,
// 4096 times in all. "-1" still means "no PIN". A plain whole number in the settings (an
// older settings file, a converted save, the shipped value of the read-only settings file) is
// taken as the PIN itself; upgradeStoredPin rewrites such a value hashed. Nothing here logs.
#include <string>

class Config;

namespace pincode {

extern const char* const kConfigKey;  // "options_pin_code"

// The PIN as a number: digits[0] + 10 digits[1] + 100 digits[2] + 1000 digits[3].
int pinValue(const int digits[4]);
// The stored form of a PIN number (0 to 9999) with a new random salt.
std::string hashPin(int pin);
// The stored form with the given salt (16 raw bytes); for tests.
std::string hashPinWithSalt(int pin, const std::string& salt);
// Whether the stored text holds a hashed PIN.
bool isHashed(const std::string& stored);
// Whether the stored text is a plain whole number (the PIN in the clear, or -1).
bool isPlainNumber(const std::string& stored, long& value);
// Whether the PIN number matches the stored text (hashed, or a plain number 0 to 9999).
// "-1", an empty text and anything else match nothing.
bool matches(const std::string& stored, int pin);
// Whether the settings hold a PIN that can be entered (not "-1", not empty).
bool hasPin(const Config& config);
// Rewrites a plain PIN (0 to 9999) of the settings in its hashed form; true when it did.
bool upgradeStoredPin(Config& config);
// Stores the PIN hashed.
void storePin(Config& config, int pin);

}  // namespace pincode
