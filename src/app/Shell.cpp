/*
 * Keeps one page at a time in a single Menu, refilled whenever the page changes. keyDown and
 * pointer turn input into a Menu::Choice, and choose either shows another page or returns a
 * Command for the caller to carry out. A Command does not close the shell: the page stays current
 * until close is called. setLevels has to come before the Levels page is shown, because show lists
 * the names it finds at that moment.
 */
#include "app/Shell.h"

#include <SDL_keysym.h>

#include "app/ScreenMessages.h"
#include "app/SettingsPage.h"
#include "render/Font.h"

namespace {

const char* const PAUSE_TITLE = "Paused";
const char* const LEVELS_TITLE = "Levels";
const char* const NEW_GAME_TITLE = "Start a new game?";

}  // namespace

Shell::Shell(SettingsPage* settings) : settings(settings) {}

void Shell::open() {
    // With no last place, the first pointer call only records where the pointer is and leaves the
    // selection alone; clicks queued earlier are dropped.
    lastX = lastY = -1;
    clickCount = 0;
    show(Page::Pause);
}

void Shell::setLevels(const std::vector<std::string>& reached, const std::string& first) {
    levels = reached;
    firstLevel = first;
}

void Shell::show(Page page) {
    current = page;
    switch (page) {
    case Page::Closed: return;
    case Page::Pause:
        shown.reset(PAUSE_TITLE);
        shown.add(Resume, "Resume");
        if (settings) shown.add(Settings, "Settings");
        shown.add(Levels, "Levels");
        shown.add(Quit, "Quit");
        return;
    case Page::Settings:
        // Needs no null check: the pause menu has no Settings item without a settings page, so
        // this case is not reached then.
        settings->fill(shown);
        return;
    case Page::Levels:
        shown.reset(LEVELS_TITLE);
        // The item's id carries the level's index: FirstLevel is 7, so levels[2] gets id 9 and
        // choose subtracts 7 again. FirstLevel must stay last in Item, or level ids would collide
        // with the fixed items.
        for (std::size_t i = 0; i < levels.size(); ++i) shown.add(FirstLevel + static_cast<int>(i), levels[i]);
        shown.add(NewGame, "New game");
        shown.add(Back, "Back");
        return;
    case Page::NewGame:
        shown.reset(NEW_GAME_TITLE);
        shown.note = "The game starts again from " + firstLevel;
        shown.add(Back, "Back");
        shown.add(Confirm, "New game");
        return;
    }
}

void Shell::refreshSettings() {
    // Read before show refills the menu, which would otherwise lose the player's row.
    const int selected = shown.selectedId();
    show(Page::Settings);
    shown.select(selected);
}

Shell::Command Shell::keyDown(int key, int place) {
    // A waiting page gets the key ahead of the menu, so Escape gives up the binding instead of
    // leaving the page.
    if (current == Page::Settings && settings->waitsForKey()) {
        settings->takeKey(key, place);
        refreshSettings();
        return Command();
    }
    return choose(shown.key(key));
}

void Shell::mouseDown(int button) {
    // Clicks beyond the eighth between two pointer calls are ignored.
    if (clickCount < static_cast<int>(sizeof pendingClicks / sizeof pendingClicks[0]))
        pendingClicks[clickCount++] = button;
}

Shell::Command Shell::pointer(int x, int y) {
    // The pointer selects what it moves onto, not what it happens to be over
    // when the menu opens (the middle of the window).
    if (lastX >= 0 && (x != lastX || y != lastY)) shown.point(x, y);
    lastX = x;
    lastY = y;
    Command command;
    const int clicks = clickCount;
    clickCount = 0;
    // The first click that yields a command ends the loop, and the clicks after it are lost, since
    // the count is already zero. A click that only changes the page lets the next one act on the
    // new page at the same place.
    for (int i = 0; i < clicks && command.kind == Command::None && isOpen(); ++i) {
        // A click that waits for a key to bind gives up the wait.
        if (current == Page::Settings && settings->waitsForKey()) {
            settings->takeKey(SDLK_ESCAPE, 0);
            refreshSettings();
            continue;
        }
        command = choose(shown.click(pendingClicks[i], x, y));
    }
    return command;
}

Shell::Command Shell::choose(const Menu::Choice& choice) {
    Command command;
    if (choice.action == Menu::Action::None) return command;
    if (choice.action == Menu::Action::Back) {
        if (current == Page::Pause) {
            command.kind = Command::Resume;
        } else if (current == Page::NewGame) {
            show(Page::Levels);
            shown.select(NewGame);
        } else {
            // Going back selects the pause item that led to the page.
            const int from = current == Page::Settings ? Settings : Levels;
            show(Page::Pause);
            shown.select(from);
        }
        return command;
    }
    if (current == Page::Settings) {
        // Handled as the Back action, the same path Escape takes; that branch does not read the
        // id.
        if (settings->choose(choice)) return choose({Menu::Action::Back, Back});
        refreshSettings();
        return command;
    }
    // Lowering or raising an item means something on the Settings page only.
    if (choice.action != Menu::Action::Choose) return command;
    switch (choice.id) {
    case Resume: command.kind = Command::Resume; break;
    case Settings: show(Page::Settings); break;
    case Levels: show(Page::Levels); break;
    case Quit: command.kind = Command::Quit; break;
    case NewGame: show(Page::NewGame); break;
    case Confirm:
        command.kind = Command::NewGame;
        command.level = firstLevel;
        break;
    case Back: return choose({Menu::Action::Back, Back});
    default:
        command.kind = Command::PlayLevel;
        command.level = levels[static_cast<std::size_t>(choice.id - FirstLevel)];
        break;
    }
    return command;
}

void Shell::draw(View& view, Font& font, int width, int height, const ScreenMessages& messages) {
    // In a window 720 high the messages may take 480, leaving 240 to the page. The same line count
    // goes to bottom and draw, so the page starts below exactly the lines drawn.
    const std::size_t lines = messages.fitting(font, height, height - height / 3);
    shown.layout(font, width, height, messages.bottom(font, height, lines));
    shown.draw(view, font, width, height);
    messages.draw(view, font, width, height, lines);
}
