#include "DeferredLibraries.h"

#include <dlfcn.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ofLog.h"

namespace velmar_deferred {
namespace {

constexpr const char* logModule = "DeferredLibraries";

namespace messages {
constexpr const char* cannotLoad = "cannot load ";
constexpr const char* missingSymbol = "missing function ";
constexpr const char* fatal = "the program cannot go on without ";
}  // namespace messages

// One registered set and what loading it found. Entries are added only
// before main runs and never removed; once decides who loads.
struct Entry {
    LibrarySet* set = nullptr;
    std::once_flag once;
    bool loaded = false;
    std::vector<void*> handles;
};

std::vector<std::unique_ptr<Entry>>& registry() {
    static std::vector<std::unique_ptr<Entry>> entries;
    return entries;
}

Entry* find(LibrarySet* set) {
    for (auto& entry : registry())
        if (entry->set == set) return entry.get();
    return nullptr;
}

void* lookUp(const Entry& entry, const char* name) {
    for (void* handle : entry.handles)
        if (void* address = dlsym(handle, name)) return address;
    return nullptr;
}

// Opens the libraries and fills every slot at once: a function first called
// later (on the sound thread, say) then jumps straight to the library and
// never waits for the loader's lock, which dlsym takes while another thread
// loads a library.
void open(Entry& entry) {
    LibrarySet& set = *entry.set;
    const int flags = RTLD_LAZY | (set.global ? RTLD_GLOBAL : RTLD_LOCAL);
    for (std::size_t i = 0; i < set.sonameCount; ++i) {
        void* handle = dlopen(set.sonames[i], flags);
        if (!handle) {
            const char* reason = dlerror();
            ofLogError(logModule) << messages::cannotLoad << set.sonames[i] << ": "
                                         << (reason ? reason : "");
            return;
        }
        entry.handles.push_back(handle);
    }
    // A name the libraries lack keeps its resolver, which reports it if called.
    for (std::size_t i = 0; i < set.symbolCount; ++i)
        if (void* address = lookUp(entry, set.symbols[i])) __atomic_store_n(&set.slots[i], address, __ATOMIC_RELEASE);
    entry.loaded = true;
}

bool ensureLoaded(Entry& entry) {
    std::call_once(entry.once, [&] { open(entry); });
    return entry.loaded;
}

[[noreturn]] void fail(const LibrarySet& set) {
    ofLogFatalError(logModule) << messages::fatal << set.label;
    std::abort();
}

}  // namespace

void registerSet(LibrarySet& set) {
    auto entry = std::make_unique<Entry>();
    entry->set = &set;
    registry().push_back(std::move(entry));
}

}  // namespace velmar_deferred

extern "C" void* velmar_deferred_resolve(velmar_deferred::LibrarySet* set, std::size_t index) {
    using namespace velmar_deferred;
    Entry* entry = find(set);
    if (!entry || !ensureLoaded(*entry)) fail(*set);
    const char* name = set->symbols[index];
    void* address = lookUp(*entry, name);
    if (!address) {
        ofLogError(logModule) << messages::missingSymbol << name;
        fail(*set);
    }
    __atomic_store_n(&set->slots[index], address, __ATOMIC_RELEASE);
    return address;
}
