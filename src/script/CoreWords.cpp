// Core statements: comparisons, memory, conversions, math and logging.
#include "script/CoreWords.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "log/Log.h"

namespace Ast {

void reportAddressOutOfRange(Interpreter& interpreter, int address, const char* word) {
    // Only logs and returns, so the calling statement still has to leave its stacks in order.
    Log::error("Memory address out of range",
               std::string(word) + " at address " + std::to_string(address) + ", variable memory has " +
                   std::to_string(interpreter.variableMemory.size()) + " bytes");
}

// The longest finite results, such as "-1.17549e-38", fit easily in 32 characters. 1234567 becomes
// "1.23457e+06".
std::string formatFloat(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

std::string formatVec3(const glm::vec3& value) {
    return formatFloat(value.x) + " " + formatFloat(value.y) + " " + formatFloat(value.z);
}

int FloatEqualConstant::execute(Interpreter& interpreter) {
    const float a = interpreter.floatStack.pop();
    // The tolerance applies here too: with constant 2, 2.0005 pushes -1 and 2.01 pushes 0.
    interpreter.intStack.push(NearlyEqual()(a, static_cast<float>(constant)) ? -1 : 0);
    return 0;
}

// Both operands are popped before the address is checked, so the stacks end up the same whether or
// not the store happens.
int Vec3Store::execute(Interpreter& interpreter) {
    const int address = interpreter.intStack.pop();
    const glm::vec3 value = interpreter.vec3Stack.pop();
    // Three floats of 4 bytes need 12: in a memory of 16 bytes, address 4 still fits and address 5
    // is reported.
    if (inVariableMemory(interpreter, address, 12, "v3!")) {
        const float components[3] = {value.x, value.y, value.z};
        // memcpy lets the address be any byte offset, with no alignment needed.
        std::memcpy(interpreter.variableMemory.data() + address, components, 12);
    }
    return 0;
}

int Vec3Fetch::execute(Interpreter& interpreter) {
    const int address = interpreter.intStack.pop();
    // Starts at zero so that a refused address still pushes a vector and later statements find the
    // expected stack depth.
    float components[3] = {0.0f, 0.0f, 0.0f};
    if (inVariableMemory(interpreter, address, 12, "v3@")) {
        std::memcpy(components, interpreter.variableMemory.data() + address, 12);
    }
    interpreter.vec3Stack.push(glm::vec3(components[0], components[1], components[2]));
    return 0;
}

int Vec3From3Float::execute(Interpreter& interpreter) {
    // The last value pushed is on top, so z comes off first: 1 2 3 gives the vector (1, 2, 3).
    const float z = interpreter.floatStack.pop();
    const float y = interpreter.floatStack.pop();
    const float x = interpreter.floatStack.pop();
    interpreter.vec3Stack.push(glm::vec3(x, y, z));
    return 0;
}

int Vec3To3Float::execute(Interpreter& interpreter) {
    const glm::vec3 v = interpreter.vec3Stack.pop();
    // Pushing x first leaves z on top, the order Vec3From3Float expects, so the two undo each
    // other.
    interpreter.floatStack.push(v.x);
    interpreter.floatStack.push(v.y);
    interpreter.floatStack.push(v.z);
    return 0;
}

int Vec3MultiplyFloat::execute(Interpreter& interpreter) {
    // The operands come from different stacks, so a level may push them in either order.
    const glm::vec3 v = interpreter.vec3Stack.pop();
    const float x = interpreter.floatStack.pop();
    interpreter.vec3Stack.push(v * x);
    return 0;
}

int Vec3DivideFloat::execute(Interpreter& interpreter) {
    const glm::vec3 v = interpreter.vec3Stack.pop();
    const float x = interpreter.floatStack.pop();
    interpreter.vec3Stack.push(v / x);
    return 0;
}

int FloatToString::execute(Interpreter& interpreter) {
    interpreter.stringStack.push(formatFloat(interpreter.floatStack.pop()));
    return 0;
}

int Vec3ToString::execute(Interpreter& interpreter) {
    interpreter.stringStack.push(formatVec3(interpreter.vec3Stack.pop()));
    return 0;
}

int LogDebug::execute(Interpreter& interpreter) {
    // A fixed caption wins over a fixed message, which is then not logged; the string stack is
    // read only when both are empty.
    if (!caption.empty()) {
        Log::debug(caption, "");
    } else if (!message.empty()) {
        Log::debug("", message);
    } else {
        // The caption is on top. Separate statements fix the order of the pops, which would be
        // unspecified for two pops written as call arguments.
        std::string popCaption = interpreter.stringStack.pop();
        std::string popMessage = interpreter.stringStack.pop();
        Log::debug(std::move(popCaption), std::move(popMessage));
    }
    return 0;
}

namespace {

template <class T, class Format>
void logStack(Interpreter& interpreter, const Stack<T>& stack, const char* tag, Format format) {
    const std::string label = interpreter.stringStack.pop();
    std::string message;
    for (const T& item : stack.items()) {
        if (!message.empty()) message += ", ";
        message += format(item);
    }
    Log::debug(label + tag + std::to_string(stack.items().size()) + ">", message);
}

}  // namespace

int LogFloatStack::execute(Interpreter& interpreter) {
    logStack(interpreter, interpreter.floatStack, "-f <", formatFloat);
    return 0;
}

int LogVec3Stack::execute(Interpreter& interpreter) {
    logStack(interpreter, interpreter.vec3Stack, "-v3 <", formatVec3);
    return 0;
}

}  // namespace Ast
