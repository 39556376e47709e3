#pragma once
// Deciphering of the configuration values the program keeps enciphered: the text is Base64
// of AES-128-CBC ciphertext (zero initialisation vector, zero-padded plaintext) under the
// shared secret (app/SharedSecret.h).
#include <string>

// Deciphers with the shared secret; the empty text (and one log line that never shows the
// secret) when the secret setting is missing or not a usable AES key.
std::string decipherConfigValue(const std::string& base64Text);

// The same with a given key (16, 24 or 32 bytes); the empty text for any other length.
// Steps: n = length * 3 / 4; Base64 into n + 1 zero bytes (stopping at "=" or the first
// byte outside the alphabet); whole 16-byte blocks of the first n bytes deciphered in CBC
// mode with a zero vector; the result is cut at the first zero byte.
std::string decipherConfigValueWithKey(const std::string& base64Text, const std::string& key);

// The other way: the text zero-padded to whole 16-byte blocks (at least one), enciphered in
// CBC mode with a zero vector, as Base64. Empty for a key of another length. A text holding a
// zero byte reads back only up to it.
std::string encipherConfigValueWithKey(const std::string& text, const std::string& key);
// The same with the shared secret; empty (and one log line) without a usable secret.
std::string encipherConfigValue(const std::string& text);
