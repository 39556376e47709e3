#pragma once
// A named event on the bus: the name listeners subscribed under, the object that posted it
// and a payload. The payload says what kind it is; a listener reads it only through the
// accessor of the kind it expects, which answers null (or the default) for any other kind, so
// a listener subscribed by data to an event it does not understand ignores it. Both pointers
// are non-owning and may be null.
//
//   kind        accessor       carried by
//   None        -              events without data
//   Text        text()         a std::string (a name, an identifier)
//   CText       cText()        a plain C text
//   StringList  stringList()   a std::vector<std::string> (parameters)
//   Json        json()         a JsonDocument (JEvent)
//   Page        page()         a Layout (page switching)
//   Integer     integer()      a number carried in the event itself
//   Object      object()       any other factory object (an action's payload set by code)
//   Record      record<T>()    a record of a higher layer (a game's element, reaction or
//                              group), made with eventRecord and read back only as its
//                              own type
#include <cstdint>
#include <cstddef>
#include <string>
#include <typeinfo>
#include <vector>

class JsonDocument;

// A record's address with its type, so that only a listener expecting that type reads it.
struct EventRecord {
    void* data;
    const std::type_info* type;
};
template <class T>
EventRecord eventRecord(T* record) {
    return EventRecord{const_cast<void*>(static_cast<const void*>(record)), &typeid(T)};
}
class Layout;
namespace im {
class FactoryObject;
}

class Event {
public:
    enum class Kind { None, Text, CText, StringList, Json, Page, Integer, Object, Record };

    Event(const std::string& name, void* sender);
    Event(const std::string& name, void* sender, std::nullptr_t);
    Event(const std::string& name, void* sender, const std::string* text);
    Event(const std::string& name, void* sender, const char* text);
    Event(const std::string& name, void* sender, const std::vector<std::string>* list);
    Event(const std::string& name, void* sender, Layout* page);
    Event(const std::string& name, void* sender, im::FactoryObject* object);
    Event(const std::string& name, void* sender, int64_t value);
    Event(const std::string& name, void* sender, const EventRecord& record);
    virtual ~Event();

    const std::string& name() const { return name_; }
    void* sender() const { return sender_; }
    Kind kind() const { return kind_; }
    // The payload's address whatever its kind (null for None and Integer).
    void* data() const { return data_; }

    // The payload when it is of that kind, else null (0 for integer()).
    const std::string* text() const;
    const char* cText() const;
    const std::vector<std::string>* stringList() const;
    JsonDocument* json() const;
    Layout* page() const;
    im::FactoryObject* object() const;
    int64_t integer() const { return kind_ == Kind::Integer ? integer_ : 0; }
    // The record when it was posted as a T (cv-qualifiers aside), else null.
    template <class T>
    T* record() const {
        return kind_ == Kind::Record && recordType_ && *recordType_ == typeid(T) ? static_cast<T*>(data_)
                                                                                  : nullptr;
    }

protected:
    // For JEvent: the document it owns.
    void setJson(JsonDocument* document);

private:
    std::string name_;
    void* sender_;
    void* data_ = nullptr;
    Kind kind_ = Kind::None;
    int64_t integer_ = 0;
    const std::type_info* recordType_ = nullptr;
};
