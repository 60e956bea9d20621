// SettingsPage: what the shell's Settings page shows and does, behind a small
// interface so that the shell's menus stand apart from the settings' record
// and their files. The page fills a Menu with each setting and its value,
// carries out what the player chose, and can ask for the next key pressed (to
// bind it to an action).
#pragma once

#include "app/Menu.h"

class SettingsPage {
public:
    virtual ~SettingsPage() = default;

    // Fills `menu` (reset, titled) with the settings and their values.
    virtual void fill(Menu& menu) = 0;
    // The player chose, lowered or raised an item of the page; true when that
    // leaves the page (its Back item).
    virtual bool choose(const Menu::Choice& choice) = 0;
    // Whether the page waits for a key to bind; takeKey gives it the key pressed
    // and its place (Escape: none, the wait is given up).
    virtual bool waitsForKey() const = 0;
    virtual void takeKey(int key, int place) = 0;
};
