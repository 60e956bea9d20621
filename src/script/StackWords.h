// The typed-stack statement families: literals, shuffles and arithmetic.
//
// Each family is a template over the element type whose execute works on the
// stack returned by stackOf. The concrete classes (FloatDrop, Vec3Add, ...)
// bind a family to one Interpreter stack; they also run the family's body on
// that stack directly, which saves an indirect call per statement.
#pragma once

#include <cmath>
#include <string>

#include <glm/vec3.hpp>

#include "script/Interpreter.h"
#include "script/Statement.h"

namespace Ast {

// Base of every statement that works on one typed stack.
template <class T>
class StackStatement : public Statement {
public:
    virtual Stack<T>& stackOf(Interpreter& interpreter) = 0;
};

template <class T>
class Literal : public StackStatement<T> {
public:
    explicit Literal(T value) : value(std::move(value)) {}
    int execute(Interpreter& interpreter) override {
        this->stackOf(interpreter).push(value);
        return 0;
    }
    T value;
};

// ( a -- )
template <class T>
class Drop : public StackStatement<T> {
public:
    static void apply(Stack<T>& stack) { stack.pop(); }
    int execute(Interpreter& interpreter) override { apply(this->stackOf(interpreter)); return 0; }
};

// ( a -- a a )
template <class T>
class Dup : public StackStatement<T> {
public:
    static void apply(Stack<T>& stack) { stack.push(stack.top()); }
    int execute(Interpreter& interpreter) override { apply(this->stackOf(interpreter)); return 0; }
};

// ( a b -- b a )
template <class T>
class Swap : public StackStatement<T> {
public:
    static void apply(Stack<T>& stack) {
        T b = stack.pop();
        T a = stack.pop();
        stack.push(std::move(b));
        stack.push(std::move(a));
    }
    int execute(Interpreter& interpreter) override { apply(this->stackOf(interpreter)); return 0; }
};

// ( a b -- a b a )
template <class T>
class Over : public StackStatement<T> {
public:
    static void apply(Stack<T>& stack) {
        T b = stack.pop();
        T a = stack.top();
        stack.push(std::move(b));
        stack.push(std::move(a));
    }
    int execute(Interpreter& interpreter) override { apply(this->stackOf(interpreter)); return 0; }
};

// ( a b c -- c a b )
template <class T>
class Rot : public StackStatement<T> {
public:
    static void apply(Stack<T>& stack) {
        T c = stack.pop();
        T b = stack.pop();
        T a = stack.pop();
        stack.push(std::move(c));
        stack.push(std::move(a));
        stack.push(std::move(b));
    }
    int execute(Interpreter& interpreter) override { apply(this->stackOf(interpreter)); return 0; }
};

// The two-operand pattern: b is the top, a below it; a op b replaces them.
// (a is overwritten in place: the same as popping it and pushing the result.)
#define TURBINE_AST_BINARY_FAMILY(Family, expression)                                         \
    template <class T>                                                                        \
    class Family : public StackStatement<T> {                                                 \
    public:                                                                                   \
        static void apply(Stack<T>& stack) {                                                  \
            T b = stack.pop();                                                                \
            T& a = stack.topReference();                                                      \
            a = expression;                                                                   \
        }                                                                                     \
        int execute(Interpreter& interpreter) override { apply(this->stackOf(interpreter)); return 0; } \
    };

TURBINE_AST_BINARY_FAMILY(Add, a + b)
TURBINE_AST_BINARY_FAMILY(Subtract, a - b)
TURBINE_AST_BINARY_FAMILY(Multiply, a * b)  // per component for vectors
TURBINE_AST_BINARY_FAMILY(Divide, a / b)    // per component for vectors
TURBINE_AST_BINARY_FAMILY(Modulo, static_cast<T>(std::fmod(static_cast<double>(a), static_cast<double>(b))))
#undef TURBINE_AST_BINARY_FAMILY

// A family bound to the Interpreter stack `member`.
template <class Family, class T, Stack<T> Interpreter::*member>
class OnStack final : public Family {
public:
    Stack<T>& stackOf(Interpreter& interpreter) override { return interpreter.*member; }
    int execute(Interpreter& interpreter) override {
        Family::apply(interpreter.*member);
        return 0;
    }
};

template <class T, Stack<T> Interpreter::*member>
class LiteralOn final : public Literal<T> {
public:
    using Literal<T>::Literal;
    Stack<T>& stackOf(Interpreter& interpreter) override { return interpreter.*member; }
    int execute(Interpreter& interpreter) override {
        (interpreter.*member).push(this->value);
        return 0;
    }
};

using IntLiteral = LiteralOn<int, &Interpreter::intStack>;
using FloatLiteral = LiteralOn<float, &Interpreter::floatStack>;
using Vec3Literal = LiteralOn<glm::vec3, &Interpreter::vec3Stack>;
using StringLiteral = LiteralOn<std::string, &Interpreter::stringStack>;

#define TURBINE_AST_ON(Name, Family, T, member) \
    using Name = OnStack<Family<T>, T, &Interpreter::member>;

TURBINE_AST_ON(FloatDrop, Drop, float, floatStack)
TURBINE_AST_ON(FloatDup, Dup, float, floatStack)
TURBINE_AST_ON(FloatSwap, Swap, float, floatStack)
TURBINE_AST_ON(FloatOver, Over, float, floatStack)
TURBINE_AST_ON(FloatRot, Rot, float, floatStack)
TURBINE_AST_ON(FloatAdd, Add, float, floatStack)
TURBINE_AST_ON(FloatSubtract, Subtract, float, floatStack)
TURBINE_AST_ON(FloatMultiply, Multiply, float, floatStack)
TURBINE_AST_ON(FloatDivide, Divide, float, floatStack)
TURBINE_AST_ON(FloatModulo, Modulo, float, floatStack)

TURBINE_AST_ON(Vec3Drop, Drop, glm::vec3, vec3Stack)
TURBINE_AST_ON(Vec3Dup, Dup, glm::vec3, vec3Stack)
TURBINE_AST_ON(Vec3Swap, Swap, glm::vec3, vec3Stack)
TURBINE_AST_ON(Vec3Over, Over, glm::vec3, vec3Stack)
TURBINE_AST_ON(Vec3Rot, Rot, glm::vec3, vec3Stack)
TURBINE_AST_ON(Vec3Add, Add, glm::vec3, vec3Stack)
TURBINE_AST_ON(Vec3Subtract, Subtract, glm::vec3, vec3Stack)
TURBINE_AST_ON(Vec3Multiply, Multiply, glm::vec3, vec3Stack)
TURBINE_AST_ON(Vec3Divide, Divide, glm::vec3, vec3Stack)

TURBINE_AST_ON(StringDrop, Drop, std::string, stringStack)
TURBINE_AST_ON(StringDup, Dup, std::string, stringStack)
TURBINE_AST_ON(StringSwap, Swap, std::string, stringStack)
TURBINE_AST_ON(StringOver, Over, std::string, stringStack)
TURBINE_AST_ON(StringRot, Rot, std::string, stringStack)
TURBINE_AST_ON(StringAdd, Add, std::string, stringStack)

TURBINE_AST_ON(GroupDrop, Drop, Group*, groupStack)
TURBINE_AST_ON(GroupDup, Dup, Group*, groupStack)
TURBINE_AST_ON(GroupSwap, Swap, Group*, groupStack)
TURBINE_AST_ON(GroupOver, Over, Group*, groupStack)
TURBINE_AST_ON(GroupRot, Rot, Group*, groupStack)

TURBINE_AST_ON(ColliderDrop, Drop, Physics::Collider*, colliderStack)
TURBINE_AST_ON(ColliderDup, Dup, Physics::Collider*, colliderStack)
TURBINE_AST_ON(ColliderSwap, Swap, Physics::Collider*, colliderStack)
TURBINE_AST_ON(ColliderOver, Over, Physics::Collider*, colliderStack)
TURBINE_AST_ON(ColliderRot, Rot, Physics::Collider*, colliderStack)  // no word compiles to it
#undef TURBINE_AST_ON

}  // namespace Ast
