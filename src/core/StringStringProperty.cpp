/*
 * Writes the bag as a TinyXML subtree and reads it back. Elements are filled from the innermost
 * outwards, because InsertEndChild stores a copy: whatever is added to an element after its
 * insertion would not reach the parent.
 */
#include "core/StringStringProperty.h"

#include <tinyxml.h>

bool StringStringProperty::serialize(TiXmlElement* parent) {
    if (!parent) return true;
    TiXmlElement properties("Properties");
    for (const auto& entry : properties_) {
        TiXmlElement property("Property");
        property.SetAttribute("key", entry.first);
        // An empty value gets no text node; deserialize reads the missing text back as "".
        if (!entry.second.empty()) property.InsertEndChild(TiXmlText(entry.second));
        properties.InsertEndChild(property);
    }
    parent->InsertEndChild(properties);
    return true;
}

bool StringStringProperty::deserialize(TiXmlElement* element) {
    // Runs before the null check, so a null element leaves the bag empty too.
    clear();
    if (!element) return false;
    bool found = false;
    for (TiXmlElement* properties = element->FirstChildElement("Properties"); properties;
         properties = properties->NextSiblingElement("Properties")) {
        found = true;
        for (TiXmlElement* property = properties->FirstChildElement("Property"); property;
             property = property->NextSiblingElement("Property")) {
            const char* key = property->Attribute("key");
            if (!key || !*key) continue;
            const char* text = property->GetText();
            set(key, text ? text : "");
        }
    }
    return found;
}
