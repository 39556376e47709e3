#pragma once
// A weighted set of prototypes from the "Set" section of the data base, from which the world
// generators and the enemy layer pick what to place next:
//
//   <Set id="enemies" chance="0">
//       <Object id="slime" chance="2"/>   chance: weight inside the set (1 by default)
//   </Set>
//
// Entries are kept in ascending prototype level. Picks are made at random by chance (with
// filters by level and group) or in level order through a cursor. Main thread only.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class TiXmlElement;

namespace rpg {

class RPGDatabase;
class RPGObjectInfo;

class RPGObjectSet {
public:
    struct Entry {
        RPGObjectInfo* prototype;
        float chance;
    };

    // Decides whether an entry may be picked; the base accepts nothing.
    class Filter {
    public:
        virtual ~Filter() = default;
        virtual bool accept(const Entry& entry) const { return false; }
    };
    // Accepts prototypes whose level is at most `level`.
    class LevelFilter : public Filter {
    public:
        explicit LevelFilter(unsigned level) : level(level) {}
        bool accept(const Entry& entry) const override;
        unsigned level;
    };
    // Accepts prototypes sharing a group bit with `mask`; a mask of 0 accepts all.
    class GroupFilter : public Filter {
    public:
        explicit GroupFilter(uint32_t mask) : mask(mask) {}
        bool accept(const Entry& entry) const override;
        uint32_t mask;
    };
    // A list of filters, owned by whoever built it.
    typedef std::vector<Filter*> FilterList;
    // Deletes every filter of the list and empties it.
    static void deleteFilters(FilterList& filters);

    explicit RPGObjectSet(RPGDatabase* database);

    // Reads "id", "chance" and the "Object" members (prototypes looked up in the data base;
    // unknown ids are dropped), sorts them by level and puts the cursor on the first.
    void read(TiXmlElement* element);

    // The entries every filter accepts, in entry order.
    std::vector<Entry> filter(const FilterList& filters) const;
    // A prototype among the accepted entries chosen by chance; null when none is accepted.
    RPGObjectInfo* getRandom(const FilterList& filters) const;
    // The prototype under the cursor; the cursor moves on, back to the first entry after the
    // last (which sets `cycled`). Null for an empty set.
    RPGObjectInfo* next();
    // The cursor back on the first entry, `cycled` cleared.
    void rewind();

    // Asks every prototype that has not acquired its resources to acquire them (a prototype
    // shared by several sets acquires once); release gives them back.
    void acquireResources();
    void releaseResources();

    std::string id;
    std::vector<Entry> entries;
    RPGDatabase* database;
    float chance = 0;
    std::size_t cursor = 0;
    bool cycled = false;
};

// The weighted choice of the mini game: with u = randomBetween(0, 1), walks the weights in
// order until the running sum reaches u x total; the index chosen, or -1 when there are no
// weights or rounding leaves none.
int chooseWeighted(const std::vector<float>& weights);

}  // namespace rpg
