#include "gui/XmlDocumentCache.h"

#include <map>
#include <memory>

#include <tinyxml.h>

#include "utils/XmlUtils.h"

namespace {

std::map<std::string, std::unique_ptr<TiXmlDocument>>& cache() {
    static auto* documents = new std::map<std::string, std::unique_ptr<TiXmlDocument>>();
    return *documents;
}

}  // namespace

TiXmlDocument* cachedXmlDocument(const std::string& fullPath) {
    std::unique_ptr<TiXmlDocument>& slot = cache()[fullPath];
    if (!slot) {
        slot.reset(new TiXmlDocument());
        // a read or parse failure leaves the document empty, and it is cached as such
        if (!loadXmlFile(slot.get(), fullPath)) slot->Clear();
    }
    return slot.get();
}

void clearXmlDocumentCache() { cache().clear(); }
