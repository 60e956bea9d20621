// StatementList: a compiled program or word body, an owning sequence of statements.
//
// Lists are filled by the compiler and never changed once the level runs;
// jump offsets inside them are counted in statements.
#pragma once

#include <vector>

#include "script/HotStatements.h"
#include "script/Statement.h"

class StatementList {
public:
    StatementList() : hot{Ast::HOT_END} {}
    StatementList(const StatementList&) = delete;
    StatementList& operator=(const StatementList&) = delete;
    ~StatementList();

    // Takes ownership.
    void append(Ast::Statement* statement);
    // Gives up ownership of the statement at index and removes it from the list.
    Ast::Statement* release(int index);

    int size() const { return static_cast<int>(statements.size()); }
    bool empty() const { return statements.empty(); }
    Ast::Statement* at(int index) const { return statements[index]; }
    Ast::Statement* const* data() const { return statements.data(); }
    // Per statement, its class if the runner dispatches it directly; then HOT_END.
    const Ast::HotStatement* hotData() const { return hot.data(); }

private:
    std::vector<Ast::Statement*> statements;
    std::vector<Ast::HotStatement> hot;
};
