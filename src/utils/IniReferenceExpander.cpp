#include "IniReferenceExpander.h"

#include <cstring>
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

bool opensReference(const std::string& text, size_t at) {
    return text[at] == '$' && at + 1 < text.size() && text[at + 1] == '(';
}

}  // namespace

IniReferenceExpander::IniReferenceExpander(const Keys& keys) {
    byHash.reserve(keys.size());
    for (const auto& entry : keys) keyAdded(entry);
}

void IniReferenceExpander::keyAdded(const Keys::value_type& entry) {
    byHash.emplace(hashOf(entry.first), &entry);
    if (entry.first.size() > longestId) longestId = entry.first.size();
}

uint64_t IniReferenceExpander::hashOf(const std::string& id) const {
    uint64_t hash = 0;
    for (char c : id) hash = extend(hash, c);
    return hash;
}

IniReferenceExpander::Result IniReferenceExpander::expand(const std::string& value) {
    if (value.find("$(") == std::string::npos) return {Outcome::Expanded, value};
    if (takenInByFile > maxTakenInPerFile) return {Outcome::FileSpent, value};
    takenInByValue = 0;
    failure = Outcome::Expanded;
    std::string out;
    if (!expandInto(out, value, nullptr, 0)) return {failure, value};
    return {Outcome::Expanded, std::move(out)};
}

bool IniReferenceExpander::expandInto(std::string& out, const std::string& text, const std::string* after,
                                      int depth) {
    size_t copied = 0;
    for (size_t at = text.find("$("); at != std::string::npos; at = text.find("$(", at + 2)) {
        const Keys::value_type* entry = findReference(text, at + 2, after);
        if (!entry) continue;
        const std::string& taken = entry->second;
        takenInByValue += taken.size();
        takenInByFile += taken.size();
        if (takenInByValue > maxTakenInPerValue) {
            failure = Outcome::TooLarge;
            return false;
        }
        if (takenInByFile > maxTakenInPerFile) {
            failure = Outcome::FileSpent;
            return false;
        }
        if (depth + 1 > maxNesting && taken.find("$(") != std::string::npos) {
            failure = Outcome::TooDeep;
            return false;
        }
        out.append(text, copied, at - copied);
        if (!expandInto(out, taken, &entry->first, depth + 1)) return false;
        // Past the id and its ")"; the next "$(" is searched from there.
        copied = at + 2 + entry->first.size() + 1;
        at = copied - 2;
    }
    out.append(text, copied, std::string::npos);
    return true;
}

const IniReferenceExpander::Keys::value_type* IniReferenceExpander::findReference(const std::string& text,
                                                                                  size_t start,
                                                                                  const std::string* after) const {
    uint64_t hash = 0;
    for (size_t end = start; end < text.size() && end - start <= longestId; ++end) {
        if (opensReference(text, end)) return nullptr;
        if (text[end] == ')') {
            const size_t length = end - start;
            const auto [first, last] = byHash.equal_range(hash);
            for (auto it = first; it != last; ++it) {
                const std::string& id = it->second->first;
                if (id.size() == length && std::memcmp(id.data(), text.data() + start, length) == 0 &&
                    (!after || id > *after))
                    return it->second;
            }
        }
        hash = extend(hash, text[end]);
    }
    return nullptr;
}
