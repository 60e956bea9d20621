// Ast::Stack: the typed value stacks of the level language.
//
// A stack is a std::stack over a std::deque whose pop and top report an empty
// stack by throwing Ast::StackUnderflowException, which names the element type.
// The runner turns that into an Ast::Exception naming the failing statement.
#pragma once

#include <deque>
#include <stack>
#include <string>
#include <type_traits>

#include <glm/vec3.hpp>

class Transform;
class Group;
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

// Final, so that calls through a Stack reference bind statically on the hot path.
template <class T>
class Stack final : public std::stack<T, std::deque<T>> {
public:
    virtual ~Stack() = default;

    // Removes the top element and returns it.
    virtual T pop() {
        if (this->c.empty()) underflow();
        T value = std::move(this->c.back());
        this->c.pop_back();
        return value;
    }

    // A copy of the top element; the stack is unchanged.
    virtual T top() {
        if (this->c.empty()) underflow();
        return this->c.back();
    }

    // The top element itself, for statements that replace it in place.
    T& topReference() {
        if (this->c.empty()) underflow();
        return this->c.back();
    }

    // The standard push, except that plain values go through the copying
    // push_back, which inlines to a pointer bump (the moving one does not).
    void push(const T& value) { this->c.push_back(value); }
    void push(T&& value) {
        if constexpr (std::is_trivially_copyable_v<T>) {
            this->c.push_back(static_cast<const T&>(value));
        } else {
            this->c.push_back(std::move(value));
        }
    }

    // The elements from the bottom to the top, for diagnostics and tests.
    const std::deque<T>& items() const { return this->c; }

    void clear() { this->c.clear(); }

private:
    [[noreturn]] static void underflow() { throw StackUnderflowException(StackTypeName<T>::text); }
};

}  // namespace Ast
