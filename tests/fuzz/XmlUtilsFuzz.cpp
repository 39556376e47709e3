// Parses arbitrary bytes as an XML document and runs every reader over every element, with
// the attribute names found in the document and with fixed ones.
#include <cstddef>
#include <cstdint>
#include <string>

#include "utils/XmlUtils.h"

namespace {

void readAll(const TiXmlElement* e) {
    const ofPoint dp(1, 2, 3);
    const ofRectangle dr(1, 2, 3, 4);
    for (const TiXmlAttribute* a = e->FirstAttribute(); a; a = a->Next()) {
        const std::string name = a->Name();
        getXmlAttribute(e, name, "d");
        getXmlAttributeInt(e, name, 1);
        getXmlAttributeHex(e, name, 1);
        getXmlAttributeFloat(e, name, 1);
        getXmlAttributeFloatRange(e, name, 1);
        getXmlAttributePoint(e, name, dp);
        getXmlAttributePointXY(e, name, dp);
        getXmlAttributeRect(e, name, dr);
        parsePointOr(a->ValueStr(), dp);
    }
    getXmlAttributePointXY(e, "pos", dp);
    getXmlText(e, "d");
    getXmlTextInt(e, 1);
    getXmlTextFloat(e, 1);
    getXmlTextPoint(e, dp);
    getXmlTextRect(e, dr);
}

void walk(const TiXmlElement* e, int depth) {
    for (; e; e = e->NextSiblingElement()) {
        readAll(e);
        if (depth < 256) walk(e->FirstChildElement(), depth + 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TiXmlDocument doc;
    std::string text(reinterpret_cast<const char*>(data), size);
    if (!parseXmlText(text, &doc)) return 0;
    walk(doc.FirstChildElement(), 0);
    // Writing back must work on whatever was read.
    if (TiXmlElement* root = doc.RootElement()) {
        TiXmlElement* child = addXmlChild("fuzz", root);
        addXmlTextPoint(child, getXmlTextPoint(root, ofPoint()));
        TiXmlPrinter printer;
        doc.Accept(&printer);
    }
    return 0;
}
