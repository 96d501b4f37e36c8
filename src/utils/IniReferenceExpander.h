#pragma once
// Replaces "$(id)" in settings values by the values of keys read earlier, in
// one pass over each value. The result is that of trying every key in
// ascending order, each on the text the keys before it left:
// - at one "$(" the shortest key that ends at a ")" wins (a key may hold ")");
// - a value taken in is searched again, for keys after its own id only;
// - an id never holds "$(", and text that only forms a reference across the
//   edge of a value taken in is not one.
// Every id is found through a rolling hash of the text after "$(", so a value
// costs its own length plus the text it takes in, whatever it holds.
//
// Bounds far above any real settings file keep a damaged one from growing
// without end: a value may take in 64 KiB from the keys it refers to, its
// references may nest 16 deep, and the values of one file may take in 16 MiB
// in all. A value past a bound is left as written.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>

class IniReferenceExpander {
public:
    using Keys = std::map<std::string, std::string>;

    static constexpr size_t maxTakenInPerValue = 64 * 1024;
    static constexpr int maxNesting = 16;
    static constexpr size_t maxTakenInPerFile = 16 * 1024 * 1024;

    enum class Outcome {
        Expanded,
        TooLarge,     // the value would take in more than maxTakenInPerValue
        TooDeep,      // its references nest deeper than maxNesting
        FileSpent,    // the file's values took in maxTakenInPerFile already
    };
    struct Result {
        Outcome outcome;
        std::string text;  // the expanded value, or the value as written
    };

    // Looks ids up in keys, which must outlive the expander; call keyAdded
    // for every entry added to keys afterwards.
    explicit IniReferenceExpander(const Keys& keys);
    void keyAdded(const Keys::value_type& entry);

    Result expand(const std::string& value);

private:
    // Appends text, its references replaced, to out; false when past a bound.
    bool expandInto(std::string& out, const std::string& text, const std::string* after, int depth);
    // The entry whose id follows "$(" at start in text and ends at a ")",
    // the shortest one after `after` (any, when null); null when none.
    const Keys::value_type* findReference(const std::string& text, size_t start, const std::string* after) const;

    uint64_t hashOf(const std::string& id) const;

    // Ids by hash; the map's entries stay where they are while it grows.
    std::unordered_multimap<uint64_t, const Keys::value_type*> byHash;
    size_t longestId = 0;
    size_t takenInByValue = 0;
    size_t takenInByFile = 0;
    Outcome failure = Outcome::Expanded;
};
