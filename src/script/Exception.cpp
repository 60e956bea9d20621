// Ast::Exception: texts of an aborted run.
#include "script/Exception.h"

namespace Ast {

// The underflow carries only the stack's type name; the statement is added here so the report can
// point at the level line.
Exception::Exception(Statement* statement, const StackUnderflowException& underflow)
    : statement(statement), message(underflow.typeName + " - Stack Underflow") {}

Exception::Exception(Statement* statement, std::string message)
    : statement(statement), message(std::move(message)) {}

std::string Exception::statementText() const {
    // Reads through the pointer, so the statement must still exist when the text is built.
    return statement->label + " - " + statement->detail;
}

std::string Exception::description() const {
    return message + " :: " + statementText();
}

}  // namespace Ast
