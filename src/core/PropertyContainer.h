#pragma once
// A bag of named values in key order. get inserts a default value for a missing key; getOr
// reads without changing anything. set and add have the same effect.
#include <map>

template <class K, class V>
class PropertyContainer {
public:
    typedef std::map<K, V> Map;

    virtual ~PropertyContainer() = default;

    virtual bool has(const K& key) const { return properties_.find(key) != properties_.end(); }
    virtual V& get(const K& key) { return properties_[key]; }
    virtual void set(const K& key, const V& value) { properties_[key] = value; }
    virtual void add(const K& key, const V& value) { properties_[key] = value; }
    virtual void remove(const K& key) { properties_.erase(key); }
    virtual void clear() { properties_.clear(); }

    // A copy of the value of `key` when the bag has it (an empty value included), else a copy
    // of `fallback`.
    V getOr(const K& key, const V& fallback) const {
        if (!has(key)) return fallback;
        return properties_.find(key)->second;
    }

    const Map& properties() const { return properties_; }

protected:
    Map properties_;
};
