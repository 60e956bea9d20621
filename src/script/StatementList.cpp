// StatementList: ownership of compiled statements and of the code built from them.
#include "script/StatementList.h"

StatementList::~StatementList() {
    for (Ast::Statement* statement : statements) delete statement;
}

void StatementList::append(Ast::Statement* statement) {
    statements.push_back(statement);
    ++changes;
}

Ast::Statement* StatementList::release(int index) {
    Ast::Statement* statement = statements[index];
    statements.erase(statements.begin() + index);
    ++changes;
    return statement;
}

const RunCode& StatementList::buildRunCode(const void* const* handlers, std::size_t variableBytes) const {
    code.reset();  // a word copied into the old code may be gone by now
    code = std::make_unique<RunCode>(*this, handlers, variableBytes);
    return *code;
}
