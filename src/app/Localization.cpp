#include "app/Localization.h"

#include <atomic>

#include "utils/StringUtils.h"

namespace {
std::atomic<Localization*> gLocalization{nullptr};
}

Localization::Localization(const std::string& basePath, const std::string& defaultLanguage)
    : basePath_(basePath), configuredDefaultLanguage_(toUpper(defaultLanguage)) {}

Localization::~Localization() {
    Localization* self = this;
    gLocalization.compare_exchange_strong(self, nullptr);
}

std::string Localization::getString(const std::string& key, bool emptyIfMissing) const {
    auto it = strings_.find(key);
    if (it != strings_.end()) return it->second;
    return emptyIfMissing ? std::string() : key;
}

Localization* Localization::instance() { return gLocalization.load(); }

void Localization::setInstance(Localization* localization) { gLocalization.store(localization); }
