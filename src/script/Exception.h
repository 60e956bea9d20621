// Ast::Exception: a level-language run aborted by a failing statement.
//
// Built by the runner from the statement whose execute let a stack underflow
// out; passes unchanged through every enclosing run up to whoever reports it.
#pragma once

#include <exception>
#include <string>

#include "script/Stack.h"
#include "script/Statement.h"

namespace Ast {

class Exception : public std::exception {
public:
    Exception(Statement* statement, const StackUnderflowException& underflow);
    // For aborts that are not underflows (a run nested too deep); `message` as given.
    Exception(Statement* statement, std::string message);
    ~Exception() override = default;

    // message + " :: " + the statement's label + " - " + its detail.
    virtual std::string description() const;
    // The statement's label + " - " + its detail, the message of the error report.
    std::string statementText() const;

    Statement* statement;  // not owned
    std::string message;
};

}  // namespace Ast
