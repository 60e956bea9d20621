// Ast::Stack: the typed value stacks of the level language.
//
// A stack is one growable buffer with its elements side by side; pop and top
// report an empty stack by throwing Ast::StackUnderflowException, which names
// the element type. The runner turns that into an Ast::Exception naming the
// failing statement. The runner also works on the float and int stacks'
// buffers directly (see Interpreter::run), which is why they are open to it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

class Transform;
class Group;
class Interpreter;
namespace Physics { class Collider; }

namespace Ast {

// Thrown by Stack::pop and Stack::top on an empty stack. Deliberately not a
// std::exception: only the runner catches it.
class StackUnderflowException {
public:
    explicit StackUnderflowException(std::string typeName) : typeName(std::move(typeName)) {}
    std::string typeName;
};

// The element type names reported on underflow; fixed texts, part of the log contract.
template <class T> struct StackTypeName;
template <> struct StackTypeName<std::string> { static constexpr const char* text = "string"; };
template <> struct StackTypeName<float> { static constexpr const char* text = "float"; };
template <> struct StackTypeName<int> { static constexpr const char* text = "int"; };
template <> struct StackTypeName<glm::vec3> { static constexpr const char* text = "struct glm::detail::tvec3<float>"; };
template <> struct StackTypeName<Transform*> { static constexpr const char* text = "class Transform *"; };
template <> struct StackTypeName<Group*> { static constexpr const char* text = "class Group *"; };
template <> struct StackTypeName<Physics::Collider*> { static constexpr const char* text = "class Physics::Collider *"; };

// The elements of a stack from the bottom to the top, valid until the stack
// changes. Compares equal to any sequence of the same elements.
template <class T>
class StackItems {
public:
    using value_type = T;
    using iterator = const T*;
    using const_iterator = const T*;

    StackItems(const T* first, const T* last) : first(first), last(last) {}
    const T* begin() const { return first; }
    const T* end() const { return last; }
    std::size_t size() const { return static_cast<std::size_t>(last - first); }
    bool empty() const { return first == last; }
    const T& front() const { return *first; }
    const T& back() const { return last[-1]; }
    const T& operator[](std::size_t index) const { return first[index]; }

    template <class Sequence>
    bool operator==(const Sequence& other) const {
        return std::equal(first, last, other.begin(), other.end());
    }
    // A copy, for code that keeps the elements.
    operator std::deque<T>() const { return std::deque<T>(first, last); }

private:
    const T* first;
    const T* last;
};

template <class T>
class Stack final {
public:
    Stack() : buffer(INITIAL_CAPACITY + 1) { point(0); }
    Stack(const Stack&) = delete;
    Stack& operator=(const Stack&) = delete;
    // Moving keeps the buffer, so its pointers stay good.
    Stack(Stack&& other) noexcept : Stack() { swap(other); }
    Stack& operator=(Stack&& other) noexcept {
        swap(other);
        return *this;
    }

    // Removes the top element and returns it.
    T pop() {
        if (last == first) underflow();
        --last;
        return std::move(*last);
    }

    // A copy of the top element; the stack is unchanged.
    T top() const {
        if (last == first) underflow();
        return last[-1];
    }

    // The top element itself, for statements that replace it in place.
    T& topReference() {
        if (last == first) underflow();
        return last[-1];
    }

    void push(const T& value) {
        if (last == limit) {
            T copy(value);  // value may live in the buffer that grows
            grow();
            *last++ = std::move(copy);
            return;
        }
        *last++ = value;
    }
    void push(T&& value) {
        if (last == limit) grow();
        *last++ = std::move(value);
    }

    bool empty() const { return last == first; }
    std::size_t size() const { return static_cast<std::size_t>(last - first); }
    StackItems<T> items() const { return StackItems<T>(first, last); }
    void clear() { last = first; }

private:
    friend class ::Interpreter;  // the runner keeps the float and int stacks' tops in locals

    static constexpr std::size_t INITIAL_CAPACITY = 64;

    void swap(Stack& other) noexcept {
        buffer.swap(other.buffer);
        std::swap(first, other.first);
        std::swap(last, other.last);
        std::swap(limit, other.limit);
    }
    // Doubles the buffer; the elements keep their order and values.
    void grow() {
        const std::size_t count = size();
        buffer.resize(2 * buffer.size());
        point(count);
    }
    void point(std::size_t count) {
        first = buffer.data() + 1;
        last = first + count;
        limit = buffer.data() + buffer.size();
    }
    [[noreturn]] static void underflow() { throw StackUnderflowException(StackTypeName<T>::text); }

    // buffer[0] is never an element: the runner may read and write the slot
    // below the bottom, which saves it a test on every pop and push.
    std::vector<T> buffer;
    T* first;  // the bottom element
    T* last;   // one past the top element
    T* limit;  // one past the buffer
};

}  // namespace Ast
