// ConsoleInput: the line being typed at the console and its cursor (a byte
// offset, the line being ASCII). At most `longest` characters: what a paste
// brings beyond that is dropped, and `refused` tells the console so.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "recording/InputFrame.h"

class ConsoleInput {
public:
    explicit ConsoleInput(std::size_t longest) : longest(longest) {}

    const std::string& text() const { return line; }
    std::size_t cursor() const { return at; }
    // Replaces the line (cut to the longest), the cursor at its end.
    void set(const std::string& text);
    void clear() { set(std::string()); }
    // Puts the cursor at `position` (at most the end).
    void moveTo(std::size_t position) { at = position < line.size() ? position : line.size(); }

    // Inserts at the cursor; false (nothing changed) when the line is full.
    bool insert(char c);
    void left() { if (at > 0) --at; }
    void right() { if (at < line.size()) ++at; }
    void home() { at = 0; }
    void end() { at = line.size(); }
    void backspace();
    void deleteForward();
    // Ctrl+U: everything before the cursor goes.
    void clearToStart();

    // The character of SDL key symbol `key` with Shift as on a US keyboard (0
    // for none), and the key (and Shift) that gives `c`: what a script types.
    static char character(int key, bool shifted);
    // A character the layout typed (a Unicode code point) as the line takes
    // it: printable ASCII, else 0 (nothing is typed).
    static char printable(int character) {
        return character >= 32 && character <= 126 ? static_cast<char>(character) : 0;
    }
    static int keyOf(char c, bool& shifted);
    // The key events that type `text` and then Return, keys at their US places:
    // what a script appends to a frame's events to type a console line.
    static void appendTyping(const std::string& text, std::vector<InputEvent>& events);

private:
    std::size_t longest;
    std::string line;
    std::size_t at = 0;
};
