#pragma once
// A view's own list of listeners, notified in registration order. A listener
// that returns bool and answers true stops the rest of the list.
#include <functional>
#include <list>
#include <type_traits>
#include <utility>

namespace kui {

class Container;

// Ids count across every list of the program.
struct EventHandlerId {
    static inline int nextListenerId = 0;
};

enum EventFunctionKind {
    KIND_EMPTY = 0,
    KIND_VOID = 1,
    KIND_VOID_ARG = 2,
    KIND_VOID_SENDER = 3,
    KIND_VOID_SENDER_ARG = 4,
    KIND_BOOL = 5,
    KIND_BOOL_ARG = 6,
    KIND_BOOL_SENDER = 7,
    KIND_BOOL_SENDER_ARG = 8,
};

template <class F>
struct isNullable : std::is_pointer<F> {};
template <class S>
struct isNullable<std::function<S>> : std::true_type {};

template <class T>
class EventFunction {
public:
    using Callable = std::function<bool(Container*, T&)>;

    EventFunction(Callable callable, int id, int kind) : callable(std::move(callable)), id(id), kind(kind) {}

    // The listener's answer for the boolean kinds; false for the others and
    // for a record without a callable.
    bool call(Container* sender, T& arg) {
        if (!callable) return false;
        const bool answer = callable(sender, arg);
        return kind >= KIND_BOOL && answer;
    }
    void reset() {
        callable = nullptr;
        kind = KIND_EMPTY;
    }
    bool isBoolean() const { return kind >= KIND_BOOL; }

    Callable callable;
    int id = 0;
    int kind = KIND_EMPTY;
};

template <class T>
class EventHandler {
public:
    explicit EventHandler(Container* owner = nullptr) : owner(owner) {}
    EventHandler(const EventHandler&) = delete;
    EventHandler& operator=(const EventHandler&) = delete;
    ~EventHandler() {
        for (auto& f : functions) f.reset();
    }

    // Takes any callable of the forms void/bool (), (T&), (Container*) and
    // (Container*, T&); returns the listener's id. Where T is Container*, a
    // one-parameter listener receives the argument (for onAfterAdd, the parent).
    template <class F>
    int add(F&& listener) {
        using Fn = std::decay_t<F>;
        Fn fn(std::forward<F>(listener));
        // An empty std::function or null function pointer gives a record
        // that notification skips.
        bool present = true;
        if constexpr (isNullable<Fn>::value) present = static_cast<bool>(fn);
        if constexpr (std::is_invocable_v<Fn&, Container*, T&>) {
            return store<std::invoke_result_t<Fn&, Container*, T&>>(
                [fn](Container* s, T& a) mutable { return answer(fn, s, a); }, KIND_VOID_SENDER_ARG, present);
        } else if constexpr (std::is_invocable_v<Fn&, T&>) {
            return store<std::invoke_result_t<Fn&, T&>>(
                [fn](Container*, T& a) mutable { return answer(fn, a); }, KIND_VOID_ARG, present);
        } else if constexpr (std::is_invocable_v<Fn&, Container*>) {
            return store<std::invoke_result_t<Fn&, Container*>>(
                [fn](Container* s, T&) mutable { return answer(fn, s); }, KIND_VOID_SENDER, present);
        } else {
            static_assert(std::is_invocable_v<Fn&>, "listener must take (), (T&), (Container*) or (Container*, T&)");
            return store<std::invoke_result_t<Fn&>>([fn](Container*, T&) mutable { return answer(fn); },
                                                    KIND_VOID, present);
        }
    }

    // True when a boolean listener stopped the list.
    bool notify(T& arg) {
        for (auto& f : functions) {
            if (f.call(owner, arg)) return true;
        }
        return false;
    }
    bool notify(T&& arg) { return notify(static_cast<T&>(arg)); }

    bool empty() const { return functions.empty(); }
    size_t size() const { return functions.size(); }

    std::list<EventFunction<T>> functions;
    Container* owner = nullptr;

private:
    template <class Fn, class... Args>
    static bool answer(Fn& fn, Args&&... args) {
        if constexpr (std::is_same_v<std::invoke_result_t<Fn&, Args...>, bool>) {
            return fn(std::forward<Args>(args)...);
        } else {
            fn(std::forward<Args>(args)...);
            return false;
        }
    }

    template <class Result, class Wrapper>
    int store(Wrapper&& wrapper, int voidKind, bool present) {
        const int kind = std::is_same_v<Result, bool> ? voidKind + (KIND_BOOL - KIND_VOID) : voidKind;
        const int id = EventHandlerId::nextListenerId++;
        typename EventFunction<T>::Callable callable;
        if (present) callable = std::forward<Wrapper>(wrapper);
        functions.emplace_back(std::move(callable), id, kind);
        return id;
    }
};

}  // namespace kui
