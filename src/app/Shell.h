// Shell: the menus over a paused level. Escape (or losing the window's focus)
// opens the pause menu: Resume, Settings, Levels, Quit; Escape in it resumes,
// and in every other page goes back a page. Levels lists the levels reached, in
// the campaign's order, to play any of them again, and "New game", which starts
// from the first level after a confirmation.
//
// It knows nothing of the level: what the player chose comes back as a Command
// that the level game carries out (resume, quit, play a level, a new game).
// Every input reaches it through the game's input path (keys, clicks, the free
// pointer's place), so a recording replays the menus exactly.
#pragma once

#include <string>
#include <vector>

#include "app/Menu.h"

class Font;
class ScreenMessages;
class SettingsPage;
class View;

class Shell {
public:
    enum class Page { Closed, Pause, Settings, Levels, NewGame };
    struct Command {
        enum Kind { None, Resume, Quit, PlayLevel, NewGame };
        Kind kind = None;
        std::string level;  // PlayLevel: the level to play
    };

    // The Settings page is drawn and driven by `settings` (not owned; null: the
    // pause menu offers no Settings).
    explicit Shell(SettingsPage* settings = nullptr);

    bool isOpen() const { return current != Page::Closed; }
    Page page() const { return current; }
    // The pause menu, Resume selected.
    void open();
    void close() { current = Page::Closed; }

    // What the Levels page lists (the levels reached, in the campaign's order)
    // and the level a new game starts with.
    void setLevels(const std::vector<std::string>& reached, const std::string& firstLevel);

    // `place`: the key's place (what a key binding keeps).
    Command keyDown(int key, int place);
    // A click is handled at the frame's pointer place, known after the events:
    // it waits for pointer().
    void mouseDown(int button);
    // The frame's free pointer place (window pixels from the top left): the item
    // it moves onto is selected, then the clicks of the frame are handled there.
    Command pointer(int x, int y);

    // Lays the page out for the window and draws it, with the lines on screen
    // above it: as many of the newest as leave the page a third of the window,
    // the page below them (never under them). `font` is built over Fonts::Latin1.
    void draw(View& view, Font& font, int width, int height, const ScreenMessages& messages);

    // The page on show (its items, for tests and tools that look at it).
    Menu& menu() { return shown; }

private:
    enum Item { Resume, Settings, Levels, Quit, NewGame, Confirm, Back, FirstLevel };

    void show(Page page);
    // The Settings page filled again after a change, the same item selected.
    void refreshSettings();
    Command choose(const Menu::Choice& choice);

    SettingsPage* settings;
    Page current = Page::Closed;
    Menu shown;
    std::vector<std::string> levels;
    std::string firstLevel;
    int pendingClicks[8] = {};
    int clickCount = 0;
    int lastX = -1, lastY = -1;  // the pointer when last seen; -1: not since the menu opened
};
