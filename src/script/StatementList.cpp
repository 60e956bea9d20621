// StatementList: ownership of compiled statements.
#include "script/StatementList.h"

StatementList::~StatementList() {
    for (Ast::Statement* statement : statements) delete statement;
}

Ast::Statement* StatementList::release(int index) {
    Ast::Statement* statement = statements[index];
    statements.erase(statements.begin() + index);
    return statement;
}
