// KeyboardLayout: the X display's keyboard layout switched for a test
// (setxkbmap) and put back as it was when it goes, whatever happened: the
// display may be a person's own. The keymap itself is kept too (xkbcomp), so a
// keymap of the person's own making comes back whole.
#pragma once

#include <string>

namespace TestSupport {

class KeyboardLayout {
public:
    // Keeps the display's keymap and the name of its layout.
    KeyboardLayout();
    // Puts back the layout and the keymap kept.
    ~KeyboardLayout();
    KeyboardLayout(const KeyboardLayout&) = delete;
    KeyboardLayout& operator=(const KeyboardLayout&) = delete;

    // Whether the keymap was kept (false without a display): nothing may be switched then.
    bool kept() const { return keptKeymap; }
    // Switches the display to `layout` ("fr", "ru"...); false when setxkbmap fails.
    bool use(const std::string& layout) const;

private:
    std::string display;
    std::string layoutName = "us";
    std::string keymapFile;
    bool keptKeymap = false;
};

}  // namespace TestSupport
