/*
 * Carries a value or an error in one return value, which callers test with ok() before they read
 * it. A failing function returns fail(error), and the resulting Failure converts implicitly to the
 * Result that function declares. Reading the side that is not held trips an assert.
 */
#pragma once
// A value or the error that stopped it. Errors a user causes travel as values
// of this type; their description() is the sentence the user sees.

#include <cassert>
#include <type_traits>
#include <utility>
#include <variant>

namespace brindmoor {

template <class E>
struct Failure {
    E error;
};

template <class E>
Failure<std::decay_t<E>> fail(E&& e) { return {std::forward<E>(e)}; }

template <class T, class E>
class [[nodiscard]] Result {
public:
    Result(const T& v) : v_(std::in_place_index<0>, v) {}
    Result(T&& v) : v_(std::in_place_index<0>, std::move(v)) {}
    template <class U>
    Result(Failure<U> f) : v_(std::in_place_index<1>, std::move(f.error)) {}

    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { assert(ok()); return std::get<0>(v_); }
    const T& value() const& { assert(ok()); return std::get<0>(v_); }
    T&& value() && { assert(ok()); return std::get<0>(std::move(v_)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    const E& error() const { assert(!ok()); return std::get<1>(v_); }

private:
    // Index 0 is the value, index 1 the error; building by index keeps them apart even when T and
    // E are the same type.
    std::variant<T, E> v_;
};

template <class E>
class [[nodiscard]] Result<void, E> {
public:
    Result() = default;
    template <class U>
    Result(Failure<U> f) : e_(std::move(f.error)), failed_(true) {}

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    const E& error() const { assert(failed_); return e_; }

private:
    // Default-built on success, so E needs a default constructor here.
    E e_{};
    bool failed_ = false;
};

}  // namespace brindmoor
