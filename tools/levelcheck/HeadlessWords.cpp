#include "HeadlessWords.h"

#include <map>
#include <stdexcept>
#include <string>

#include "StackEffects.h"
#include "level/Level.h"
#include "render/Shader.h"
#include "render/Texture.h"
#include "script/Compiler.h"
#include "script/Interpreter.h"
#include "script/Statement.h"

namespace {

// Stands in for a word that needs GL: takes what the word takes.
class TakesArguments : public Ast::Statement {
public:
    explicit TakesArguments(const StackEffects::Effect& effect) : effect(effect) {}
    int execute(Interpreter& interpreter) override {
        for (int n = 0; n < effect.pops[StackEffects::FLOAT]; ++n) interpreter.floatStack.pop();
        for (int n = 0; n < effect.pops[StackEffects::VEC3]; ++n) interpreter.vec3Stack.pop();
        for (int n = 0; n < effect.pops[StackEffects::STRING]; ++n) interpreter.stringStack.pop();
        return 0;
    }

private:
    // Refers to the entry in the language table and not to a copy, so the entry must outlive the
    // statement.
    const StackEffects::Effect& effect;
};

// Stands in for shader and texture: the name is known to the words that look
// it up, with nothing (null) behind it.
template <class Resource>
class NamesResource : public Ast::Statement {
public:
    explicit NamesResource(std::map<std::string, std::unique_ptr<Resource>> Level::*resources)
        : resources(resources) {}
    int execute(Interpreter& interpreter) override {
        // The name lies on top and the file below it. A name already in the map keeps its entry,
        // as emplace does not overwrite.
        std::string key = interpreter.stringStack.pop();
        interpreter.stringStack.pop();  // the file
        (interpreter.level->*resources).emplace(std::move(key), nullptr);
        return 0;
    }

private:
    // Says which of the level's maps to fill, so one template serves both words.
    std::map<std::string, std::unique_ptr<Resource>> Level::*resources;
};

}  // namespace

const WordTable& HeadlessWords::table() {
    static const WordTable words = [] {
        WordTable table = Level::vocabulary();
        for (const char* name : {"model", "particles", "clamp-texture", "shadow-g!", "projector-g!"}) {
            const StackEffects::Effect* effect = StackEffects::language().find(name);
            // Without an effect there is no telling how much to pop, so building the table fails
            // at once and not later in a run.
            if (!effect) throw std::logic_error(std::string("no stack effect for ") + name);
            table.add(name, [effect](Compiler& compiler) { appendStatement(compiler, new TakesArguments(*effect)); });
        }
        table.add("shader", [](Compiler& compiler) {
            appendStatement(compiler, new NamesResource<Shader>(&Level::shaders));
        });
        table.add("texture", [](Compiler& compiler) {
            appendStatement(compiler, new NamesResource<Texture>(&Level::textures));
        });
        return table;
    }();
    return words;
}
