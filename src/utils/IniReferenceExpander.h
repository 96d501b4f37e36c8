#pragma once
// Replaces "$(id)" in settings values by the values of keys read earlier. The
// result is that of trying every key in ascending order, each replacing every
// "$(" key ")" in the text the keys before it left (left to right, a text put
// in not searched again for the same key). So a text put in is replaced
// further by later keys only, and a reference may be formed across the edge
// of a text put in: "$(color_$(mode))" reads color_dark once mode gave "dark"
// (when color_dark comes after mode), and a value ending in "$(" meets the
// "b)" after its reference.
//
// It runs as events, not as a pass per key: every "$(" knows the next key
// that will replace it, found through a rolling hash of the text after it,
// and a replacement only makes the "$(" before it look further and the text
// it put in be searched. A "$(" never looks past the next "$(", since no id
// holds one; a file whose ids do is replaced key by key instead, within the
// same bounds.
//
// Bounds far above any real settings file keep a damaged one from growing or
// costing without end: a value may take in 64 KiB from the keys it refers to,
// its references may nest 16 deep, the values of one file may take in 16 MiB
// in all, and the search for one value's references may look at no more than
// four bytes for each byte of the value and of 64 KiB. A value past a bound is
// left as written.
#include <cstddef>
#include <cstdint>
#include <map>
#include <queue>
#include <string>
#include <unordered_map>
#include <vector>

class IniReferenceExpander {
public:
    using Keys = std::map<std::string, std::string>;
    using Entry = Keys::value_type;

    static constexpr size_t maxTakenInPerValue = 64 * 1024;
    static constexpr int maxNesting = 16;
    static constexpr size_t maxTakenInPerFile = 16 * 1024 * 1024;
    static constexpr size_t maxLookedAtPerByte = 4;

    enum class Outcome {
        Expanded,
        TooLarge,    // the value would take in more than maxTakenInPerValue
        TooDeep,     // its references nest deeper than maxNesting
        FileSpent,   // the file's values took in maxTakenInPerFile already
        TooTangled,  // finding its references would look at too much text
    };
    struct Result {
        Outcome outcome;
        std::string text;  // the expanded value, or the value as written
    };

    // Looks ids up in keys, which must outlive the expander; call keyAdded
    // for every entry added to keys afterwards.
    explicit IniReferenceExpander(const Keys& keys);
    void keyAdded(const Entry& entry);

    Result expand(const std::string& value);

private:
    // A "$(" in the text being expanded, and what the text after it, up to
    // the next "$(", spells so far.
    struct Opener {
        int32_t dollar;        // its "$" node
        int32_t scanned;       // the last node of the id read so far (its "(" at first)
        size_t length = 0;     // bytes of that id
        uint64_t hash = 0;     // their rolling hash
        uint8_t level;         // the deepest nesting among its nodes read so far
        bool done = false;     // no key can be spelt here any more
        const Entry* key = nullptr;  // the key that will replace it, once known
        int32_t close = -1;          // the ")" of that key
        uint8_t keyLevel = 0;        // the nesting of the text that key puts in
        int32_t before = -1, after = -1;  // the openers next to it in the text
    };
    struct Due {
        const Entry* key;
        int32_t opener;
    };
    struct LaterKeyFirst {
        bool operator()(const Due& a, const Due& b) const { return a.key->first > b.key->first; }
    };

    // Whether any "$(" of value is followed by an id and ")" at all.
    bool mentionsAnyKey(const std::string& value) const;
    bool expandEvents(const std::string& value, std::string& out);
    bool expandKeyByKey(const std::string& value, std::string& out);

    int32_t addNode(const char* text, size_t length, uint8_t level);
    // Links text after last as nodes, each "$", "(" and ")" one of its own,
    // the bytes between them one for each run; returns the last node.
    int32_t addText(int32_t last, const std::string& text, uint8_t level);
    // The byte of a node of one byte, else '\0'.
    char single(int32_t node) const;
    void link(int32_t left, int32_t right);
    bool opensAt(int32_t node) const;
    void addOpener(int32_t dollar, int32_t before, int32_t after);
    // Reads on after an opener until a key that comes after `now` (any key,
    // when null) is spelt, and then queues it.
    void readOn(int32_t opener, const std::string* now);
    const Entry* keySpelt(const Opener& opener, const std::string* now);
    void replace(int32_t opener);

    // Counts what a value makes the search look at; false once past the bound.
    bool lookAt(size_t bytes);
    // Counts a value taken in at the given nesting; false once past a bound.
    bool takeIn(const std::string& text, int level);
    uint64_t hashOf(const std::string& id) const;

    // Ids by hash; the map's entries stay where they are while it grows.
    std::unordered_multimap<uint64_t, const Entry*> byHash;
    const Keys& keys;
    size_t longestId = 0;
    size_t idsHoldingOpeners = 0;
    size_t takenInByValue = 0;
    size_t takenInByFile = 0;
    size_t lookedAt = 0;
    size_t maxLookedAt = 0;
    Outcome failure = Outcome::Expanded;

    // The text of the value being expanded, as a list of nodes from head to
    // tail, each pointing into the value or into a key's value that was taken
    // in, with the nesting of the reference its bytes came in through.
    struct Node {
        const char* text;
        uint32_t length;
        uint8_t level;
        int32_t next, prev;
        int32_t opener;  // the opener whose "$" this is, or -1
    };
    std::vector<Node> nodes;
    int32_t head = 0, tail = 0;
    std::vector<Opener> openers;
    std::priority_queue<Due, std::vector<Due>, LaterKeyFirst> due;
};
