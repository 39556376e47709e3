#pragma once
// The one 16-character secret of the game: the AES-128 key of the enciphered configuration
// values and the text appended before the digest of game-server request signatures. It is
// a setting, never a constant of the program: the environment variable QZ_SHARED_SECRET
// holds it. Nothing may log or store it.
#include <string>

// The environment variable that holds the secret.
extern const char* const kSharedSecretVariable;  // "QZ_SHARED_SECRET"

// The secret, or the empty text when the variable is not set.
std::string sharedSecret();
