// Classification of statements for the runner's direct dispatch.
#include "script/HotStatements.h"

#include <typeinfo>

#include "script/ControlWords.h"
#include "script/CoreWords.h"
#include "script/StackWords.h"

namespace Ast {

HotStatement hotStatementOf(const Statement* statement) {
    // The dynamic type must match exactly: a BranchZero is not taken for its base Branch, whose
    // execute would jump without popping the flag.
    const std::type_info& type = typeid(*statement);
#define TURBINE_HOT_MATCH(Class) \
    if (type == typeid(Class)) return HOT_##Class;
    // Expands to one test per listed class.
    TURBINE_HOT_STATEMENTS(TURBINE_HOT_MATCH)
#undef TURBINE_HOT_MATCH
    if (type == typeid(Call)) return HOT_Call;
    return HOT_NONE;
}

}  // namespace Ast
