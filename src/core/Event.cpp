/*
 * Builds events and reads their payloads back. Each constructor stores its payload as an untyped
 * pointer, or as a number, together with the kind that tells what it was. The accessors check that
 * kind before casting, so kind_ and data_ must always be set as a pair.
 */
#include "core/Event.h"

Event::Event(const std::string& name, void* sender) : name_(name), sender_(sender) {}

// Takes a literal nullptr, which would otherwise fit several pointer overloads equally well and
// not compile.
Event::Event(const std::string& name, void* sender, std::nullptr_t) : name_(name), sender_(sender) {}

// The const_cast is only for storage in a void pointer; text() hands the string back as const. A
// null text makes an event of kind None.
Event::Event(const std::string& name, void* sender, const std::string* text)
    : name_(name), sender_(sender), data_(const_cast<std::string*>(text)), kind_(text ? Kind::Text : Kind::None) {}

Event::Event(const std::string& name, void* sender, const char* text)
    : name_(name), sender_(sender), data_(const_cast<char*>(text)), kind_(text ? Kind::CText : Kind::None) {}

Event::Event(const std::string& name, void* sender, const std::vector<std::string>* list)
    : name_(name),
      sender_(sender),
      data_(const_cast<std::vector<std::string>*>(list)),
      kind_(list ? Kind::StringList : Kind::None) {}

Event::Event(const std::string& name, void* sender, Layout* page)
    : name_(name), sender_(sender), data_(page), kind_(page ? Kind::Page : Kind::None) {}

Event::Event(const std::string& name, void* sender, im::FactoryObject* object)
    : name_(name), sender_(sender), data_(object), kind_(object ? Kind::Object : Kind::None) {}

// Zero is still a payload: integer() answers 0 for it and for other kinds alike, so only kind()
// tells them apart.
Event::Event(const std::string& name, void* sender, int64_t value)
    : name_(name), sender_(sender), kind_(Kind::Integer), integer_(value) {}

// Needs both address and type to count as a Record, because record<T>() compares the stored type
// before it casts.
Event::Event(const std::string& name, void* sender, const EventRecord& record)
    : name_(name),
      sender_(sender),
      data_(record.data),
      kind_(record.data && record.type ? Kind::Record : Kind::None),
      recordType_(record.data ? record.type : nullptr) {}

Event::~Event() = default;

// Replaces whatever payload was set before; a null document turns the event back to kind None.
void Event::setJson(JsonDocument* document) {
    data_ = document;
    kind_ = document ? Kind::Json : Kind::None;
}

const std::string* Event::text() const {
    return kind_ == Kind::Text ? static_cast<const std::string*>(data_) : nullptr;
}

const char* Event::cText() const { return kind_ == Kind::CText ? static_cast<const char*>(data_) : nullptr; }

const std::vector<std::string>* Event::stringList() const {
    return kind_ == Kind::StringList ? static_cast<const std::vector<std::string>*>(data_) : nullptr;
}

JsonDocument* Event::json() const { return kind_ == Kind::Json ? static_cast<JsonDocument*>(data_) : nullptr; }

Layout* Event::page() const { return kind_ == Kind::Page ? static_cast<Layout*>(data_) : nullptr; }

im::FactoryObject* Event::object() const {
    return kind_ == Kind::Object ? static_cast<im::FactoryObject*>(data_) : nullptr;
}
