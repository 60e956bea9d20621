// Interpreter: the run-time context of one loaded level.
//
// It owns the typed stacks every statement works on, the dictionaries the
// compiler fills, the variable memory, and every object the level's words
// create (groups, styles, colliders, triggers, ...), which all end with it.
// The level game creates one per level load, compiles the level into
// mainProgram, runs it once with runReporting, calls finishLoad, and from then
// on lets the triggers run word bodies with run.
#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include <glm/vec3.hpp>

#include "script/Exception.h"
#include "script/HotStatements.h"
#include "script/LevelEnvironment.h"
#include "script/ResetSnapshot.h"
#include "script/Stack.h"
#include "script/StatementList.h"

class Transform;
class Group;
class Light;
class Style;
class Shader;
class Texture;
class Particles2;
class Model;
class Shadow;
class Projector;
namespace Physics { class World; class Collider; }
namespace Ast { class Trigger; }

class Interpreter {
public:
    // Deepest nesting of word runs (calls, execute) before a run is abandoned.
    static constexpr int MAX_RUN_DEPTH = 1000;
    // Statements a top-level run may execute before it is abandoned, so that a
    // loop that never ends cannot freeze the game: generous for a level's main
    // program (it builds the level once), tighter for one trigger word run
    // (it runs every frame). Roughly a second and a hundredth of a second.
    static constexpr std::int64_t MAIN_PROGRAM_STATEMENT_BUDGET = 200'000'000;
    static constexpr std::int64_t TRIGGER_RUN_STATEMENT_BUDGET = 2'000'000;

    Ast::Stack<int> intStack;              // flags (-1/0), addresses, loop limits and indices
    Ast::Stack<float> floatStack;
    Ast::Stack<glm::vec3> vec3Stack;
    Ast::Stack<std::string> stringStack;
    Ast::Stack<Transform*> transformStack; // top is the current transform
    Ast::Stack<Group*> groupStack;         // top is the current group
    Ast::Stack<Physics::Collider*> colliderStack;  // top is the current collider
    Ast::Stack<int> controlStack;          // compile time only: positions of open if/else/do

    Physics::World* physicsWorld = nullptr;   // owned; null until the level game or a collider word makes it
    LevelEnvironment* environment = nullptr;  // not owned; given by the level game
    StatementList* mainProgram;               // owned
    Style* currentStyle = nullptr;            // target of the style words; owned through styles

    std::map<std::string, int> variables;          // name -> address in variableMemory
    std::map<std::string, float> floatConstants;
    std::map<std::string, glm::vec3> vec3Constants;
    std::map<std::string, StatementList*> words;   // user words, owned
    std::vector<unsigned char> variableMemory;     // all variables; addresses are byte offsets

    std::map<Physics::Collider*, ResetSnapshot> resetSnapshots;  // one per rigid body not made private
    std::map<std::string, Style*> styles;          // owned
    std::map<std::string, Shader*> shaders;        // owned
    std::map<std::string, Texture*> textures;      // owned
    std::map<std::string, Transform*> namedTransforms;  // owned
    std::map<std::string, Group*> namedGroups;     // not owned (groups are owned through the two lists below)
    std::vector<Group*> rootGroups;                // owned; updated and drawn every frame
    std::vector<Group*> zGroups;                   // owned; updated and drawn after the root groups
    std::vector<Particles2*> particleSystems;      // not owned: by their group, else in looseModels
    std::vector<Ast::Trigger*> triggers;           // owned; checked every frame in this order
    std::vector<Transform*> retiredTransforms;     // owned; taken off the transform stack by finishLoad
    // Every level file the reader was asked for (names below levels/, found or not),
    // the level's own first: what a tool that reloads on change has to watch.
    std::vector<std::string> levelFiles;

    // Beyond the level's own tables: what else the words create and the Interpreter must release.
    std::vector<StatementList*> replacedWords;     // bodies of redefined words; earlier calls still run them
    std::unordered_set<Transform*> stackTransforms;  // transforms made for the transform stack
                                                   // (root, push, ...) that nothing else owns
    std::vector<Transform*> spareTransforms;       // popped ones of stackTransforms, kept for the next push
    std::vector<Physics::Collider*> colliders;     // every collider, ghost collider and rigid body made
    std::vector<std::unique_ptr<Light>> lights;    // lights added to groups (groups do not own them)
    std::vector<std::unique_ptr<Shadow>> shadows;  // groups' shadows (a replaced one is freed at once)
    std::vector<std::unique_ptr<Projector>> projectors;  // groups' projectors, likewise
    std::vector<std::unique_ptr<Model>> looseModels;     // models and particle systems made with no current group
    std::vector<std::unique_ptr<Shader>> particleShaders;  // update programs of the particle systems
    // Replaced under their key: kept until the level ends, since groups, styles
    // or the level game may still point at them.
    std::vector<std::unique_ptr<Style>> replacedStyles;
    std::vector<std::unique_ptr<Shader>> replacedShaders;
    std::vector<std::unique_ptr<Texture>> replacedTextures;
    std::vector<std::unique_ptr<Transform>> replacedNamedTransforms;
    int runDepth = 0;                              // nesting of word runs (calls, execute)
    // The budgets in force (tools that run many levels lower them).
    std::int64_t mainProgramBudget = MAIN_PROGRAM_STATEMENT_BUDGET;
    std::int64_t triggerRunBudget = TRIGGER_RUN_STATEMENT_BUDGET;
    // What the current top-level run may still execute; runReporting sets it,
    // a bare run outside it is not bounded.
    std::int64_t statementsLeft = std::numeric_limits<std::int64_t>::max();

    // Where a run continues when a called word's list ends (calls run in the
    // caller's frame). At most one per nesting level, so the array never grows.
    struct CallFrame {
        Ast::Statement* const* statements;
        const Ast::HotStatement* hot;
        unsigned count;
        unsigned index;
    };
    std::unique_ptr<CallFrame[]> callFrames{new CallFrame[MAX_RUN_DEPTH]};
    int callFrameCount = 0;

    // Empty stacks and tables, a new mainProgram and a new root transform as current transform.
    Interpreter();
    Interpreter(const Interpreter&) = delete;
    Interpreter& operator=(const Interpreter&) = delete;
    ~Interpreter();

    // Runs the list; a stack underflow leaves as an Ast::Exception naming the failing statement.
    void run(const StatementList& list);
    // run for a word run from a statement (Ast::Call, Ast::Execute): bounded by
    // MAX_RUN_DEPTH; past it, the error is logged and the whole run is abandoned.
    void runNested(const StatementList& list, Ast::Statement& caller);
    // run, reporting an escaping Ast::Exception to the Log. False when one escaped.
    // The run is abandoned (and reported) once it has executed more than
    // statementBudget statements, nested word runs included.
    bool runReporting(const StatementList& list, std::int64_t statementBudget);
    // With the main program's budget.
    bool runReporting(const StatementList& list) { return runReporting(list, mainProgramBudget); }
    // After the main program: retire every transform left on the transform stack, push a fresh root.
    void finishLoad();
    // Restores every rigid body that has a reset snapshot (the physics subsystem's part).
    void resetColliders();

    // The current transform, or null when the transform stack is empty.
    Transform* currentTransform() const;
    // Pushes a new transform that the Interpreter owns while it is on the stack.
    void pushOwnedTransform(Transform* transform);
    // Pops the current transform and destroys it if the Interpreter owns it (the pop word).
    void popTransform();
    // A transform for `push`: a popped one made fresh again, else a new one (owned).
    Transform* takeStackTransform();

private:
    // Drops the call frames of an abandoned run down to baseFrame.
    void unwindCalls(int baseFrame);
};

inline void Interpreter::runNested(const StatementList& list, Ast::Statement& caller) {
    if (runDepth >= MAX_RUN_DEPTH) throw Ast::Exception(&caller, "Recursion too deep");
    ++runDepth;
    try {
        run(list);
    } catch (...) {
        --runDepth;
        throw;
    }
    --runDepth;
}
