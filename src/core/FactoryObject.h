#pragma once
// The class factory: every object that a layout, a data file or a configuration value names
// by class derives from im::FactoryObject and is created through one process-wide registry
// that maps a class name to a creator.
//
// Names are matched without regard to ASCII letter case ("Button", "button" and "BUTTON" are
// one key); a key keeps the spelling under which it was first inserted. Registering a name
// again replaces its creator. A lookup never inserts. The registry is created on first use and
// never destroyed; it has no lock: every registration runs on the main thread before the
// loading thread starts, and afterwards it is only read.
//
// Registrations are explicit calls made at start-up (each layer's entry file,
// src/<layer>/<Layer>Registry.h). Inside a registration function, IM_REGISTER_CLASS("Name",
// Class) performs its registration at most once per process, however often the function runs.
#include <map>
#include <new>
#include <string>

namespace im {

// Orders names byte by byte after folding A..Z to a..z, comparing unsigned bytes; a prefix
// sorts first.
struct CaseInsensitiveLess {
    bool operator()(const std::string& a, const std::string& b) const;
};

class FactoryObject {
public:
    typedef FactoryObject* (*Creator)();
    typedef std::map<std::string, Creator, CaseInsensitiveLess> Registry;

    virtual ~FactoryObject() = default;

    // The process-wide registry, created empty on the first call.
    static Registry& registry();

    // The creator slot of `name`, inserted with a null creator when the name (in any letter
    // case) is not there yet. The caller stores the creator through the reference.
    static Creator& registerCreator(const std::string& name);
    static Creator& registerCreator(Registry& registry, const std::string& name);

    // A new object of the class registered under `name` when that class is a T; null for an
    // unregistered name, a null creator result, or an object of another family (which is
    // destroyed at once). The caller owns the result.
    template <class T>
    static T* create(const std::string& name);
    template <class T>
    static T* create(const std::string& name, Registry& registry);

    // As create, but a new default-constructed plain T when create yields null.
    template <class T>
    static T* createOrDefault(const std::string& name);
    template <class T>
    static T* createOrDefault(const std::string& name, Registry& registry);
};

// The creator of one class: a new default-constructed object, null when memory runs out.
template <class C>
FactoryObject* createInstance() {
    return new (std::nothrow) C();
}

template <class T>
T* FactoryObject::create(const std::string& name, Registry& registry) {
    Registry::const_iterator it = registry.find(name);
    if (it == registry.end() || !it->second) return nullptr;
    FactoryObject* object = it->second();
    if (!object) return nullptr;
    T* typed = dynamic_cast<T*>(object);
    if (!typed) delete object;
    return typed;
}

template <class T>
T* FactoryObject::create(const std::string& name) {
    return create<T>(name, registry());
}

template <class T>
T* FactoryObject::createOrDefault(const std::string& name, Registry& registry) {
    T* object = create<T>(name, registry);
    return object ? object : new T();
}

template <class T>
T* FactoryObject::createOrDefault(const std::string& name) {
    return createOrDefault<T>(name, registry());
}

}  // namespace im

// Registers Class under Name once per process: a function-local static whose initialisation
// stores the creator. Use inside the registration functions only.
#define IM_REGISTER_CLASS(Name, Class)                                                        \
    do {                                                                                      \
        static const bool registered_once_ =                                                  \
            ((::im::FactoryObject::registerCreator(Name) = &::im::createInstance<Class>), true); \
        (void)registered_once_;                                                               \
    } while (0)

// Declares the typed create-by-name operation of one family, for example
// IM_TYPED_CREATE(Widget, createWidget) after the class Widget is complete:
//   Widget* createWidget(const std::string& name, Registry& registry = registry());
#define IM_TYPED_CREATE(Type, Function)                                                           \
    inline Type* Function(const std::string& name,                                                \
                          ::im::FactoryObject::Registry& registry = ::im::FactoryObject::registry()) { \
        return ::im::FactoryObject::create<Type>(name, registry);                                 \
    }
