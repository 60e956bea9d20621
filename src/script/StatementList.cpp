// StatementList: ownership of compiled statements.
#include "script/StatementList.h"

StatementList::~StatementList() {
    for (Ast::Statement* statement : statements) delete statement;
}

void StatementList::append(Ast::Statement* statement) {
    statements.push_back(statement);
    hot.back() = Ast::hotStatementOf(statement);
    hot.push_back(Ast::HOT_END);
}

Ast::Statement* StatementList::release(int index) {
    Ast::Statement* statement = statements[index];
    statements.erase(statements.begin() + index);
    hot.erase(hot.begin() + index);
    return statement;
}
