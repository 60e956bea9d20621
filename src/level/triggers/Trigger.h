// LevelScript::Trigger: a watched condition that, once met, runs a user word every
// frame until the word stops it.
//
// The level's frame step (Level::checkTriggers) calls check on every trigger
// once per frame, in creation order, before the world is stepped. Once the
// frame's trigger budget is spent a check runs no word (runWord does nothing)
// but still watches its condition, so no event of the frame goes unseen. A
// trigger runs its word through the Interpreter with itself as
// env.currentTrigger, so stop-trigger inside the word stops it. A script error
// inside the word is reported as the main program's errors are and ends only
// that run of the word.
#pragma once

class StatementList;
class Transform;
struct LevelEnvironment;

namespace LevelScript {

class Trigger {
public:
    explicit Trigger(StatementList* word) : word(word) {}

    virtual void check(LevelEnvironment& env) = 0;
    virtual void stop() = 0;
    virtual ~Trigger() = default;

    Trigger(const Trigger&) = delete;
    Trigger& operator=(const Trigger&) = delete;

    StatementList* word;  // not owned: the Interpreter's word table owns it

protected:
    // Runs `list` against the Interpreter with this trigger as the current one;
    // nothing once the frame's trigger budget is spent (the run waits).
    void runWord(LevelEnvironment& env, const StatementList& list);
    // Whether the frame's trigger budget is spent.
    static bool budgetSpent(const LevelEnvironment& env);
    // Squared distance from the view's camera to `node`, both brought up to date.
    // Infinite when there is no camera to measure from.
    static float squaredDistanceToCamera(LevelEnvironment& env, Transform& node);
    // Logs that this kind of trigger cannot be stopped.
    static void refuseStop();
};

}  // namespace LevelScript
