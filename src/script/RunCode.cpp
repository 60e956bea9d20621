// RunCode: building a list's ops, joining statements and copying short bodies.
#include "script/RunCode.h"

#include <typeinfo>

#include "script/ControlWords.h"
#include "script/CoreWords.h"
#include "script/StackWords.h"
#include "script/StatementList.h"

namespace {

// The offset of a statement that jumps (the Branch family), or false. Only a
// statement run virtually may be a Branch the runner does not know.
bool jumpOffset(const Ast::Statement* statement, RunOp::Kind kind, int& offset) {
    const bool known = kind == RunOp::BRANCH || kind == RunOp::BRANCH_ZERO || kind == RunOp::LOOP;
    const auto* branch = known ? static_cast<const Ast::Branch*>(statement)
                               : kind == RunOp::VIRTUAL ? dynamic_cast<const Ast::Branch*>(statement) : nullptr;
    if (!branch) return false;
    offset = branch->offset;
    return true;
}

// The op that runs a statement of exactly this class alone; VIRTUAL for every other class.
RunOp::Kind kindOf(const Ast::Statement* statement) {
    const std::type_info& type = typeid(*statement);
#define TURBINE_KIND_OF(Class, Kind) \
    if (type == typeid(Ast::Class)) return RunOp::Kind;
    TURBINE_KIND_OF(IntLiteral, INT_LITERAL)
    TURBINE_KIND_OF(FloatLiteral, FLOAT_LITERAL)
    TURBINE_KIND_OF(FloatDrop, FLOAT_DROP)
    TURBINE_KIND_OF(FloatDup, FLOAT_DUP)
    TURBINE_KIND_OF(FloatSwap, FLOAT_SWAP)
    TURBINE_KIND_OF(FloatOver, FLOAT_OVER)
    TURBINE_KIND_OF(FloatAdd, FLOAT_ADD)
    TURBINE_KIND_OF(FloatSubtract, FLOAT_SUBTRACT)
    TURBINE_KIND_OF(FloatMultiply, FLOAT_MULTIPLY)
    TURBINE_KIND_OF(FloatDivide, FLOAT_DIVIDE)
    TURBINE_KIND_OF(FloatFetch, FLOAT_FETCH)
    TURBINE_KIND_OF(FloatStore, FLOAT_STORE)
    TURBINE_KIND_OF(FloatEqual, FLOAT_EQUAL)
    TURBINE_KIND_OF(FloatGreaterThan, FLOAT_GREATER)
    TURBINE_KIND_OF(FloatGreaterEqual, FLOAT_GREATER_EQUAL)
    TURBINE_KIND_OF(FloatLowerThan, FLOAT_LOWER)
    TURBINE_KIND_OF(FloatLowerEqual, FLOAT_LOWER_EQUAL)
    TURBINE_KIND_OF(FloatSin, FLOAT_SIN)
    TURBINE_KIND_OF(FloatCos, FLOAT_COS)
    TURBINE_KIND_OF(Do, DO)
    TURBINE_KIND_OF(LoopI, LOOP_I)
    TURBINE_KIND_OF(Branch, BRANCH)
    TURBINE_KIND_OF(BranchZero, BRANCH_ZERO)
    TURBINE_KIND_OF(Loop, LOOP)
    TURBINE_KIND_OF(Call, CALL)
#undef TURBINE_KIND_OF
    return RunOp::VIRTUAL;
}

// A body copied in place of its call must do nothing that sees the call: no
// nested runs (they count the depth), no calls, no statements run virtually.
bool copyable(const StatementList& word) {
    if (word.size() > RunCode::MAX_COPIED_BODY) return false;
    for (int index = 0; index < word.size(); ++index) {
        const RunOp::Kind kind = kindOf(word.at(index));
        if (kind == RunOp::VIRTUAL || kind == RunOp::CALL) return false;
    }
    return true;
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
        ops[index].handler = handlers[opKinds[index]];
        if (targets[index] != NO_OP) ops[index].target = &ops[targets[index]];
        if (opKinds[index] == RunOp::VIRTUAL) ops[index].statementOps = statementOps.data();
    }
    for (std::size_t index = 0; index < statementOpIndices.size(); ++index) {
        if (statementOpIndices[index] != NO_OP) statementOps[index] = &ops[statementOpIndices[index]];
    }
    opKinds = {};
    targets = {};
    statementOpIndices = {};
}

bool RunCode::copiedCurrent() const {
    for (const auto& word : copied) {
        if (word.first->version() != word.second) return false;
    }
    return true;
}

RunOp& RunCode::append(RunOp::Kind kind, Ast::Statement* statement) {
    ops.emplace_back();
    opKinds.push_back(kind);
    targets.push_back(NO_OP);
    RunOp& op = ops.back();
    op.handler = nullptr;
    op.statement = statement;
    op.target = nullptr;
    op.integer = 0;
    return op;
}

void RunCode::jumpAs(const StatementList& source, int index) {
    const int offset = static_cast<const Ast::Branch*>(source.at(index))->offset;
    ops.back().charge = offset < 0 ? -offset : 0;
    // Anywhere outside the list is its end.
    const long long target = static_cast<long long>(index) + offset + 1;
    jumps.emplace_back(ops.size() - 1, target < 0 || target > source.size() ? source.size() : static_cast<int>(target));
}

void RunCode::add(const StatementList& source, std::size_t variableBytes) {
    const int count = source.size();
    // A joined op starts at its first statement: none of the others may be a jump's target.
    std::vector<RunOp::Kind> statementKinds(count);
    for (int index = 0; index < count; ++index) statementKinds[index] = kindOf(source.at(index));
    std::vector<bool> jumpTargets(count + 1, false);
    for (int index = 0; index < count; ++index) {
        int offset = 0;
        if (!jumpOffset(source.at(index), statementKinds[index], offset)) continue;
        const long long target = static_cast<long long>(index) + offset + 1;
        if (target >= 0 && target < count) jumpTargets[target] = true;
    }
    const std::size_t firstJump = jumps.size();
    std::vector<std::size_t> opOf(count + 1, NO_OP);  // per statement that starts an op, the op
    for (int index = 0; index < count;) {
        opOf[index] = ops.size();
        const int taken = addJoined(source, statementKinds, index, jumpTargets, variableBytes);
        if (opKinds[opOf[index]] == RunOp::ENTER) {
            const StatementList& word = *static_cast<const Ast::Call*>(source.at(index))->word;
            copied.emplace_back(&word, word.version());
            add(word, variableBytes);  // resolves the body's own jumps, leaving ours pending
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

int RunCode::addJoined(const StatementList& source, const std::vector<RunOp::Kind>& kinds, int index,
                       const std::vector<bool>& jumpTargets, std::size_t variableBytes) {
    const int count = source.size();
    Ast::Statement* statement = source.at(index);
    const RunOp::Kind kind = kinds[index];
    // The statement `ahead` places on, if it may join this one (no jump lands on it).
    const auto joinable = [&](int ahead) -> const Ast::Statement* {
        const int at = index + ahead;
        return at < count && !jumpTargets[at] ? source.at(at) : nullptr;
    };
    const auto next = [&](int ahead) { return joinable(ahead) ? kinds[index + ahead] : RunOp::KIND_COUNT; };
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
