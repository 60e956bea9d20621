// RunCode: building a list's ops, joining statements and copying short bodies.
#include "script/RunCode.h"

#include <typeinfo>

#include "script/ControlWords.h"
#include "script/CoreWords.h"
#include "script/HotStatements.h"
#include "script/StackWords.h"
#include "script/StatementList.h"

namespace {

// The offset of a statement that jumps (the Branch family), or false.
bool jumpOffset(const Ast::Statement* statement, int& offset) {
    const auto* branch = dynamic_cast<const Ast::Branch*>(statement);
    if (!branch) return false;
    offset = branch->offset;
    return true;
}

// A body copied in place of its call must do nothing that sees the call: no
// nested runs (they count the depth), no calls, no statements run virtually.
bool copyable(const StatementList& word) {
    if (word.size() > RunCode::MAX_COPIED_BODY) return false;
    for (int index = 0; index < word.size(); ++index) {
        const Ast::HotStatement hot = Ast::hotStatementOf(word.at(index));
        if (hot == Ast::HOT_NONE || hot == Ast::HOT_Call) return false;
    }
    return true;
}

RunOp::Kind kindOf(const Ast::Statement* statement) {
    switch (Ast::hotStatementOf(statement)) {
        case Ast::HOT_IntLiteral: return RunOp::INT_LITERAL;
        case Ast::HOT_FloatLiteral: return RunOp::FLOAT_LITERAL;
        case Ast::HOT_FloatDrop: return RunOp::FLOAT_DROP;
        case Ast::HOT_FloatDup: return RunOp::FLOAT_DUP;
        case Ast::HOT_FloatSwap: return RunOp::FLOAT_SWAP;
        case Ast::HOT_FloatOver: return RunOp::FLOAT_OVER;
        case Ast::HOT_FloatAdd: return RunOp::FLOAT_ADD;
        case Ast::HOT_FloatSubtract: return RunOp::FLOAT_SUBTRACT;
        case Ast::HOT_FloatMultiply: return RunOp::FLOAT_MULTIPLY;
        case Ast::HOT_FloatDivide: return RunOp::FLOAT_DIVIDE;
        case Ast::HOT_FloatFetch: return RunOp::FLOAT_FETCH;
        case Ast::HOT_FloatStore: return RunOp::FLOAT_STORE;
        case Ast::HOT_FloatEqual: return RunOp::FLOAT_EQUAL;
        case Ast::HOT_FloatGreaterThan: return RunOp::FLOAT_GREATER;
        case Ast::HOT_FloatGreaterEqual: return RunOp::FLOAT_GREATER_EQUAL;
        case Ast::HOT_FloatLowerThan: return RunOp::FLOAT_LOWER;
        case Ast::HOT_FloatLowerEqual: return RunOp::FLOAT_LOWER_EQUAL;
        case Ast::HOT_FloatSin: return RunOp::FLOAT_SIN;
        case Ast::HOT_FloatCos: return RunOp::FLOAT_COS;
        case Ast::HOT_Do: return RunOp::DO;
        case Ast::HOT_LoopI: return RunOp::LOOP_I;
        case Ast::HOT_Branch: return RunOp::BRANCH;
        case Ast::HOT_BranchZero: return RunOp::BRANCH_ZERO;
        case Ast::HOT_Loop: return RunOp::LOOP;
        case Ast::HOT_Call: return RunOp::CALL;
        default: return RunOp::VIRTUAL;
    }
}

bool isComparison(RunOp::Kind kind) { return kind >= RunOp::FLOAT_EQUAL && kind <= RunOp::FLOAT_LOWER_EQUAL; }

RunOp::Kind shifted(RunOp::Kind base, int by) { return static_cast<RunOp::Kind>(base + by); }

}  // namespace

RunCode::RunCode(const StatementList& list, const void* const* handlers, std::size_t variableBytes)
    : list(list), version(list.version()), length(list.size()), first(list.empty() ? nullptr : list.at(0)) {
    add(list, variableBytes);
    append(RunOp::END, nullptr);
    // The ops no longer move: kinds become handlers, indices pointers.
    for (std::size_t index = 0; index < ops.size(); ++index) {
        ops[index].handler = handlers[kinds[index]];
        if (targets[index] != NO_OP) ops[index].target = &ops[targets[index]];
        if (kinds[index] == RunOp::VIRTUAL) ops[index].statementOps = statementOps.data();
    }
    for (std::size_t index = 0; index < statementOpIndices.size(); ++index) {
        if (statementOpIndices[index] != NO_OP) statementOps[index] = &ops[statementOpIndices[index]];
    }
    kinds = {};
    targets = {};
    statementOpIndices = {};
}

bool RunCode::current() const {
    if (list.version() != version) return false;
    for (const auto& word : copied) {
        if (word.first->version() != word.second) return false;
    }
    return true;
}

RunOp& RunCode::append(RunOp::Kind kind, Ast::Statement* statement) {
    ops.emplace_back();
    kinds.push_back(kind);
    targets.push_back(NO_OP);
    RunOp& op = ops.back();
    op.handler = nullptr;
    op.statement = statement;
    op.target = nullptr;
    op.integer = 0;
    return op;
}

void RunCode::jumpAs(const StatementList& source, int index) {
    int offset = 0;
    jumpOffset(source.at(index), offset);
    ops.back().charge = offset < 0 ? -offset : 0;
    // Anywhere outside the list is its end.
    const long long target = static_cast<long long>(index) + offset + 1;
    jumps.emplace_back(ops.size() - 1, target < 0 || target > source.size() ? source.size() : static_cast<int>(target));
}

void RunCode::add(const StatementList& source, std::size_t variableBytes) {
    const int count = source.size();
    // A joined op starts at its first statement: none of the others may be a jump's target.
    std::vector<bool> jumpTargets(count + 1, false);
    for (int index = 0; index < count; ++index) {
        int offset = 0;
        if (!jumpOffset(source.at(index), offset)) continue;
        const long long target = static_cast<long long>(index) + offset + 1;
        if (target >= 0 && target < count) jumpTargets[target] = true;
    }
    const std::size_t firstJump = jumps.size();
    std::vector<std::size_t> opOf(count + 1, NO_OP);  // per statement that starts an op, the op
    for (int index = 0; index < count;) {
        opOf[index] = ops.size();
        const int taken = addJoined(source, index, jumpTargets, variableBytes);
        if (kinds[opOf[index]] == RunOp::ENTER) {
            const StatementList& word = *static_cast<const Ast::Call*>(source.at(index))->word;
            copied.emplace_back(&word, word.version());
            // The body's own jumps are resolved within it; ours wait below it.
            std::vector<std::pair<std::size_t, int>> ours(jumps.begin() + firstJump, jumps.end());
            jumps.resize(firstJump);
            add(word, variableBytes);
            jumps.insert(jumps.end(), ours.begin(), ours.end());
        }
        index += taken;
    }
    opOf[count] = ops.size();  // the op after the list's ops
    for (std::size_t jump = firstJump; jump < jumps.size(); ++jump) targets[jumps[jump].first] = opOf[jumps[jump].second];
    jumps.resize(firstJump);
    if (&source == &list) {
        statementOps.assign(count + 1, nullptr);
        statementOpIndices = opOf;
    }
}

int RunCode::addJoined(const StatementList& source, int index, const std::vector<bool>& jumpTargets,
                       std::size_t variableBytes) {
    const int count = source.size();
    Ast::Statement* statement = source.at(index);
    const RunOp::Kind kind = kindOf(statement);
    // The statement `ahead` places on, if it may join this one (no jump lands on it).
    const auto joinable = [&](int ahead) -> const Ast::Statement* {
        const int at = index + ahead;
        return at < count && !jumpTargets[at] ? source.at(at) : nullptr;
    };
    const auto next = [&](int ahead) {
        const Ast::Statement* other = joinable(ahead);
        return other ? kindOf(other) : RunOp::KIND_COUNT;
    };
    const auto nextIs = [&](int ahead, const std::type_info& type) {
        const Ast::Statement* other = joinable(ahead);
        return other && typeid(*other) == type;
    };
    // Variable memory only grows, so an address inside it now stays inside.
    const auto fits = [&](int address, int bytes) {
        return address >= 0 && static_cast<std::size_t>(address) + bytes <= variableBytes;
    };

    if (kind == RunOp::INT_LITERAL) {
        // variable f@, variable f!, variable v3@, variable v3!
        const int address = static_cast<Ast::IntLiteral*>(statement)->value;
        RunOp::Kind joined = RunOp::KIND_COUNT;
        if (next(1) == RunOp::FLOAT_FETCH && fits(address, 4)) joined = RunOp::VARIABLE_FLOAT_FETCH;
        if (next(1) == RunOp::FLOAT_STORE && fits(address, 4)) joined = RunOp::VARIABLE_FLOAT_STORE;
        if (nextIs(1, typeid(Ast::Vec3Fetch)) && fits(address, 12)) joined = RunOp::VARIABLE_VEC3_FETCH;
        if (nextIs(1, typeid(Ast::Vec3Store)) && fits(address, 12)) joined = RunOp::VARIABLE_VEC3_STORE;
        if (joined != RunOp::KIND_COUNT) {
            append(joined, source.at(index + 1)).integer = address;
            return 2;
        }
    }
    if (kind == RunOp::FLOAT_LITERAL) {
        const float value = static_cast<Ast::FloatLiteral*>(statement)->value;
        const RunOp::Kind after = next(1);
        if (after >= RunOp::FLOAT_ADD && after <= RunOp::FLOAT_DIVIDE) {  // literal f+ ...
            append(shifted(RunOp::ADD_LITERAL, after - RunOp::FLOAT_ADD), source.at(index + 1)).value = value;
            return 2;
        }
        if (isComparison(after) && next(2) == RunOp::BRANCH_ZERO) {  // literal f> if ...
            append(shifted(RunOp::EQUAL_LITERAL_IF, after - RunOp::FLOAT_EQUAL), source.at(index + 1)).value = value;
            jumpAs(source, index + 2);
            return 3;
        }
    }
    if (isComparison(kind) && next(1) == RunOp::BRANCH_ZERO) {  // f> if ...
        append(shifted(RunOp::EQUAL_IF, kind - RunOp::FLOAT_EQUAL), statement);
        jumpAs(source, index + 1);
        return 2;
    }
    if (kind == RunOp::FLOAT_DUP) {
        if (next(1) == RunOp::INT_LITERAL && next(2) == RunOp::FLOAT_STORE) {  // fdup variable f!
            const int address = static_cast<const Ast::IntLiteral*>(source.at(index + 1))->value;
            if (fits(address, 4)) {
                append(RunOp::DUP_STORE, statement).integer = address;
                return 3;
            }
        }
        if (next(1) == RunOp::FLOAT_MULTIPLY) {  // fdup f*
            append(RunOp::DUP_MULTIPLY, statement);
            return 2;
        }
    }

    if (kind == RunOp::CALL) {
        const StatementList& word = *static_cast<const Ast::Call*>(statement)->word;
        if (&word != &source && copyable(word)) {
            append(RunOp::ENTER, statement).charge = word.size();
            return 1;
        }
        append(RunOp::CALL, statement).word = &word;
        return 1;
    }
    RunOp& op = append(kind, statement);
    switch (kind) {
        case RunOp::INT_LITERAL: op.integer = static_cast<Ast::IntLiteral*>(statement)->value; break;
        case RunOp::FLOAT_LITERAL: op.value = static_cast<Ast::FloatLiteral*>(statement)->value; break;
        case RunOp::BRANCH:
        case RunOp::BRANCH_ZERO:
        case RunOp::LOOP: jumpAs(source, index); break;
        case RunOp::VIRTUAL:
            // A virtual statement that returns a jump finds its target through statementOps.
            op.integer = index;
            op.charge = count;
            break;
        default: break;
    }
    return 1;
}
