// ConsoleInput: editing one line.
#include "app/ConsoleInput.h"

void ConsoleInput::set(const std::string& text) {
    line = text.size() > longest ? text.substr(0, longest) : text;
    at = line.size();
}

bool ConsoleInput::insert(char c) {
    if (line.size() >= longest) return false;
    line.insert(line.begin() + static_cast<std::ptrdiff_t>(at), c);
    ++at;
    return true;
}

void ConsoleInput::backspace() {
    if (at == 0) return;
    line.erase(--at, 1);
}

void ConsoleInput::deleteForward() {
    if (at < line.size()) line.erase(at, 1);
}

void ConsoleInput::clearToStart() {
    line.erase(0, at);
    at = 0;
}
