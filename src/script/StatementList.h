// StatementList: a compiled program or word body, an owning sequence of statements.
//
// Lists are filled by the compiler and never changed once the level runs;
// jump offsets inside them are counted in statements. The runner runs a list
// through its RunCode, built when the list is first run after it changed.
#pragma once

#include <memory>
#include <vector>

#include "script/RunCode.h"
#include "script/Statement.h"

class StatementList {
public:
    StatementList() = default;
    StatementList(const StatementList&) = delete;
    StatementList& operator=(const StatementList&) = delete;
    ~StatementList();

    // Takes ownership.
    void append(Ast::Statement* statement);
    // Gives up ownership of the statement at index and removes it from the list.
    Ast::Statement* release(int index);
    // A statement of the list was changed in place (a jump's offset fixed).
    void changed() { ++changes; }

    int size() const { return static_cast<int>(statements.size()); }
    bool empty() const { return statements.empty(); }
    Ast::Statement* at(int index) const { return statements[index]; }
    // Counts the changes, so that code built from the list knows when it is out of date.
    unsigned version() const { return changes; }

    // The code the runner runs, or null when none was built since the list changed.
    const RunCode* runCode() const { return code && code->current(changes) ? code.get() : nullptr; }
    // Built by the runner; handlers as RunCode takes them.
    const RunCode& buildRunCode(const void* const* handlers, std::size_t variableBytes) const;

private:
    std::vector<Ast::Statement*> statements;
    unsigned changes = 0;
    mutable std::unique_ptr<RunCode> code;
};
