// ConfigFile: the text of a player's file (settings.cfg, progress.cfg): one
// `name value` a line, `#` comments and blank lines. The value is the rest of
// the line after the name, blanks around it dropped. Every line is kept as it
// stands, so a rewrite changes only the values set and keeps the player's
// comments, order and the names this build does not know.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class ConfigFile {
public:
    static constexpr std::size_t MAX_LINE = 1024;  // bytes; a longer line cannot be read

    struct Line {
        std::string raw;    // as it stands, without its line end
        std::string name;   // empty for comments and blank lines
        std::string value;
        int number = 0;     // 1 = the first line
        bool tooLong = false;
    };

    // Splits `text` into lines.
    static ConfigFile parse(const std::string& text);

    const std::vector<Line>& lines() const { return content; }
    // Gives every line named `name` this value (written `name value`), or adds
    // one at the end when there is none.
    void set(const std::string& name, const std::string& value);
    // Takes out every line named `name`.
    void remove(const std::string& name);
    // Adds a line as it stands.
    void append(const std::string& raw);
    // The file's text: the lines, each ended by a line end.
    std::string text() const;

private:
    std::vector<Line> content;
};
