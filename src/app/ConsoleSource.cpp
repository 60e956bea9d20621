// ConsoleSource: the compiler's reading rules without its compiling.
#include "app/ConsoleSource.h"

#include <fstream>
#include <sstream>

#include "platform/AssetName.h"
#include "platform/DataFolder.h"
#include "script/Compiler.h"

namespace ConsoleSource {

namespace {

bool isWhitespace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool startsString(const std::string& token) { return token == "s\"" || token == ".\"" || token == "d\""; }

// Walks the tokens of a text as the compiler's reader meets them.
class Reader {
public:
    // The stream works on its own copy, while `text` stays a reference to the caller's string,
    // which must outlive the Reader unchanged for the offsets to match.
    explicit Reader(const std::string& text) : text(text), input(text) {}

    // The next token and the offset it starts at; false at the end.
    bool next(std::string& token, std::size_t& start) {
        token = Compiler::nextToken(input);
        if (token.empty()) return false;
        // The start is worked back from where the stream stands, since the token alone does not
        // tell it. In ": a" the stream may stand at 2 after ":", having taken the space; text[1]
        // is whitespace, so end drops to 1 and start is 0. Standing at 1 gives the same start.
        std::size_t end = offset();
        if (end > 0 && end <= text.size() && isWhitespace(text[end - 1])) --end;
        start = end >= token.size() ? end - token.size() : 0;
        return true;
    }
    // Reads up to the delimiter as the compiler does; false when the text ended first.
    bool readUntil(char delimiter, std::string& read) {
        read = Compiler::readUntil(input, delimiter);
        return !input.fail();
    }
    std::size_t offset() {
        // The buffer is asked directly because tellg gives -1 once the stream has met its end, as
        // it may have after the last token.
        const std::streamoff at = input.rdbuf()->pubseekoff(0, std::ios::cur, std::ios::in);
        return at < 0 ? text.size() : static_cast<std::size_t>(at);
    }
    int lineOf(std::size_t position) {
        for (; counted < position && counted < text.size(); ++counted)
            if (text[counted] == '\n') ++line;
        return line;
    }

private:
    const std::string& text;
    std::istringstream input;
    std::size_t counted = 0;
    int line = 1;
};

// The name is checked before a path is built from it. An empty file counts as read and gives an
// empty text.
bool readFile(const std::string& name, std::string& text) {
    if (!isContainedAssetName(name)) return false;
    std::ifstream file(Platform::DataFolder::locate("levels/" + name));
    if (!file.is_open()) return false;
    std::ostringstream read;
    read << file.rdbuf();
    text = read.str();
    return file.good() || file.eof();
}

// A depth of -1 leaves includes unread, 0 is the outermost text. An included file's definitions
// are appended where its `included` stands, so `found` keeps the order of compiling and a
// redefinition comes after what it replaces.
void definitionsAt(const std::string& text, const std::string& file, int depth, std::vector<Definition>& found) {
    Reader reader(text);
    std::string token, literal, lastString;
    std::size_t start = 0;
    bool inDefinition = false;
    std::size_t definitionStart = 0;
    Definition current;
    while (reader.next(token, start)) {
        if (startsString(token)) {
            // Literals and comments are skipped whole, so a ":" inside one starts nothing. One
            // left open ends the walk with the definitions found so far.
            if (!reader.readUntil('"', literal)) break;
            if (token == "s\"") lastString = literal;
        } else if (token == "(") {
            if (!reader.readUntil(')', literal)) break;
        } else if (token == ":") {
            inDefinition = true;
            definitionStart = start;
            // A second ":" before any ";" starts afresh: ": a : b ;" records b alone, with the
            // text ": b ;".
            current = Definition();
            current.file = file;
            current.line = reader.lineOf(start);
            std::size_t nameStart = 0;
            if (!reader.next(current.name, nameStart)) break;
        } else if (token == ";" && inDefinition) {
            inDefinition = false;
            // The 1 takes in the ";" itself: in ": sq x ;" it stands at 7, so 8 characters are
            // copied.
            current.text = text.substr(definitionStart, start + 1 - definitionStart);
            found.push_back(current);
        } else if (token == "included" && depth >= 0 && !lastString.empty()) {
            std::string included;
            if (depth < Compiler::MAX_INCLUDE_DEPTH && readFile(lastString, included))
                definitionsAt(included, lastString, depth + 1, found);
            // The name is used up even when the file was not read, so another `included` needs a
            // new string.
            lastString.clear();
        } else if (token == "end") {
            // Ends the reading of this text only; a text that included it goes on after its
            // `included`.
            break;
        }
    }
}

}  // namespace

Scan scan(const std::string& text) {
    Scan result;
    Reader reader(text);
    std::string token, literal;
    std::size_t start = 0;
    bool inDefinition = false;
    while (reader.next(token, start)) {
        if (startsString(token)) {
            // The one whitespace character after the word is not the string's.
            const std::size_t contentStart = start + token.size() + 1;
            // An open string or comment is reported even inside a definition, since it must be
            // closed before a ";" can count.
            if (!reader.readUntil('"', literal)) {
                result.open = Open::String;
                // Text that stops right after s" has no content yet: the content would start at 3
                // in a text of 2 characters, so the offset is held to 2, the end.
                result.stringStart = contentStart < text.size() ? contentStart : text.size();
                return result;
            }
        } else if (token == "(") {
            if (!reader.readUntil(')', literal)) {
                result.open = Open::Comment;
                return result;
            }
        } else if (token == ":") {
            inDefinition = true;
        } else if (token == ";") {
            inDefinition = false;
        }
    }
    result.open = inDefinition ? Open::Definition : Open::Nothing;
    return result;
}

void definitions(const std::string& text, const std::string& file, bool followIncludes,
                 std::vector<Definition>& found) {
    definitionsAt(text, file, followIncludes ? 0 : -1, found);
}

bool fileDefinitions(const std::string& name, std::vector<Definition>& found) {
    std::string text;
    if (!readFile(name, text)) return false;
    definitionsAt(text, name, 0, found);
    return true;
}

}  // namespace ConsoleSource
