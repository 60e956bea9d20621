// Core statements beyond the stack families: comparisons, variable memory,
// conversions between the stacks, sine and cosine, and the logging words.
#pragma once

#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include "script/StackWords.h"

namespace Ast {

// Reports an access outside the variable memory.
[[gnu::cold]] void reportAddressOutOfRange(Interpreter& interpreter, int address, const char* word);

// Whether [address, address + bytes) lies inside the variable memory; reports it when not.
inline bool inVariableMemory(Interpreter& interpreter, int address, int bytes, const char* word) {
    if (address >= 0 && static_cast<std::size_t>(address) + bytes <= interpreter.variableMemory.size()) return true;
    reportAddressOutOfRange(interpreter, address, word);
    return false;
}

// The comparisons: b = pop, a = pop of the float stack; -1 on the int stack
// when compare(a, b) holds, else 0.
template <class Compare>
class FloatComparison final : public Statement {
public:
    int execute(Interpreter& interpreter) override {
        const float b = interpreter.floatStack.pop();
        const float a = interpreter.floatStack.pop();
        interpreter.intStack.push(Compare()(a, b) ? -1 : 0);
        return 0;
    }
};

// |a - b| < 0.001, the difference taken in float, its absolute value in double.
struct NearlyEqual {
    bool operator()(float a, float b) const {
        const float difference = a - b;
        return static_cast<float>(std::fabs(static_cast<double>(difference))) < 0.001f;
    }
};

using FloatEqual = FloatComparison<NearlyEqual>;  // f=
// Exact comparisons (anything with not-a-number is false).
using FloatGreaterThan = FloatComparison<std::greater<float>>;
using FloatGreaterEqual = FloatComparison<std::greater_equal<float>>;
using FloatLowerThan = FloatComparison<std::less<float>>;
using FloatLowerEqual = FloatComparison<std::less_equal<float>>;

// ( f: a -- ; i: -- flag ), a compared with `constant` like FloatEqual.
class FloatEqualConstant final : public Statement {
public:
    explicit FloatEqualConstant(int constant) : constant(constant) {}
    int execute(Interpreter& interpreter) override;
    int constant;
};

// ( f: a -- function(a) ), computed in double and rounded to float.
template <double (*function)(double)>
class FloatFunction final : public Statement {
public:
    int execute(Interpreter& interpreter) override {
        float& a = interpreter.floatStack.topReference();
        a = static_cast<float>(function(static_cast<double>(a)));
        return 0;
    }
};

inline double sine(double radians) { return std::sin(radians); }
inline double cosine(double radians) { return std::cos(radians); }
using FloatSin = FloatFunction<sine>;
using FloatCos = FloatFunction<cosine>;

// Variable memory; the address comes from the int stack. An address outside
// the memory is reported and the access skipped (a fetch then pushes zero).
class FloatStore final : public Statement {
public:
    int execute(Interpreter& interpreter) override {
        const int address = interpreter.intStack.pop();
        const float value = interpreter.floatStack.pop();
        if (inVariableMemory(interpreter, address, 4, "f!")) {
            std::memcpy(interpreter.variableMemory.data() + address, &value, 4);
        }
        return 0;
    }
};
class FloatFetch final : public Statement {
public:
    int execute(Interpreter& interpreter) override {
        const int address = interpreter.intStack.pop();
        float value = 0.0f;
        if (inVariableMemory(interpreter, address, 4, "f@")) {
            std::memcpy(&value, interpreter.variableMemory.data() + address, 4);
        }
        interpreter.floatStack.push(value);
        return 0;
    }
};
class Vec3Store final : public Statement { public: int execute(Interpreter& interpreter) override; };
class Vec3Fetch final : public Statement { public: int execute(Interpreter& interpreter) override; };

// Conversions.
class Vec3From3Float final : public Statement { public: int execute(Interpreter& interpreter) override; };
class Vec3To3Float final : public Statement { public: int execute(Interpreter& interpreter) override; };
class Vec3MultiplyFloat final : public Statement { public: int execute(Interpreter& interpreter) override; };
class Vec3DivideFloat final : public Statement { public: int execute(Interpreter& interpreter) override; };
class FloatToString final : public Statement { public: int execute(Interpreter& interpreter) override; };
class Vec3ToString final : public Statement { public: int execute(Interpreter& interpreter) override; };

// A debug record: the fixed caption, else the fixed message, else
// ( s: message caption -- ) from the string stack.
class LogDebug final : public Statement {
public:
    LogDebug(std::string caption, std::string message)
        : caption(std::move(caption)), message(std::move(message)) {}
    int execute(Interpreter& interpreter) override;
    std::string caption;
    std::string message;
};

// ( s: label -- ): a debug record listing the float (vec3) stack, which stays unchanged.
class LogFloatStack final : public Statement { public: int execute(Interpreter& interpreter) override; };
class LogVec3Stack final : public Statement { public: int execute(Interpreter& interpreter) override; };

// A number as a default output stream writes it: 6 significant digits, general format.
std::string formatFloat(float value);
// "x y z", each formatted as formatFloat.
std::string formatVec3(const glm::vec3& value);

}  // namespace Ast
