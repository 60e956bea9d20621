/*
 * Builds the Settings page from the settings' table and turns a choice on it into a changed copy
 * of the game's settings. fill only writes the menu, so what choose and takeKey alter shows once
 * the page is filled again. A key row takes two calls: choose marks it as waiting, and the next
 * takeKey ends that wait whatever it is given.
 */
#include "app/SettingsScreen.h"

#include <SDL_keysym.h>

#include "app/LevelGame.h"
#include "app/Settings.h"

const char* const SettingsScreen::NEXT_START = "from the next start";

void SettingsScreen::fill(Menu& menu) {
    const Settings& settings = game.settings();
    menu.reset("Settings");
    for (int id = 0; id < Settings::Count; ++id) {
        const Settings::Info& info = Settings::info(id);
        const bool key = info.kind == Settings::Kind::Key;
        std::string value = id == waiting ? std::string("press a key") : settings.shown(id);
        // The star points to the note below the items, which explains it until a first change
        // replaces that text.
        if (info.nextStart) value += " *";
        menu.add(id, info.label, value, !key);
    }
    menu.add(BACK, "Back");
    if (waiting >= 0)
        menu.note = std::string("Press the key for ") + Settings::info(waiting).label + " (Escape: keep " +
                    settings.shown(waiting) + ")";
    else
        menu.note = lastNote.empty() ? std::string("* ") + NEXT_START : lastNote;
}

bool SettingsScreen::choose(const Menu::Choice& choice) {
    // Lowering or raising Back stays on the page; only choosing it leaves.
    if (choice.id == BACK) return choice.action == Menu::Action::Choose;
    if (choice.id < 0 || choice.id >= Settings::Count) return false;
    if (Settings::info(choice.id).kind == Settings::Kind::Key) {
        if (choice.action == Menu::Action::Choose) waiting = choice.id;
        return false;
    }
    // Less steps down and every other action steps up, so choosing a row raises it too.
    change(choice.id, choice.action == Menu::Action::Less ? -1 : 1, 0);
    return false;
}

void SettingsScreen::takeKey(int key, int place) {
    const int id = waiting;
    // Cleared ahead of the early return, so Escape or a key without a place also ends the wait.
    waiting = -1;
    if (id < 0 || key == SDLK_ESCAPE || place <= 0) return;
    change(id, 0, place);
}

void SettingsScreen::change(int id, int direction, int place) {
    // Edited as a copy, so an Unchanged result returns with the game's settings untouched.
    Settings next = game.settings();
    const Settings::Info& info = Settings::info(id);
    const Settings::Applied applied = info.kind == Settings::Kind::Key
                                          ? next.bindKey(Settings::actionOf(id), place)
                                          : next.step(id, direction);
    if (applied == Settings::Applied::Unchanged) return;
    // Every change is kept and saved; the window's own take effect when it opens
    // again. A folder that cannot be written shows as the files' notice (LevelGame::update).
    game.changeSettings(next);
    lastNote = std::string(info.label) + ": " + next.shown(id);
    // Anti-aliasing in a window that opened without multisamples waits for the next start too.
    const bool samplesRow = id == Settings::Graphics || id == Settings::AntiAliasing;
    if (applied == Settings::Applied::NextStart || (samplesRow && game.samplesWaitForNextStart()))
        lastNote += std::string(", ") + NEXT_START;
}
