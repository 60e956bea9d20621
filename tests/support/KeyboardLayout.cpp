/*
 * Switches an X display's keyboard layout through shell commands and restores it on destruction.
 * The constructor saves the layout name and a keymap file, and only a successful save lets use()
 * switch or the destructor restore.
 */
#include "support/KeyboardLayout.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace TestSupport {

KeyboardLayout::KeyboardLayout() {
    const char* named = std::getenv("DISPLAY");
    if (!named) return;
    display = named;
    if (FILE* query = popen(("setxkbmap -display " + display + " -query").c_str(), "r")) {
        char line[256];
        // From "layout:  us,ru" this keeps "us,ru"; without such a line the default name stays.
        while (std::fgets(line, sizeof line, query))
            if (std::strncmp(line, "layout:", 7) == 0)
                if (const char* name = std::strtok(line + 7, " \t\n")) layoutName = name;
        pclose(query);
    }
    keymapFile = (std::filesystem::temp_directory_path() /
                  ("turbine-keymap-" + std::to_string(getpid()) + ".xkb")).string();
    keptKeymap = std::system(("xkbcomp -w 0 " + display + " " + keymapFile).c_str()) == 0;
}

KeyboardLayout::~KeyboardLayout() {
    // The saved keymap is loaded last, since setxkbmap replaces the whole keymap and would undo
    // it.
    if (!keptKeymap) return;
    (void)std::system(("setxkbmap -display " + display + " " + layoutName + " && xkbcomp -w 0 " + keymapFile + " " +
                       display)
                          .c_str());
    std::remove(keymapFile.c_str());
}

bool KeyboardLayout::use(const std::string& layout) const {
    return keptKeymap && std::system(("setxkbmap -display " + display + " " + layout).c_str()) == 0;
}

}  // namespace TestSupport
