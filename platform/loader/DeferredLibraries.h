#pragma once
// Shared libraries the program calls by name but loads only when needed, so
// the process starts without them and the first frame comes sooner.
//
// The build generates, for each deferred set, one small function per symbol
// the program calls: it jumps through a slot that first points at a resolver.
// The first call of any of them loads the set's libraries (once, however many
// threads call at the same time; the others wait) and every slot then jumps
// straight to the library's function: loading fills every slot of the set,
// so after it no call comes near the loader again.
//
// A library that cannot be loaded is fatal at the first call that needs it:
// the program cannot go on without its media or dialog code, exactly as if
// the library had been linked and missing at start.
#include <cstddef>

namespace velmar_deferred {

struct LibrarySet {
    const char* label;               // what the libraries are, for messages
    const char* const* sonames;      // opened in this order
    std::size_t sonameCount;
    const char* const* symbols;      // the functions the program calls
    void** slots;                    // where each function's jump goes
    std::size_t symbolCount;
    bool global;                     // their symbols serve libraries loaded later
};

// Generated code registers its set before main runs.
void registerSet(LibrarySet& set);

}  // namespace velmar_deferred

// The generated functions' resolver: the address of the set's symbol, also
// stored in its slot.
extern "C" void* velmar_deferred_resolve(velmar_deferred::LibrarySet* set, std::size_t index);
