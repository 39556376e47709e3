#pragma once
// A named event on the bus: the name listeners subscribed under, the object that posted it
// and a payload whose type the poster fixes per event name. Both pointers are non-owning and
// may be null.
#include <string>

class Event {
public:
    Event(const std::string& name, void* sender, void* data);
    virtual ~Event();

    const std::string& name() const { return name_; }
    void* sender() const { return sender_; }
    void* data() const { return data_; }

protected:
    void setData(void* data) { data_ = data; }

private:
    std::string name_;
    void* sender_;
    void* data_;
};
