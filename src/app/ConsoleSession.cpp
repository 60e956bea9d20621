// ConsoleSession: compiling typed text into a level and running it.
#include "app/ConsoleSession.h"

#include <algorithm>
#include <sstream>

#include "level/Level.h"
#include "log/Log.h"
#include "platform/DataFolder.h"
#include "render/Group.h"
#include "render/View.h"
#include "script/Exception.h"
#include "script/Interpreter.h"
#include "script/StatementList.h"
#include "sound/SoundPlayer.h"

const char* const ConsoleSession::SOURCE_NAME = "console";
const char* const ConsoleSession::REFERENCE_PATH = "docs/level-language.md";

std::string ConsoleSession::referencePath() const { return Platform::DataFolder::locate(REFERENCE_PATH); }

namespace {

// The typed text is compiled as the level's main program would be: the
// compiler's definitions end in "the main program", which is the run's list
// while it compiles.
class MainProgramAs {
public:
    // Swaps the interpreter's main program for `list` until the end of the scope. The destructor
    // puts the level's own back however the scope is left, an exception included.
    MainProgramAs(Interpreter& interpreter, StatementList* list)
        : interpreter(interpreter), levelMain(interpreter.mainProgram) {
        interpreter.mainProgram = list;
    }
    ~MainProgramAs() { interpreter.mainProgram = levelMain; }
    MainProgramAs(const MainProgramAs&) = delete;
    MainProgramAs& operator=(const MainProgramAs&) = delete;

private:
    Interpreter& interpreter;
    StatementList* levelMain;
};

// The lines stand in typing order, so line n of a source location is element n - 1.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream input(text);
    std::string line;
    while (std::getline(input, line)) lines.push_back(line);
    return lines;
}

}  // namespace

ConsoleSession::ConsoleSession(ConsoleOutput& output) : output(output), words(Level::vocabulary()) {
    registerConsoleWords(words, *this);
}

ConsoleSession::~ConsoleSession() = default;

// Address and load count are both compared, because a new level can be built at the address of the
// one before. On a change everything remembered goes: `places` is keyed by the addresses of
// statements compiled for the old level.
void ConsoleSession::follow(Level& now, unsigned levelLoads) {
    if (level == &now && loads == levelLoads) return;
    level = &now;
    loads = levelLoads;
    runs.clear();
    places.clear();
    typedDefinitions.clear();
}

// Compiles the text into a list of its own, notes the definitions typed, then runs the list within
// a statement budget. The listener calls made while compiling fill `places`, which report() uses
// if the run throws.
void ConsoleSession::run(Level& target, unsigned levelLoads, const std::string& text) {
    follow(target, levelLoads);
    Interpreter& interpreter = target.interpreter;
    // The list stays in `runs` until the level changes. Freed earlier, its statements' addresses
    // could be reused, and `places` would then point at the wrong text. Being held by pointer, it
    // also keeps its address when the vector grows.
    runs.push_back(std::make_unique<StatementList>());
    StatementList& list = *runs.back();
    // Set before compiling, as the listener calls look up their lines here while loadText runs.
    typedLines = linesOf(text);
    {
        // The inner scope ends the swap before the run, so the statements execute with the level's
        // own main program back in place.
        MainProgramAs main(interpreter, &list);
        Compiler compiler(interpreter, words);
        compiler.setListener(this);
        compiler.loadText(text, SOURCE_NAME);
    }
    std::vector<ConsoleSource::Definition> defined;
    ConsoleSource::definitions(text, SOURCE_NAME, false, defined);
    for (ConsoleSource::Definition& definition : defined) {
        definition.line = 0;  // typed: "console", no line
        // A name typed again replaces its earlier entry, so the newest typed definition is the one
        // found.
        typedDefinitions[definition.name] = definition;
    }

    // Bounded as a main program is; a run started inside another one (none
    // today) would spend that one's budget.
    const std::int64_t outerLeft = interpreter.statementsLeft;
    // The smaller of the two limits holds: with a budget of 1000 and 400 left outside, the run
    // gets 400.
    interpreter.statementsLeft = std::min(interpreter.mainProgramBudget, outerLeft);
    try {
        interpreter.run(list);
    } catch (const Ast::Exception& exception) {
        report(exception);
    }
    // Reached after a script exception too, since the catch above ends normally; the level's next
    // statements do not start from what this run left over.
    interpreter.statementsLeft = outerLeft;
    // Groups typed in draw with programs built now, as the level's load does, never in a frame.
    for (const std::unique_ptr<Group>& group : target.rootGroups) group->prepareShaderVariants();
    // Done after a failed run as well: the statements before the error may already have added
    // groups.
    for (const std::unique_ptr<Group>& group : target.zGroups) group->prepareShaderVariants();
}

// A statement found in `places` was typed, so its error gets a column and its line is marked.
// Another, such as one in a word from the level's files, is reported with its statement text
// alone.
void ConsoleSession::report(const Ast::Exception& exception) {
    const auto found = places.find(exception.statement);
    if (found == places.end()) {
        Log::error(exception.message, exception.statementText());
        return;
    }
    const Place& place = found->second;
    Log::error(exception.message, exception.statementText() + ", column " + std::to_string(place.column));
    output.mark(place.line, place.column, place.length);
}

// Turns a source location into the typed line it names. It is false for another file or a line
// outside the current text, and `place` is then left untouched. Lines count from 1, hence the - 1.
bool ConsoleSession::typedPlace(const SourceLocation& where, const std::string& token, Place& place) const {
    if (where.file != SOURCE_NAME || where.line < 1 || where.line > static_cast<int>(typedLines.size())) return false;
    place.line = typedLines[where.line - 1];
    place.column = where.column;
    place.length = token.size();
    return true;
}

// Writes the column as a note and then the mark; a location outside the typed text, as in an
// included file, writes neither.
void ConsoleSession::markTyped(const SourceLocation& where, const std::string& token) {
    Place place;
    if (typedPlace(where, token, place)) {
        output.write("column " + std::to_string(place.column), ConsoleOutput::Tone::Note);
        output.mark(place.line, place.column, place.length);
    }
}

void ConsoleSession::unknownWord(const std::string& token, const SourceLocation& where) { markTyped(where, token); }

void ConsoleSession::compileError(const std::string& token, const std::string&, const SourceLocation& where) {
    markTyped(where, token);
}

void ConsoleSession::structureLeftOpen(const std::string&, const SourceLocation& where) {
    Place place;
    // The first lookup, with an empty token, only fetches the line. The mark then covers the two
    // characters at the column: columns count from 1, so column 5 takes the text from offset 4.
    if (typedPlace(where, std::string(), place)) markTyped(where, place.line.substr(place.column - 1, 2));
}

void ConsoleSession::fileNotFound(const std::string&, const SourceLocation& where) {
    // The mark gets the length of this word, not that of the missing file's name.
    markTyped(where, "included");
}

// Called as statements are compiled, so that a later exception can be traced from its statement
// back to the typed text. Statements from other files get no entry.
void ConsoleSession::statementAppended(const StatementList&, const Ast::Statement& statement,
                                       const SourceLocation& where) {
    Place place;
    if (typedPlace(where, statement.label, place)) places[&statement] = place;
}

// Merges the compiler's words with the interpreter's words, variables and constants as they stand
// now, so names typed earlier are offered too. A name may be in several tables; sorting first lets
// unique drop the repeats.
std::vector<std::string> ConsoleSession::vocabulary(const Interpreter& interpreter) const {
    std::vector<std::string> names = words.names();
    for (const auto& word : interpreter.words) names.push_back(word.first);
    for (const auto& variable : interpreter.variables) names.push_back(variable.first);
    for (const auto& constant : interpreter.floatConstants) names.push_back(constant.first);
    for (const auto& constant : interpreter.vec3Constants) names.push_back(constant.first);
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

std::vector<std::string> ConsoleSession::levelNames(const Level& level) {
    std::vector<std::string> names;
    for (const auto& group : level.namedGroups) names.push_back(group.first);
    for (const auto& transform : level.namedTransforms) names.push_back(transform.first);
    for (const auto& style : level.styles) names.push_back(style.first);
    const View* view = level.host().view;
    // Without a view or a sound player the sound names are left out and the others still returned.
    // The list is neither sorted nor free of repeats, which the completion allows.
    if (view && view->sounds)
        for (const auto& sound : view->sounds->soundsByName) names.push_back(sound.first);
    return names;
}

void ConsoleSession::print(const std::string& line) { output.write(line, ConsoleOutput::Tone::Output); }

bool ConsoleSession::definition(Level& target, const std::string& name, ConsoleSource::Definition& found) {
    // The interpreter decides whether the word exists: a definition that stands in the text but
    // never became a word is not shown.
    if (target.interpreter.words.count(name) == 0) return false;
    // Typed after the level's files were read: a typed definition is the one in force.
    const auto typed = typedDefinitions.find(name);
    // Typed definitions belong to the level last followed; for another level only its files are
    // searched.
    if (typed != typedDefinitions.end() && level == &target) {
        found = typed->second;
        return true;
    }
    std::vector<ConsoleSource::Definition> inFiles;
    ConsoleSource::fileDefinitions(target.name(), inFiles);
    // Searched from the back, so of two definitions of one name the later in the list is returned.
    for (auto definition = inFiles.rbegin(); definition != inFiles.rend(); ++definition) {
        if (definition->name == name) {
            found = *definition;
            return true;
        }
    }
    return false;
}
