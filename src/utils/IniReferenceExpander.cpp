#include "IniReferenceExpander.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <random>

namespace {

// Polynomial hashing modulo the prime 2^61 - 1, with a base drawn once per
// run, so that no file can be made to collide on purpose; a hit is compared
// in full anyway.
constexpr uint64_t modulus = (uint64_t(1) << 61) - 1;

uint64_t mulMod(uint64_t a, uint64_t b) {
    const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
    uint64_t folded = uint64_t(product & modulus) + uint64_t(product >> 61);
    if (folded >= modulus) folded -= modulus;
    return folded;
}

uint64_t base() {
    static const uint64_t drawn = [] {
        std::random_device device;
        const uint64_t bits = (uint64_t(device()) << 32) ^ device();
        return (bits % (modulus - 1024)) + 512;
    }();
    return drawn;
}

// The hash of id + c, given the hash of id. Bytes count from 1, so that ids of
// different lengths made of zero bytes differ.
uint64_t extend(uint64_t hash, char c) {
    uint64_t next = mulMod(hash, base()) + uint64_t(static_cast<unsigned char>(c)) + 1;
    if (next >= modulus) next -= modulus;
    return next;
}

const std::string opening = "$(";

bool holdsOpening(const std::string& text) { return text.find(opening) != std::string::npos; }

// Nesting past the bound is all alike; a byte keeps it small.
uint8_t deeper(int level) { return uint8_t(std::min(level + 1, 255)); }

// The most a value and what it takes in may hold as nodes.
constexpr size_t maxNodes = size_t(std::numeric_limits<int32_t>::max()) / 2;

}  // namespace

IniReferenceExpander::IniReferenceExpander(const Keys& keys) : keys(keys) {
    byHash.reserve(keys.size());
    for (const auto& entry : keys) keyAdded(entry);
}

void IniReferenceExpander::keyAdded(const Entry& entry) {
    byHash.emplace(hashOf(entry.first), &entry);
    longestId = std::max(longestId, entry.first.size());
    if (holdsOpening(entry.first)) ++idsHoldingOpeners;
}

uint64_t IniReferenceExpander::hashOf(const std::string& id) const {
    uint64_t hash = 0;
    for (char c : id) hash = extend(hash, c);
    return hash;
}

IniReferenceExpander::Result IniReferenceExpander::expand(const std::string& value) {
    if (!holdsOpening(value)) return {Outcome::Expanded, value};
    if (takenInByFile > maxTakenInPerFile) return {Outcome::FileSpent, value};
    if (idsHoldingOpeners == 0 && !mentionsAnyKey(value)) return {Outcome::Expanded, value};
    if (value.size() > maxNodes) return {Outcome::TooLarge, value};
    takenInByValue = 0;
    lookedAt = 0;
    maxLookedAt = maxLookedAtPerByte * (value.size() + maxTakenInPerValue);
    failure = Outcome::Expanded;
    std::string out;
    const bool expanded = idsHoldingOpeners == 0 ? expandEvents(value, out) : expandKeyByKey(value, out);
    if (!expanded) return {failure, value};
    return {Outcome::Expanded, std::move(out)};
}

bool IniReferenceExpander::lookAt(size_t bytes) {
    lookedAt += bytes;
    if (lookedAt <= maxLookedAt) return true;
    if (failure == Outcome::Expanded) failure = Outcome::TooTangled;
    return false;
}

bool IniReferenceExpander::takeIn(const std::string& text, int level) {
    takenInByValue += text.size();
    takenInByFile += text.size();
    if (takenInByValue > maxTakenInPerValue)
        failure = Outcome::TooLarge;
    else if (takenInByFile > maxTakenInPerFile)
        failure = Outcome::FileSpent;
    else if (level > maxNesting && holdsOpening(text))
        failure = Outcome::TooDeep;
    else
        return lookAt(text.size());
    return false;
}

// Each "$(" reads up to the next one: no id holds "$(" here, and these stretches
// do not overlap, so this costs the value's length.
bool IniReferenceExpander::mentionsAnyKey(const std::string& value) const {
    for (size_t at = value.find(opening); at != std::string::npos;) {
        const size_t start = at + opening.size();
        const size_t stop = std::min(value.find(opening, start), value.size());
        uint64_t hash = 0;
        for (size_t end = start; end < stop && end - start <= longestId; ++end) {
            if (value[end] == ')') {
                const auto [first, last] = byHash.equal_range(hash);
                for (auto it = first; it != last; ++it) {
                    const std::string& id = it->second->first;
                    if (id.size() == end - start && std::memcmp(id.data(), value.data() + start, id.size()) == 0)
                        return true;
                }
            }
            hash = extend(hash, value[end]);
        }
        at = stop == value.size() ? std::string::npos : stop;
    }
    return false;
}

int32_t IniReferenceExpander::addNode(const char* text, size_t length, uint8_t level) {
    nodes.push_back({text, uint32_t(length), level, -1, -1, -1});
    return int32_t(nodes.size() - 1);
}

// Where each of "$", "(" and ")" comes next is looked up with memchr and
// looked up again only once passed, so a long run costs no more than a copy.
int32_t IniReferenceExpander::addText(int32_t last, const std::string& text, uint8_t level) {
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* nextOf[3] = {};
    const char special[3] = {'$', '(', ')'};
    auto find = [&](int which, const char* from) {
        const void* found = std::memchr(from, special[which], size_t(end - from));
        nextOf[which] = found ? static_cast<const char*>(found) : end;
    };
    for (int which = 0; which < 3; ++which) find(which, begin);
    for (const char* at = begin; at < end;) {
        const char* stop = std::min({nextOf[0], nextOf[1], nextOf[2]});
        if (stop == at) {
            for (int which = 0; which < 3; ++which) {
                if (nextOf[which] == at) find(which, at + 1);
            }
            stop = at + 1;
        }
        const int32_t node = addNode(at, size_t(stop - at), level);
        link(last, node);
        last = node;
        at = stop;
    }
    return last;
}

char IniReferenceExpander::single(int32_t node) const {
    return nodes[node].length == 1 ? nodes[node].text[0] : '\0';
}

void IniReferenceExpander::link(int32_t left, int32_t right) {
    nodes[left].next = right;
    nodes[right].prev = left;
}

bool IniReferenceExpander::opensAt(int32_t node) const {
    return single(node) == '$' && single(nodes[node].next) == '(';
}

void IniReferenceExpander::addOpener(int32_t dollar, int32_t before, int32_t after) {
    Opener opener;
    opener.dollar = dollar;
    opener.scanned = nodes[dollar].next;
    opener.level = std::max(nodes[dollar].level, nodes[nodes[dollar].next].level);
    opener.before = before;
    opener.after = after;
    const int32_t index = int32_t(openers.size());
    openers.push_back(opener);
    nodes[dollar].opener = index;
    if (before >= 0) openers[before].after = index;
    if (after >= 0) openers[after].before = index;
}

bool IniReferenceExpander::expandEvents(const std::string& value, std::string& out) {
    nodes.clear();
    openers.clear();
    due = decltype(due)();
    head = addNode(nullptr, 0, 0);
    tail = addNode(nullptr, 0, 0);
    link(addText(head, value, 0), tail);
    for (int32_t node = nodes[head].next; node != tail; node = nodes[node].next) {
        if (opensAt(node)) addOpener(node, openers.empty() ? -1 : int32_t(openers.size()) - 1, -1);
    }
    for (int32_t opener = 0; opener < int32_t(openers.size()) && failure == Outcome::Expanded; ++opener)
        readOn(opener, nullptr);
    // Keys in ascending order; the openers one key replaces do not touch one
    // another, so among them the order does not matter.
    while (!due.empty() && failure == Outcome::Expanded) {
        const int32_t opener = due.top().opener;
        due.pop();
        replace(opener);
    }
    if (failure != Outcome::Expanded) return false;
    for (int32_t node = nodes[head].next; node != tail; node = nodes[node].next)
        out.append(nodes[node].text, nodes[node].length);
    return true;
}

void IniReferenceExpander::readOn(int32_t index, const std::string* now) {
    Opener& opener = openers[index];
    if (opener.done || opener.key) return;
    for (int32_t node = nodes[opener.scanned].next;; node = nodes[node].next) {
        if (node == tail) {
            opener.done = true;  // nothing after it changes any more
            return;
        }
        const Node& read = nodes[node];
        if (read.opener >= 0) return;  // the next "$(": read on once it is replaced
        // A "$" just before the next "$(" may open one itself once that is replaced.
        if (single(node) == '$' && nodes[read.next].opener >= 0) return;
        if (!lookAt(read.length)) return;
        if (single(node) == ')') {
            if (const Entry* key = keySpelt(opener, now)) {
                opener.key = key;
                opener.close = node;
                opener.keyLevel = deeper(std::max(opener.level, read.level));
                due.push({key, index});
                return;
            }
            if (failure != Outcome::Expanded) return;
        }
        if (opener.length + read.length > longestId) {
            opener.done = true;  // longer than every id
            return;
        }
        for (uint32_t i = 0; i < read.length; ++i) opener.hash = extend(opener.hash, read.text[i]);
        opener.length += read.length;
        opener.level = std::max(opener.level, read.level);
        opener.scanned = node;
    }
}

// The id read after opener, when it is a key that comes after now. Of the
// keys spelt after one "$(", the shorter comes first (it is a prefix of the
// longer), so the first found that comes after now is the next to replace it.
const IniReferenceExpander::Entry* IniReferenceExpander::keySpelt(const Opener& opener, const std::string* now) {
    const auto [first, last] = byHash.equal_range(opener.hash);
    for (auto it = first; it != last; ++it) {
        const std::string& id = it->second->first;
        if (id.size() != opener.length) continue;
        if (now && !lookAt(std::min(id.size(), now->size()))) return nullptr;
        if (now && !(id > *now)) continue;
        if (!lookAt(id.size())) return nullptr;
        // The nodes read make up exactly the id's length.
        bool same = true;
        int32_t node = nodes[nodes[opener.dollar].next].next;
        for (size_t at = 0; at < id.size() && same; at += nodes[node].length, node = nodes[node].next)
            same = std::memcmp(nodes[node].text, id.data() + at, nodes[node].length) == 0;
        if (same) return it->second;
    }
    return nullptr;
}

void IniReferenceExpander::replace(int32_t index) {
    const Opener opener = openers[index];
    const std::string& text = opener.key->second;
    if (!takeIn(text, opener.keyLevel)) return;
    if (nodes.size() + text.size() > maxNodes) {
        failure = Outcome::TooLarge;
        return;
    }
    const std::string& now = opener.key->first;
    const int32_t left = nodes[opener.dollar].prev;
    const int32_t right = nodes[opener.close].next;
    nodes[opener.dollar].opener = -1;
    if (opener.before >= 0) openers[opener.before].after = opener.after;
    if (opener.after >= 0) openers[opener.after].before = opener.before;

    const int32_t firstNew = int32_t(nodes.size());
    link(addText(left, text, opener.keyLevel), right);
    const int32_t endNew = int32_t(nodes.size());

    // New "$(": one may end where the text put in begins, or begin where it
    // ends; the others lie inside it.
    int32_t before = opener.before;
    const int32_t firstOpener = int32_t(openers.size());
    auto opensHere = [&](int32_t node) {
        if (!opensAt(node)) return;
        addOpener(node, before, opener.after);
        before = int32_t(openers.size()) - 1;
    };
    opensHere(left);
    for (int32_t node = firstNew; node < endNew; ++node) opensHere(node);

    // The "$(" before reads on into the text put in; each new one reads its own.
    if (opener.before >= 0) readOn(opener.before, &now);
    for (int32_t added = firstOpener; added < int32_t(openers.size()) && failure == Outcome::Expanded; ++added)
        readOn(added, &now);
}

// For files whose ids hold "$(": the keys that occur, one after the other in
// ascending order, each replacing all of its references at once.
bool IniReferenceExpander::expandKeyByKey(const std::string& value, std::string& out) {
    std::string text = value;
    std::vector<uint8_t> nesting(text.size(), 0);
    const std::string* applied = nullptr;
    for (;;) {
        const Entry* nextKey = nullptr;
        for (size_t at = text.find(opening); at != std::string::npos; at = text.find(opening, at + 1)) {
            const size_t start = at + opening.size();
            // An id may hold ")": try every ")" while some key still begins with the text.
            for (size_t close = text.find(')', start); close != std::string::npos; close = text.find(')', close + 1)) {
                if (!lookAt(close - start + 1)) return false;
                const std::string id = text.substr(start, close - start);
                const auto it = keys.lower_bound(id);
                if (it == keys.end() || it->first.compare(0, id.size(), id) != 0) break;
                if (it->first == id && (!applied || id > *applied) && (!nextKey || id < nextKey->first))
                    nextKey = &*it;
            }
        }
        if (!nextKey) break;
        const std::string reference = opening + nextKey->first + ")";
        std::string replaced;
        std::vector<uint8_t> replacedNesting;
        size_t copied = 0;
        for (size_t at = text.find(reference); at != std::string::npos; at = text.find(reference, copied)) {
            const auto span = nesting.begin() + std::ptrdiff_t(at);
            const uint8_t level = deeper(*std::max_element(span, span + std::ptrdiff_t(reference.size())));
            if (!takeIn(nextKey->second, level)) return false;
            replaced.append(text, copied, at - copied);
            replacedNesting.insert(replacedNesting.end(), nesting.begin() + std::ptrdiff_t(copied), span);
            replaced += nextKey->second;
            replacedNesting.insert(replacedNesting.end(), nextKey->second.size(), level);
            copied = at + reference.size();
        }
        replaced.append(text, copied, std::string::npos);
        replacedNesting.insert(replacedNesting.end(), nesting.begin() + std::ptrdiff_t(copied), nesting.end());
        if (!lookAt(text.size())) return false;
        text = std::move(replaced);
        nesting = std::move(replacedNesting);
        applied = &nextKey->first;
    }
    out = std::move(text);
    return true;
}
