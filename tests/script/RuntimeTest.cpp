// The runtime: underflow reports, nested runs, finishing a load and the
// bound on nested word runs.
#include <gtest/gtest.h>

#include "level/Level.h"
#include "LevelRun.h"
#include "log/Log.h"
#include "scene/Transform.h"
#include "script/Compiler.h"
#include "script/ControlWords.h"
#include "script/CoreWords.h"
#include "script/StackWords.h"

using ScriptTest::runText;
using Floats = std::vector<float>;
using Lines = std::vector<std::string>;

// Values pushed before the failure stay, and nothing after it runs. In the last case the 5 is
// taken by the first fdrop and the second one fails, so 7, 8 and 9 are all missing: the callers
// are abandoned along with the inner word. Type names are compared as exact text, including "class
// " and the space before the star.
TEST(Runtime, UnderflowIsReportedWithTheStackTypeAndStopsTheMainProgram) {
    // The message names the failing word and its line in the compiled text.
    struct Case { const char* text; Floats floats; const char* caption; const char* message; };
    const Case cases[] = {
        {"1 fdrop fdrop 2", {}, "float - Stack Underflow", "fdrop - <text>:1"},
        {"1 f+ 4", {}, "float - Stack Underflow", "f+ - <text>:1"},  // the popped 1 is lost
        {"5 sdrop 6", {5}, "string - Stack Underflow", "sdrop - <text>:1"},
        {"5 gdrop", {5}, "class Group * - Stack Underflow", "gdrop - <text>:1"},
        {"5 cdrop", {5}, "class Physics::Collider * - Stack Underflow", "cdrop - <text>:1"},
        {"5 v3drop", {5}, "struct glm::detail::tvec3<float> - Stack Underflow", "v3drop - <text>:1"},
        {"5\n\n i", {5}, "int - Stack Underflow", "i - <text>:3"},
        {": inner\n fdrop fdrop 7 ;\n : outer inner 8 ; 5 outer 9", {}, "float - Stack Underflow",
         "fdrop - <text>:2"},
    };
    for (const Case& c : cases) {
        const auto run = runText(c.text);
        EXPECT_EQ(run.floats, c.floats) << c.text;
        EXPECT_EQ(run.log, (Lines{std::string("error|") + c.caption + "|" + c.message})) << c.text;
    }
}

TEST(Runtime, ExceptionNamesTheInnermostFailingStatement) {
    Interpreter interpreter;
    Compiler compiler(interpreter);
    compiler.loadText(": inner fdrop ; : outer inner ; outer");
    // The statement gets its own label and detail here, so the description below can only come
    // from this object and not from the calls in outer or the main program.
    Ast::Statement* failing = interpreter.words.at("inner")->at(0);
    failing->label = "fdrop";
    failing->detail = "line 1";
    try {
        // run lets the exception through, whereas runReporting logs it and returns false.
        interpreter.run(*interpreter.mainProgram);
        FAIL() << "no exception";
    } catch (const Ast::Exception& exception) {
        EXPECT_EQ(exception.statement, failing);
        EXPECT_EQ(exception.message, "float - Stack Underflow");
        EXPECT_EQ(exception.description(), "float - Stack Underflow :: fdrop - line 1");
    }
    // Both counters must be unwound when an exception leaves nested runs; otherwise later runs
    // would start partway to the recursion bound.
    EXPECT_EQ(interpreter.runDepth, 0);
    EXPECT_EQ(interpreter.callFrameCount, 0);
}

TEST(Runtime, StackPopAndTopThrowOnlyWhenEmpty) {
    Ast::Stack<Transform*> stack;
    try {
        stack.top();
        FAIL() << "no exception";
    } catch (const Ast::StackUnderflowException& underflow) {
        // The type name is part of the exception, and the reported caption is built from the same
        // kind of text.
        EXPECT_EQ(underflow.typeName, "class Transform *");
    }
    Ast::Stack<std::string> strings;
    strings.push("a");
    EXPECT_EQ(strings.top(), "a");
    EXPECT_EQ(strings.pop(), "a");
    EXPECT_THROW(strings.pop(), Ast::StackUnderflowException);
}

// A branch from index 1 by -5 lands before the list and one by 7 lands past its end. Either way
// the run ends quietly, without reading outside the list, so only the 1 from the first list is
// left.
TEST(Runtime, JumpsOutsideTheListEndTheRun) {
    Interpreter interpreter;
    StatementList list;
    list.append(new Ast::FloatLiteral(1));
    list.append(new Ast::Branch(-5));
    list.append(new Ast::FloatLiteral(2));
    interpreter.run(list);
    StatementList forward;
    forward.append(new Ast::Branch(7));
    forward.append(new Ast::FloatLiteral(3));
    interpreter.run(forward);
    EXPECT_EQ(interpreter.floatStack.items(), (std::deque<float>{1}));
}

// The failure passes through every nested call but is logged once, naming the recursive call. The
// 1 stays on the stack, and 2 is never reached.
TEST(Runtime, RunawayRecursionIsReportedOnceAndAbandonsTheRun) {
    auto run = runText(": forever forever ; 1 forever 2");
    EXPECT_EQ(run.floats, (Floats{1}));
    EXPECT_EQ(run.log, (Lines{"error|Recursion too deep|forever - <text>:1"}));
    EXPECT_EQ(run.interpreter->runDepth, 0);

    run = runText(": again s\" again\" execute ; again");
    // Recursion by name through execute counts towards the same bound, and the report then names
    // execute.
    EXPECT_EQ(run.log, (Lines{"error|Recursion too deep|execute - <text>:1"}));

    // Deep but bounded recursion still runs.
    run = runText(": down fdup 0 f> if 1 f- down then ; 900 down");
    // Each call subtracts 1 until the value is 0, so 900 takes 901 nested calls. A lower bound on
    // the depth would break this case.
    EXPECT_EQ(run.floats, (Floats{0}));
    EXPECT_TRUE(run.log.empty());
}

// The texts fail directly in the executed word, in a word called by it, and in a word executed
// from a user word. The trailing 2 must not be pushed, since execute passes the failure on to its
// caller instead of going on.
TEST(Runtime, UnderflowInAWordRunByExecuteIsReportedOnceAndUnwindsTheRun) {
    for (const char* text : {": w fdrop 1 ; s\" w\" execute 2",
                             ": inner fdrop 1 ; : w inner ; s\" w\" execute 2",
                             ": inner fdrop 1 ; : w s\" inner\" execute ; w 2"}) {
        const auto run = runText(text);
        EXPECT_EQ(run.log, (Lines{"error|float - Stack Underflow|fdrop - <text>:1"})) << text;
        EXPECT_TRUE(run.floats.empty()) << text;
        EXPECT_EQ(run.interpreter->runDepth, 0) << text;
        EXPECT_EQ(run.interpreter->callFrameCount, 0) << text;
    }
}

TEST(Runtime, FinishLoadLeavesExactlyOneFreshTransform) {
    Level level("<text>", Level::Host());
    Interpreter& interpreter = level.interpreter;
    ASSERT_EQ(interpreter.transformStack.size(), 1u);
    Transform* root = interpreter.currentTransform();
    // The raw pointer is kept because ownership moves to the level below, while the test still
    // needs to name the object.
    auto made = std::make_unique<Transform>();
    Transform* child = made.get();
    root->addChild(child, false);
    interpreter.level->pushOwnedTransform(std::move(made));
    Transform notOwned;  // e.g. a group's transform pushed by a word
    // Pushed straight onto the stack, so the level does not own it. finishLoad may take it off but
    // must neither retire nor delete this local object.
    interpreter.transformStack.push(&notOwned);

    interpreter.level->finishLoad();
    ASSERT_EQ(interpreter.transformStack.size(), 1u);
    Transform* fresh = interpreter.currentTransform();
    // root is still alive among the retired transforms, so the new one cannot have been given the
    // same address.
    EXPECT_NE(fresh, root);
    EXPECT_NE(fresh, &notOwned);
    EXPECT_EQ(fresh->getParent(), nullptr);
    EXPECT_EQ(interpreter.level->retiredTransforms.size(), 2u);  // root and child stay alive until the next finishLoad
    EXPECT_EQ(child->getParent(), root);

    interpreter.level->finishLoad();
    // The second call frees root and child and retires the transform made by the first call, which
    // leaves one.
    EXPECT_EQ(interpreter.level->retiredTransforms.size(), 1u);
    EXPECT_EQ(interpreter.transformStack.size(), 1u);
}

TEST(Runtime, PopTransformKeepsOnlyOwnedTransformsForTheNextPush) {
    Level level("<text>", Level::Host());
    Interpreter& interpreter = level.interpreter;
    Transform shared;
    // Bypasses pushOwnedTransform, which is what makes this transform a borrowed one.
    interpreter.transformStack.push(&shared);
    interpreter.level->popTransform();  // not owned: only taken off
    EXPECT_TRUE(interpreter.level->spareTransforms.empty());
    auto made = std::make_unique<Transform>();
    Transform* owned = made.get();
    interpreter.level->pushOwnedTransform(std::move(made));
    interpreter.level->popTransform();  // owned: kept, freed with the level (LeakSanitizer would notice otherwise)
    EXPECT_EQ(interpreter.transformStack.size(), 1u);
    EXPECT_EQ(interpreter.level->spareTransforms, std::vector<Transform*>{owned});
    // A spare transform is handed out again and leaves the spare list, so it cannot be given out
    // twice.
    EXPECT_EQ(interpreter.level->takeStackTransform(), owned);
    EXPECT_TRUE(interpreter.level->spareTransforms.empty());
}

TEST(Runtime, TriggerStyleRunsReuseTheCompiledWord) {
    Interpreter interpreter;
    Compiler compiler(interpreter);
    compiler.loadText("fvariable n : tick n f@ 1 f+ n f! ;");
    const StatementList& tick = *interpreter.words.at("tick");
    // The word is compiled once and n lives in the interpreter's variable memory, so it goes 0, 1,
    // 2, 3 over the three runs.
    for (int frame = 0; frame < 3; ++frame) interpreter.run(tick);
    // Does by hand what "n f@" does in level text: the variable's address goes on the int stack
    // and FloatFetch replaces it with a value on the float stack.
    interpreter.intStack.push(interpreter.variables.at("n"));
    Ast::FloatFetch().execute(interpreter);
    EXPECT_EQ(interpreter.floatStack.pop(), 3.0f);
    // A failing run is reported and the next one starts clean.
    Log::clearEntries();
    compiler.loadText(": bad fdrop ;");
    EXPECT_FALSE(interpreter.runReporting(*interpreter.words.at("bad")));
    // The failed run must leave no depth or call frames behind that would disturb this one. The
    // log then holds only the error from bad.
    EXPECT_TRUE(interpreter.runReporting(tick));
    EXPECT_EQ(ScriptTest::logLines(), (Lines{"error|float - Stack Underflow|fdrop - <text>:1"}));
}
