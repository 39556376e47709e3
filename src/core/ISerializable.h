#pragma once
// XML persistence of an object: save writes it under the given element, load reads it back.
class TiXmlElement;

class ISerializable {
public:
    virtual ~ISerializable() = default;
    virtual bool save(TiXmlElement* element) = 0;
    virtual bool load(TiXmlElement* element) = 0;
};
