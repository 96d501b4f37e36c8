/*
 * Each ofEvent keeps its listeners in a shared State, sorted by priority, and every add, remove
 * and notify goes through that state's mutex. A notification copies the list under the lock and
 * then calls the copy without it, so listeners may change the event while it runs. Each entry has
 * an alive flag, cleared when the entry is erased, and that flag keeps a removed listener from
 * running from a stale copy. Member listeners are found again by a key made from the object and
 * the method. Anonymous ones have no key and are owned by an ofEventListener, which reaches the
 * state through a weak pointer and removes its entry by id.
 */
#pragma once
// Synchronous events with prioritised listeners.
//
// Listeners run by priority (lower first), then in registration order. Adding
// a listener that is already registered (same object and method) replaces it.
// A listener returning bool that answers true stops the notification, which
// then reports the event as handled. Listeners may be added or removed while a
// notification runs: a removed listener is not called again, an added one is
// called from the next notification on. Notification runs on the calling thread.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

enum ofEventOrder {
    OF_EVENT_ORDER_BEFORE_APP = 0,
    OF_EVENT_ORDER_APP = 100,
    OF_EVENT_ORDER_AFTER_APP = 200,
};

class ofEventListener;

namespace of_detail {
struct ListenerBase {
    virtual ~ListenerBase() = default;
    virtual void remove(uint64_t id) = 0;
};

// Identity of a listener: the object and the bytes of its member pointer.
template <class Method>
std::string methodKey(const void* object, Method method) {
    // The key is the raw bytes of both pointers, so only the same object with the same method
    // compares equal; another object's method, or another method of the same object, gives a
    // different key. Keys are never empty, which sets them apart from anonymous listeners.
    std::string key(sizeof(object) + sizeof(method), '\0');
    std::memcpy(&key[0], &object, sizeof(object));
    std::memcpy(&key[sizeof(object)], &method, sizeof(method));
    return key;
}
}  // namespace of_detail

template <class T>
class ofEvent {
public:
    using Function = std::function<bool(const void* sender, T& args)>;

    ofEvent() : state(std::make_shared<State>()) {}
    ofEvent(const ofEvent&) : ofEvent() {}  // a copied event starts without listeners
    // Assignment changes nothing: this event keeps its own listeners and does not take over the
    // source's.
    ofEvent& operator=(const ofEvent&) { return *this; }

    template <class Obj>
    void add(Obj* object, void (Obj::*method)(T&), int priority = OF_EVENT_ORDER_AFTER_APP) {
        // Each overload wraps the method in a Function; the wrappers of methods returning void
        // answer false, so those methods never stop the notification.
        addKeyed(of_detail::methodKey(object, method), priority,
                 [object, method](const void*, T& a) { (object->*method)(a); return false; });
    }
    template <class Obj>
    void add(Obj* object, bool (Obj::*method)(T&), int priority = OF_EVENT_ORDER_AFTER_APP) {
        addKeyed(of_detail::methodKey(object, method), priority,
                 [object, method](const void*, T& a) { return (object->*method)(a); });
    }
    template <class Obj>
    void add(Obj* object, void (Obj::*method)(const void*, T&), int priority = OF_EVENT_ORDER_AFTER_APP) {
        addKeyed(of_detail::methodKey(object, method), priority,
                 [object, method](const void* s, T& a) { (object->*method)(s, a); return false; });
    }
    template <class Obj>
    void add(Obj* object, bool (Obj::*method)(const void*, T&), int priority = OF_EVENT_ORDER_AFTER_APP) {
        addKeyed(of_detail::methodKey(object, method), priority,
                 [object, method](const void* s, T& a) { return (object->*method)(s, a); });
    }

    template <class Obj, class Method>
    void remove(Obj* object, Method method, int /*priority*/ = OF_EVENT_ORDER_AFTER_APP) {
        // The priority is ignored: the listener is found by its key alone, whatever priority it
        // was added with.
        removeKey(of_detail::methodKey(object, method));
    }

    // Anonymous listener kept while the returned handle lives.
    ofEventListener newListener(std::function<void(T&)> fn, int priority = OF_EVENT_ORDER_AFTER_APP);
    ofEventListener newListener(std::function<bool(T&)> fn, int priority = OF_EVENT_ORDER_AFTER_APP);

    // Returns true when a listener answered true (the event was handled).
    bool notify(const void* sender, T& args) {
        // Copying the shared pointers keeps every entry alive for the loop even if it is erased
        // meanwhile. The mutex is not held while listeners run, so a listener may add or remove
        // listeners on this event without deadlock.
        std::vector<std::shared_ptr<Entry>> snapshot;
        {
            std::lock_guard<std::mutex> lock(state->mutex);
            snapshot = state->entries;
        }
        for (auto& entry : snapshot) {
            // An entry erased after the copy was taken has alive false and is skipped. One that is
            // erased while its own function runs still finishes that call.
            if (!entry->alive.load()) continue;
            // The first listener that answers true ends the loop: the listeners after it in the
            // order are not called.
            if (entry->function(sender, args)) return true;
        }
        return false;
    }
    bool notify(T& args) { return notify(nullptr, args); }

    size_t size() const {
        std::lock_guard<std::mutex> lock(state->mutex);
        // Counts every registration, member and anonymous alike.
        return state->entries.size();
    }
    void clear() {
        std::lock_guard<std::mutex> lock(state->mutex);
        // Entries may still sit in a running notification's copy; clearing alive keeps them from
        // being called there.
        for (auto& e : state->entries) e->alive = false;
        state->entries.clear();
    }

private:
    struct Entry {
        std::string key;
        int priority = 0;
        uint64_t id = 0;
        Function function;
        std::atomic<bool> alive{true};
    };
    struct State : of_detail::ListenerBase {
        mutable std::mutex mutex;
        std::vector<std::shared_ptr<Entry>> entries;
        // Ids start at 1, so the 0 held by an empty or moved-from ofEventListener never matches an
        // entry.
        uint64_t nextId = 1;

        // Called by ofEventListener with the id that insert returned; an id no longer present
        // erases nothing.
        void remove(uint64_t id) override {
            std::lock_guard<std::mutex> lock(mutex);
            eraseIf([id](const Entry& e) { return e.id == id; });
        }
        template <class Pred>
        void eraseIf(Pred pred) {
            for (auto it = entries.begin(); it != entries.end();) {
                if (pred(**it)) {
                    (*it)->alive = false;
                    it = entries.erase(it);
                } else {
                    ++it;
                }
            }
        }
        uint64_t insert(std::string key, int priority, Function fn) {
            // A keyed listener added again replaces its earlier entry and is inserted anew, so it
            // moves to the end of its priority's listeners. The empty key of anonymous listeners
            // never replaces anything.
            if (!key.empty()) eraseIf([&key](const Entry& e) { return e.key == key; });
            auto entry = std::make_shared<Entry>();
            entry->key = std::move(key);
            entry->priority = priority;
            entry->id = nextId++;
            entry->function = std::move(fn);
            // After every listener of the same or lower priority: registration order within a priority.
            auto pos = std::upper_bound(entries.begin(), entries.end(), priority,
                                        [](int p, const std::shared_ptr<Entry>& e) { return p < e->priority; });
            // For priorities 0, 100, 100, 200, inserting 100 stops at the 200 entry, so the new
            // entry lands fourth, after both 100s.
            entries.insert(pos, entry);
            return entry->id;
        }
    };

    void addKeyed(std::string key, int priority, Function fn) {
        std::lock_guard<std::mutex> lock(state->mutex);
        state->insert(std::move(key), priority, std::move(fn));
    }
    void removeKey(const std::string& key) {
        std::lock_guard<std::mutex> lock(state->mutex);
        state->eraseIf([&key](const Entry& e) { return e.key == key; });
    }
    uint64_t addAnonymous(int priority, Function fn) {
        std::lock_guard<std::mutex> lock(state->mutex);
        return state->insert(std::string(), priority, std::move(fn));
    }

    // Held by a shared pointer so that ofEventListener handles can watch it weakly: once the event
    // is destroyed, their unsubscribe finds nothing and does nothing.
    std::shared_ptr<State> state;
    friend class ofEventListener;
};

// Owns one anonymous registration; unregisters on destruction or reset.
class ofEventListener {
public:
    ofEventListener() = default;
    // The weak pointer lets a handle outlive its event; listenerId is the id that insert returned
    // for the registration.
    ofEventListener(std::weak_ptr<of_detail::ListenerBase> e, uint64_t listenerId) : event(std::move(e)), id(listenerId) {}
    ofEventListener(const ofEventListener&) = delete;
    ofEventListener& operator=(const ofEventListener&) = delete;
    // The moved-from handle is left with id 0 and an empty event pointer, so its destructor
    // removes nothing.
    ofEventListener(ofEventListener&& o) noexcept : event(std::move(o.event)), id(o.id) { o.id = 0; }
    ofEventListener& operator=(ofEventListener&& o) noexcept {
        if (this != &o) {
            // The registration this handle held is dropped before it takes over the other one.
            unsubscribe();
            event = std::move(o.event);
            id = o.id;
            o.id = 0;
        }
        return *this;
    }
    ~ofEventListener() { unsubscribe(); }
    void unsubscribe() {
        // Removes the entry under the event's mutex. If a notification is running, its alive flag
        // makes that notification skip the entry for the rest of its loop.
        if (auto e = event.lock()) e->remove(id);
        event.reset();
        id = 0;
    }

private:
    std::weak_ptr<of_detail::ListenerBase> event;
    uint64_t id = 0;
};

template <class T>
ofEventListener ofEvent<T>::newListener(std::function<void(T&)> fn, int priority) {
    // The function is copied into the wrapper, which always answers false, so a void listener
    // never stops the notification.
    uint64_t id = addAnonymous(priority, [fn](const void*, T& a) { fn(a); return false; });
    // state converts to a weak pointer to its ListenerBase. A returned handle that is discarded
    // unregisters the listener at once.
    return ofEventListener(state, id);
}

template <class T>
ofEventListener ofEvent<T>::newListener(std::function<bool(T&)> fn, int priority) {
    uint64_t id = addAnonymous(priority, [fn](const void*, T& a) { return fn(a); });
    return ofEventListener(state, id);
}

template <class T, class Obj, class Method>
void ofAddListener(ofEvent<T>& event, Obj* object, Method method, int priority = OF_EVENT_ORDER_AFTER_APP) {
    // Picks the add overload that matches the method's signature; a method of any other signature
    // does not compile.
    event.add(object, method, priority);
}

template <class T, class Obj, class Method>
void ofRemoveListener(ofEvent<T>& event, Obj* object, Method method, int priority = OF_EVENT_ORDER_AFTER_APP) {
    event.remove(object, method, priority);
}

template <class T, class Sender>
bool ofNotifyEvent(ofEvent<T>& event, T& args, Sender* sender) {
    // The sender reaches only listeners that take (const void*, T&); the other forms ignore it.
    return event.notify(static_cast<const void*>(sender), args);
}

template <class T>
bool ofNotifyEvent(ofEvent<T>& event, T& args) {
    return event.notify(nullptr, args);
}
