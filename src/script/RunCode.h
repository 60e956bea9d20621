// RunCode: the form in which the runner runs a StatementList.
//
// Built from the list the first time it runs after it changed, as an array of
// ops the runner jumps through: mostly one op per statement, but neighbours
// that often go together become one op (a variable with f@ or f!, a literal
// with the arithmetic or comparison after it, a comparison with the if after
// it, ...), and a call of a short word that calls nothing becomes a copy of
// the word's body (the body the call was compiled with).
//
// Nothing a level can see changes with that. Each op names the statement that
// an error inside it names (ops of a copied body name the word's own
// statements, with their files and lines), and the statement budget is
// charged at the same points by the same amounts as the statements would
// charge it: a list's length on entering it, the statements a backward jump
// goes back over, a called word's length at the call. These counts are taken
// from the statements, so joining statements into one op changes none of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

class StatementList;
namespace Ast { class Statement; }

// X(Kind) for every kind of op, in the order of RunOp::Kind and of the runner's handlers.
#define TURBINE_RUN_OPS(X)                                                                     \
    X(VIRTUAL)         /* statement->execute */                                               \
    X(CALL)            /* enters word's code; the budget pays its length */                    \
    X(ENTER)           /* a copied body starts: depth bound and budget (charge) as its call */ \
    X(INT_LITERAL)     /* integer */                                                          \
    X(FLOAT_LITERAL)   /* value */                                                            \
    X(FLOAT_DROP) X(FLOAT_DUP) X(FLOAT_SWAP) X(FLOAT_OVER)                                    \
    X(FLOAT_ADD) X(FLOAT_SUBTRACT) X(FLOAT_MULTIPLY) X(FLOAT_DIVIDE)                          \
    X(FLOAT_FETCH) X(FLOAT_STORE)                                                             \
    X(FLOAT_EQUAL) X(FLOAT_GREATER) X(FLOAT_GREATER_EQUAL) X(FLOAT_LOWER) X(FLOAT_LOWER_EQUAL) \
    X(FLOAT_SIN) X(FLOAT_COS)                                                                 \
    X(DO) X(LOOP_I)                                                                           \
    X(BRANCH) X(BRANCH_ZERO) X(LOOP) /* to target; charge: what a backward jump pays */       \
    /* Joined statements; integer: a variable's address, value: a literal. */                 \
    X(VARIABLE_FLOAT_FETCH) X(VARIABLE_FLOAT_STORE)   /* variable f@, variable f! */          \
    X(VARIABLE_VEC3_FETCH) X(VARIABLE_VEC3_STORE)     /* variable v3@, variable v3! */        \
    X(ADD_LITERAL) X(SUBTRACT_LITERAL) X(MULTIPLY_LITERAL) X(DIVIDE_LITERAL) /* literal f+ */ \
    /* comparison if, literal comparison if: jump to target unless the comparison holds */    \
    X(EQUAL_IF) X(GREATER_IF) X(GREATER_EQUAL_IF) X(LOWER_IF) X(LOWER_EQUAL_IF)                \
    X(EQUAL_LITERAL_IF) X(GREATER_LITERAL_IF) X(GREATER_EQUAL_LITERAL_IF) X(LOWER_LITERAL_IF) \
    X(LOWER_EQUAL_LITERAL_IF)                                                                 \
    X(DUP_STORE)       /* fdup variable f! */                                                 \
    X(DUP_MULTIPLY)    /* fdup f* */                                                          \
    X(END)             /* after the last op: back to the caller, or the run ends */

struct RunOp {
    // What the runner does for each op (see TURBINE_RUN_OPS).
    enum Kind : unsigned char {
#define TURBINE_RUN_OP_KIND(Kind) Kind,
        TURBINE_RUN_OPS(TURBINE_RUN_OP_KIND)
#undef TURBINE_RUN_OP_KIND
        KIND_COUNT
    };

    const void* handler;          // the runner's code for the kind
    Ast::Statement* statement;    // what an error in this op names; what VIRTUAL runs
    union {
        const RunOp* target;                  // jumps
        const StatementList* word;            // CALL
        const RunOp* const* statementOps;     // VIRTUAL: the op at each statement of its list
    };
    union {
        float value;
        int integer;  // INT_LITERAL; variable ops: the address; VIRTUAL: the statement's index
    };
    int charge = 0;   // statements the budget pays: ENTER, backward jumps; VIRTUAL: the list's length
};

class RunCode {
public:
    // Longest body copied in place of its call, in statements.
    static constexpr int MAX_COPIED_BODY = 32;

    // The code of `list`; handlers[kind] is the runner's code for each kind.
    // The variable memory's size bounds the addresses that ops may fix.
    RunCode(const StatementList& list, const void* const* handlers, std::size_t variableBytes);
    RunCode(const RunCode&) = delete;
    RunCode& operator=(const RunCode&) = delete;

    // False once the list (now at listVersion) or a word copied into it has changed since.
    bool current(unsigned listVersion) const {
        return listVersion == version && (copied.empty() || copiedCurrent());
    }

    const RunOp* start() const { return ops.data(); }
    // What entering the list pays, and the statement named when that is too much.
    std::int64_t entryCharge() const { return length; }
    Ast::Statement* firstStatement() const { return first; }

private:
    bool copiedCurrent() const;
    // Appends the ops of `source`; its jumps out of the list go to the op after them.
    void add(const StatementList& source, std::size_t variableBytes);
    // Appends the op for the statements from `index` on; returns how many it took.
    int addJoined(const StatementList& source, const std::vector<RunOp::Kind>& kinds, int index,
                  const std::vector<bool>& jumpTargets, std::size_t variableBytes);
    RunOp& append(RunOp::Kind kind, Ast::Statement* statement);
    // The op just appended jumps as the Branch-family statement at `index` of `source`.
    void jumpAs(const StatementList& source, int index);

    const StatementList& list;
    unsigned version;
    std::int64_t length;
    Ast::Statement* first;
    std::vector<std::pair<const StatementList*, unsigned>> copied;  // words copied in, at their versions
    std::vector<RunOp> ops;
    std::vector<const RunOp*> statementOps;  // per statement of the list (and its end): its op, if one starts there
    // While building: each op's kind and target op, the op of each statement of
    // the list, and the jumps (op, target statement) of the lists being added.
    static constexpr std::size_t NO_OP = SIZE_MAX;
    std::vector<RunOp::Kind> opKinds;
    std::vector<std::size_t> targets;
    std::vector<std::size_t> statementOpIndices;
    std::vector<std::pair<std::size_t, int>> jumps;
};
