// Ast::Statement: one compiled operation of the level language.
//
// The compiler turns every word into one statement; the runner calls execute
// and continues at index + returned offset + 1, so 0 means "next statement".
#pragma once

#include <string>

class Interpreter;

namespace Ast {

class Statement {
public:
    // Diagnostic texts shown in error reports.
    std::string label = "<unknown>";
    std::string detail = "<unknown>";

    virtual int execute(Interpreter& interpreter) = 0;
    virtual ~Statement() = default;
};

}  // namespace Ast
