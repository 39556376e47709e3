#include "core/FactoryObject.h"

namespace im {

namespace {
inline unsigned char fold(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return (u >= 'A' && u <= 'Z') ? static_cast<unsigned char>(u - 'A' + 'a') : u;
}
}  // namespace

bool CaseInsensitiveLess::operator()(const std::string& a, const std::string& b) const {
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char x = fold(a[i]), y = fold(b[i]);
        if (x != y) return x < y;
    }
    return a.size() < b.size();
}

FactoryObject::Registry& FactoryObject::registry() {
    // Created on first use and kept to the end of the process, so registrations and lookups
    // made during static destruction still find it.
    static Registry* instance = new Registry();
    return *instance;
}

FactoryObject::Creator& FactoryObject::registerCreator(const std::string& name) {
    return registerCreator(registry(), name);
}

FactoryObject::Creator& FactoryObject::registerCreator(Registry& registry, const std::string& name) {
    Registry::iterator it = registry.lower_bound(name);
    if (it == registry.end() || registry.key_comp()(name, it->first))
        it = registry.insert(it, Registry::value_type(name, nullptr));
    return it->second;
}

}  // namespace im
