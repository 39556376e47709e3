#pragma once
// The text-to-text property bag of widgets, games and game definitions, with its XML form:
//
//   <Properties>
//       <Property key="name">value</Property>
//   </Properties>
//
// serialize appends one "Properties" element with one "Property" per entry, in key order.
// deserialize clears the bag, then reads every "Properties" child of the element and every
// "Property" inside it; a "Property" without a key or with an empty key is skipped, one
// without text stores the empty text, a repeated key overwrites. It answers whether a
// "Properties" child was there.
#include <string>

#include "core/ISerializable.h"
#include "core/PropertyContainer.h"

class StringStringProperty : public PropertyContainer<std::string, std::string>, public ISerializable {
public:
    ~StringStringProperty() override = default;

    virtual bool serialize(TiXmlElement* parent);
    virtual bool deserialize(TiXmlElement* element);

    bool save(TiXmlElement* element) override { return serialize(element); }
    bool load(TiXmlElement* element) override { return deserialize(element); }
};
