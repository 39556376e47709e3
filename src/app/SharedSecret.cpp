/*
 * The environment is read on every call, so no copy is kept here.
 */
#include "app/SharedSecret.h"

#include <cstdlib>

const char* const kSharedSecretVariable = "QZ_SHARED_SECRET";

std::string sharedSecret() {
    const char* value = std::getenv(kSharedSecretVariable);
    return value ? std::string(value) : std::string();
}
