#pragma once
// What every saved model object of the mini game implements: it writes itself into an
// element of the mini game's save file and reads itself back from one. The element's name
// and place in the file are chosen by the owner that saves the object. Both answer whether
// they wrote or read anything (false for a null element). The operations have the
// signatures of the widgets' property-bag operations, so a world object's one pair serves
// both: a world object's properties are not saved.
class TiXmlElement;

namespace rpg {

class IRPGSerialize {
public:
    virtual ~IRPGSerialize() = default;
    virtual bool serialize(TiXmlElement* element) = 0;
    virtual bool deserialize(TiXmlElement* element) = 0;
};

}  // namespace rpg
