// SettingsScreen: the Settings page of the level game's menus. Every row of the
// settings' table is an item with its value: numbers, yes/no and the window
// size change with Left and Right (or a click on the value's halves), a key is
// rebound by choosing it and pressing the new key, shown by the label the
// keyboard's layout gives it. A change is in force at once where it can be
// (look, field of view, volumes, keys, every graphics row); the window's size
// and full screen say "from the next start". Each change is saved to settings.cfg when the game
// has the player's files; a file that cannot be written is shown on screen.
//
// New rows of the table appear here by themselves, in the table's order.
#pragma once

#include <string>

#include "app/SettingsPage.h"

class LevelGame;

class SettingsScreen : public SettingsPage {
public:
    // The id of the page's last item, Back.
    static constexpr int BACK = 1000;
    static const char* const NEXT_START;  // "from the next start"

    explicit SettingsScreen(LevelGame& game) : game(game) {}

    void fill(Menu& menu) override;
    bool choose(const Menu::Choice& choice) override;
    bool waitsForKey() const override { return waiting >= 0; }
    void takeKey(int key, int place) override;

    // The line under the items: what the last change did, or what to press.
    const std::string& note() const { return lastNote; }

private:
    void change(int id, int direction, int place);

    LevelGame& game;
    int waiting = -1;  // the key setting waiting for its key; -1: none
    std::string lastNote;
};
