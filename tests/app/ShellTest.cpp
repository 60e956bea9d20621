// The pause and the menus in the level game, drawn into the test window: a
// paused level stands still (the player, the level's time, the bodies, the
// sounds) and plays on after Resume; the menus answer keys and the pointer on
// the picture they draw; the level under them is not drawn again.
#include <gtest/gtest.h>

#include <AL/al.h>
#include <GL/glew.h>
#include <SDL.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/LevelGame.h"
#include "app/Settings.h"
#include "platform/KeyPlaces.h"
#include "app/Window.h"
#include "log/Log.h"
#include "physics/Collider.h"
#include "render/Font.h"
#include "render/Latin1Codepage.h"
#include "player/PlayerController.h"
#include "render/View.h"
#include "sound/SoundPlayer.h"
#include "sound/Track.h"
#include "support/GLContext.h"
#include "support/GameFixture.h"
#include "support/GameFolder.h"
#include "support/KeyboardLayout.h"

using TestSupport::GLContext;
using TestSupport::Pixel;

namespace {

// A floor, a crate falling onto it from high up, music, and the player facing the crate.
const char* const LEVEL =
    "s\" music.ogg\" s\" music\" sound-new\n"
    "s\" music\" add-looping-track\n"
    "push 0 -0.25 0 v3 translate 10 0.25 10 v3 box-collider cdrop pop\n"
    "push 0 8 -3 v3 translate 0.5 0.5 0.5 v3 box-rigid-body s\" crate.obj\" model cdrop pop\n"
    "push 0 180 0 v3 rotate s\" player-start\" named-transform pop\n";

class ShellTest : public TestSupport::GameFixture<LevelGame> {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        if (IsSkipped()) return;
        folder.reset(new TestSupport::GameFolder(""));
        folder->write("levels/pause.lvl", LEVEL);
        start(std::make_unique<LevelGame>("pause.lvl"));
    }
    void TearDown() override {
        GameFixture::TearDown();
        SDL_ShowCursor(SDL_ENABLE);  // a pause frees the pointer
    }

    // One frame as the main loop runs it, with the pointer free at (x, y) when x >= 0,
    // the keys held as press and release leave them (the game's input by hand).
    void frame(int x = -1, int y = -1, int dx = 0) {
        if (x >= 0)
            game->setInput(keys, x, y, dx, 0, 0);
        else
            game->setInput(keys, WIDTH / 2 + dx, HEIGHT / 2, dx, 0, 0);
        game->update(FRAME_SECONDS);
        game->clear();
        game->render3D();
        game->render2D();
    }
    void press(int key) {
        keys[key] = 1;
        game->keyDown(key);
    }
    void release(int key) {
        keys[key] = 0;
        game->keyUp(key);
    }
    void tap(int key) {
        press(key);
        release(key);
    }

    struct Still {
        std::uint64_t digest = 0;
        float time = 0.0f;
        glm::vec3 feet, crate;
    };
    Still now() {
        Still still;
        EXPECT_TRUE(game->stateDigest(still.digest));
        still.time = game->mainView()->time;
        still.feet = glm::vec3(static_cast<Player&>(*game->currentPlayer()).getWorldMatrix()[3]);
        for (const auto& collider : game->level()->colliders)
            if (glm::vec3(collider->getWorldMatrix()[3]).x == 0.0f && collider->getWorldMatrix()[3].z < -2.0f)
                still.crate = glm::vec3(collider->getWorldMatrix()[3]);
        return still;
    }
    ALint musicState() {
        SoundPlayer& sounds = *game->mainView()->sounds;
        EXPECT_EQ(sounds.tracks.size(), 1u);
        ALint state = 0;
        if (!sounds.tracks.empty() && sounds.tracks[0]->source) alGetSourcei(sounds.tracks[0]->source, AL_SOURCE_STATE, &state);
        return state;
    }
    // The centre of a menu item's row on the picture, window pixels from the top left.
    void rowCentre(int index, int& x, int& y) {
        int left = 0, top = 0, right = 0, bottom = 0;
        ASSERT_TRUE(game->menus().menu().rowOf(index, left, top, right, bottom));
        x = (left + right) / 2;
        y = (top + bottom) / 2;
    }
    // Whether the row of item `index` is drawn selected: its left margin shows the selection's blue.
    bool drawnSelected(int index) {
        int left = 0, top = 0, right = 0, bottom = 0;
        EXPECT_TRUE(game->menus().menu().rowOf(index, left, top, right, bottom));
        const Pixel p = GLContext::readPixel(left + 4, HEIGHT - (top + bottom) / 2);
        return p.b > 100 && p.b > p.r + 40;
    }

    // Presses Down until the item labelled `label` is selected (at most once round).
    bool downTo(const std::string& label) {
        Menu& menu = game->menus().menu();
        for (std::size_t i = 0; i <= menu.items.size(); ++i) {
            if (menu.items[static_cast<std::size_t>(menu.selectedIndex())].label == label) return true;
            tap(SDLK_DOWN);
        }
        return false;
    }

};

TEST_F(ShellTest, APauseFreezesTheLevelAndItsSoundsAndResumePlaysOn) {
    press('w');
    for (int i = 0; i < 20; ++i) frame();
    ASSERT_EQ(musicState(), AL_PLAYING);
    tap(SDLK_ESCAPE);
    ASSERT_TRUE(game->paused());
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE) << "the pointer is free";
    const Still before = now();
    // W stays held and the mouse moves: nothing of the level moves for 300 frames.
    for (int i = 0; i < 300; ++i) frame(-1, -1, 7);
    const Still paused = now();
    EXPECT_EQ(paused.digest, before.digest);
    EXPECT_EQ(paused.time, before.time);
    EXPECT_EQ(paused.feet, before.feet);
    EXPECT_EQ(paused.crate, before.crate);
    EXPECT_GT(paused.crate.y, 1.0f) << "the crate is still falling";
    EXPECT_EQ(musicState(), AL_PAUSED);

    tap(SDLK_ESCAPE);  // Escape in the pause menu resumes
    ASSERT_FALSE(game->paused());
    EXPECT_EQ(musicState(), AL_PLAYING);
    for (int i = 0; i < 20; ++i) frame();
    const Still resumed = now();
    EXPECT_NEAR(resumed.time - paused.time, 20 * FRAME_SECONDS, 1e-4f);
    EXPECT_LT(resumed.feet.z, paused.feet.z - 0.1f) << "walking on";
    EXPECT_LT(resumed.crate.y, paused.crate.y) << "falling on";

    // Losing the focus pauses the same way; a second loss changes nothing.
    game->focusLost();
    EXPECT_TRUE(game->paused());
    EXPECT_EQ(musicState(), AL_PAUSED);
    game->focusLost();
    frame();
    EXPECT_EQ(now().digest, resumed.digest);
}

// The picture under the menu is the level's last one, kept: the first paused
// frame draws the level once more and keeps it; after that the 3-D pass draws
// the kept picture, so a new clear colour never shows in the sky above the
// floor, as it does where the level is drawn.
TEST_F(ShellTest, ThePausedLevelIsNotDrawnAgain) {
    auto skyAfter3D = [&] {
        glClearColor(1.0f, 0.0f, 0.0f, 1.0f);  // the sky red, where the level is drawn
        game->clear();
        game->render3D();
        const Pixel sky = GLContext::readPixel(WIDTH / 2, HEIGHT - 5);
        game->render2D();  // the clear colour back to the game's
        return sky;
    };
    frame();
    EXPECT_GT(skyAfter3D().r, 200) << "the level shows the clear colour in its sky";
    tap(SDLK_ESCAPE);
    frame();  // the first paused frame: the level drawn once more, in its own colours, and kept
    const std::vector<Pixel> kept = GLContext::readPixels(0, 0, WIDTH, HEIGHT);
    for (int i = 0; i < 3; ++i) {
        game->update(FRAME_SECONDS);
        const Pixel sky = skyAfter3D();
        EXPECT_LT(sky.r, 50) << "paused frame " << i << " drew the level again";
        EXPECT_GT(sky.g, 100);
    }
    const std::vector<Pixel> shown = GLContext::readPixels(0, 0, WIDTH, HEIGHT);
    EXPECT_EQ(0, std::memcmp(kept.data(), shown.data(), kept.size() * sizeof(Pixel)));
    tap(SDLK_ESCAPE);
    game->update(FRAME_SECONDS);
    EXPECT_GT(skyAfter3D().r, 200) << "resumed, the level is drawn again";
    // The next pause keeps the level as it is then, not the first pause's picture.
    tap(SDLK_ESCAPE);
    game->update(FRAME_SECONDS);
    EXPECT_GT(skyAfter3D().r, 200) << "the next pause draws the level once more";
}

// W and Shift let go while the menu is open: after Resume the player stands,
// and a phase key shifts the gun's phase, not the player's own.
TEST_F(ShellTest, KeysLetGoInTheMenusAreLetGoForThePlayer) {
    PlayerController& player = *game->currentPlayer();
    tap('3');
    press('w');
    press(SDLK_LSHIFT);
    for (int i = 0; i < 10; ++i) frame();
    tap(SDLK_ESCAPE);
    frame();
    release('w');
    release(SDLK_LSHIFT);
    tap(SDLK_ESCAPE);
    ASSERT_FALSE(game->paused());
    for (int i = 0; i < 10; ++i) frame();  // the walk's own speed runs down
    const glm::vec3 stopped = now().feet;
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_NEAR(glm::length(now().feet - stopped), 0.0f, 0.01f) << "still walking";
    const glm::vec3 ownPhase = player.phase;
    tap('2');
    EXPECT_EQ(player.gunPhase, glm::vec3(0, 1, 0)) << "Shift still held";
    EXPECT_EQ(player.phase, ownPhase);
}

TEST_F(ShellTest, TheMenusAnswerKeysAndThePointerWhereTheyAreDrawn) {
    frame();
    tap(SDLK_ESCAPE);
    frame(WIDTH / 2, HEIGHT / 2);
    Menu& menu = game->menus().menu();
    ASSERT_GE(menu.items.size(), 3u);
    EXPECT_EQ(menu.items.front().label, "Resume");
    EXPECT_EQ(menu.items.back().label, "Quit");
    EXPECT_TRUE(drawnSelected(0));
    // Keys: down, and up past the top to the bottom.
    tap(SDLK_DOWN);
    frame(WIDTH / 2, HEIGHT / 2);
    EXPECT_EQ(menu.selectedIndex(), 1);
    EXPECT_TRUE(drawnSelected(1));
    EXPECT_FALSE(drawnSelected(0));
    tap(SDLK_UP);
    tap(SDLK_UP);
    frame(WIDTH / 2, HEIGHT / 2);
    EXPECT_EQ(menu.selectedIndex(), static_cast<int>(menu.items.size()) - 1);
    EXPECT_TRUE(drawnSelected(static_cast<int>(menu.items.size()) - 1));

    // The pointer moved onto "Levels" selects it, and a click there opens the page.
    int levelsIndex = -1;
    for (std::size_t i = 0; i < menu.items.size(); ++i)
        if (menu.items[i].label == "Levels") levelsIndex = static_cast<int>(i);
    ASSERT_GE(levelsIndex, 0);
    int x = 0, y = 0;
    rowCentre(levelsIndex, x, y);
    frame(x, y);
    EXPECT_EQ(menu.selectedIndex(), levelsIndex);
    EXPECT_TRUE(drawnSelected(levelsIndex));
    game->mouseDown(1);
    frame(x, y);
    ASSERT_EQ(game->menus().page(), Shell::Page::Levels);
    EXPECT_EQ(menu.items.front().label, "pause.lvl");
    // A click off the menu does nothing; Escape goes back a page, not out.
    game->mouseDown(1);
    frame(2, 2);
    EXPECT_EQ(game->menus().page(), Shell::Page::Levels);
    tap(SDLK_ESCAPE);
    EXPECT_EQ(game->menus().page(), Shell::Page::Pause);
    EXPECT_EQ(menu.items[static_cast<std::size_t>(menu.selectedIndex())].label, "Levels");

    // Quit by a click ends the main loop, as Escape did before the menus.
    frame(WIDTH / 2, HEIGHT / 2);
    rowCentre(static_cast<int>(menu.items.size()) - 1, x, y);
    game->mouseDown(1);
    frame(x, y);
    EXPECT_FALSE(Window::running);
}

TEST_F(ShellTest, LevelsPlaysALevelAgainAndANewGameAsksFirst) {
    for (int i = 0; i < 30; ++i) frame();
    tap(SDLK_ESCAPE);
    Menu& menu = game->menus().menu();
    ASSERT_TRUE(downTo("Levels"));
    tap(SDLK_RETURN);
    ASSERT_EQ(game->menus().page(), Shell::Page::Levels);
    // "New game" asks first; Back keeps the game as it is.
    ASSERT_TRUE(downTo("New game"));
    tap(SDLK_RETURN);
    ASSERT_EQ(game->menus().page(), Shell::Page::NewGame);
    EXPECT_EQ(menu.items[static_cast<std::size_t>(menu.selectedIndex())].label, "Back") << "the safe choice first";
    tap(SDLK_RETURN);
    EXPECT_EQ(game->menus().page(), Shell::Page::Levels);
    EXPECT_TRUE(game->requestedLevel().empty());
    // The level reached, played again: the game resumes and builds it afresh.
    menu.select(menu.items[0].id);
    tap(SDLK_RETURN);
    EXPECT_FALSE(game->paused());
    EXPECT_EQ(game->requestedLevel(), "pause.lvl");
    const unsigned loads = game->levelLoads();
    frame();
    EXPECT_EQ(game->levelLoads(), loads + 1);
}

// The Settings page: a change is in force at once where it can be, the window's
// size waits for the next start and says so, a key is rebound by pressing it.
TEST_F(ShellTest, SettingsChangeAtOnceOrSayFromTheNextStartAndKeysAreRebound) {
    frame();
    tap(SDLK_ESCAPE);
    Menu& menu = game->menus().menu();
    ASSERT_TRUE(downTo("Settings"));
    tap(SDLK_RETURN);
    ASSERT_EQ(game->menus().page(), Shell::Page::Settings);
    ASSERT_EQ(menu.items.size(), static_cast<std::size_t>(Settings::Count) + 1) << "every setting, then Back";

    menu.select(Settings::FieldOfView);
    tap(SDLK_RIGHT);
    EXPECT_EQ(game->settings().fieldOfView, 80);
    EXPECT_FLOAT_EQ(game->fieldOfView(), 80.0f) << "in force at once";
    EXPECT_EQ(menu.items[Settings::FieldOfView].value, "80 degrees");

    // A click on the value's left half lowers it, on its right half raises it.
    frame(WIDTH / 2, HEIGHT / 2);
    int left = 0, top = 0, right = 0, bottom = 0;
    ASSERT_TRUE(menu.rowOf(Settings::FieldOfView, left, top, right, bottom));
    const int middle = (menu.valuesLeft() + right) / 2;
    game->mouseDown(1);
    frame(menu.valuesLeft() + 2, (top + bottom) / 2);
    EXPECT_EQ(game->settings().fieldOfView, 75);
    game->mouseDown(1);
    frame(middle + 2, (top + bottom) / 2);
    game->mouseDown(1);
    frame(right - 2, (top + bottom) / 2);
    EXPECT_EQ(game->settings().fieldOfView, 85);

    menu.select(Settings::WindowSize);
    tap(SDLK_RIGHT);
    EXPECT_NE(menu.note.find("from the next start"), std::string::npos) << menu.note;
    EXPECT_EQ(window.width, WIDTH) << "the window keeps its size until then";

    // Jump rebound: choose it, press K; K jumps (its label shown), Space no longer.
    const int jump = Settings::keyId(KeyBindings::Action::Jump);
    menu.select(jump);
    tap(SDLK_RETURN);
    EXPECT_EQ(menu.items[static_cast<std::size_t>(jump)].value, "press a key");
    const int k = KeyPlaces::usPlace('k');
    game->keyDown('k', k);
    EXPECT_EQ(game->settings().keys.place(KeyBindings::Action::Jump), k);
    EXPECT_EQ(menu.items[static_cast<std::size_t>(jump)].value, "K");
    // Escape while waiting keeps the key.
    tap(SDLK_RETURN);
    tap(SDLK_ESCAPE);
    EXPECT_EQ(game->settings().keys.place(KeyBindings::Action::Jump), k);
    EXPECT_EQ(game->menus().page(), Shell::Page::Settings);
    // Back, Back: playing again.
    tap(SDLK_ESCAPE);
    tap(SDLK_ESCAPE);
    EXPECT_FALSE(game->paused());
}

// The lines on screen (the level's name as it begins, a failed save) stay
// above an open menu: over a short page and over the Settings page, which
// fills the window, with one line or the most there can be.
TEST_F(ShellTest, LinesOnScreenNeverLieOverAnOpenMenu) {
    const Font font(16, new Fonts::Latin1(), "Michroma.ttf");  // the menus' font
    frame();
    ASSERT_EQ(game->screenMessages().lines().size(), 1u) << "the level's name";
    tap(SDLK_ESCAPE);
    Menu& menu = game->menus().menu();
    auto check = [&](const char* what) {
        frame(WIDTH / 2, HEIGHT / 2);
        const ScreenMessages& messages = game->screenMessages();
        const std::size_t drawn = messages.fitting(font, HEIGHT, HEIGHT - HEIGHT / 3);
        EXPECT_GE(drawn, 1u) << what << ": the newest line is shown";
        const int below = messages.bottom(font, HEIGHT, drawn);
        EXPECT_GE(menu.panelTop(), below) << what;
        int left = 0, top = 0, right = 0, bottom = 0;
        ASSERT_TRUE(menu.rowOf(menu.selectedIndex(), left, top, right, bottom));
        EXPECT_LE(bottom, HEIGHT) << what << ": the page stays in the window";
        // Where the newest line is drawn, its white letters show.
        const int lineTop = below - static_cast<int>(font.lineHeight) - 6;
        bool letters = false;
        for (const Pixel& p : GLContext::readPixels(0, HEIGHT - below, WIDTH, below - lineTop))
            letters = letters || (p.r > 200 && p.g > 200 && p.b > 200);
        EXPECT_TRUE(letters) << what;
    };
    ASSERT_TRUE(downTo("Settings"));
    tap(SDLK_RETURN);
    check("Settings, the level's name");
    for (std::size_t i = 1; i < ScreenMessages::MOST_LINES; ++i)
        game->showMessage("Could not save the settings " + std::to_string(i));
    check("Settings, the most lines");
    tap(SDLK_ESCAPE);
    check("pause menu, the most lines");
}

// A French layout's labels: É, &, Z ... are drawn on the Settings page in the
// menus' Latin-1 font (the game's ASCII font would leave É blank); a layout
// whose letters are past Latin-1 shows the US letters of their places.
TEST_F(ShellTest, KeyLabelsOfAFrenchLayoutAreDrawnOnTheSettingsPage) {
    TestSupport::KeyboardLayout keyboard;  // the display's layout comes back as it was
    ASSERT_TRUE(keyboard.kept()) << "no display, or its keymap cannot be read";
    ASSERT_TRUE(keyboard.use("fr"));
    auto relabelled = [&] {
        Settings settings = game->settings();
        settings.keys.refreshLabels();
        game->applySettings(settings);
        return game->settings().keys;
    };
    const KeyBindings french = relabelled();
    using Action = KeyBindings::Action;
    EXPECT_EQ(french.label(Action::Phase1), "&");
    EXPECT_EQ(french.label(Action::Phase2), "\xC3\x89");  // É
    EXPECT_EQ(french.label(Action::Phase3), "\"");
    EXPECT_EQ(french.label(Action::WalkForward), "Z");
    EXPECT_EQ(french.label(Action::WalkLeft), "Q");
    EXPECT_EQ(KeyPlaces::label(34), "^") << "a dead circumflex";

    frame();
    tap(SDLK_ESCAPE);
    Menu& menu = game->menus().menu();
    ASSERT_TRUE(downTo("Settings"));
    tap(SDLK_RETURN);
    frame(WIDTH / 2, HEIGHT / 2);
    const int phase2 = Settings::keyId(Action::Phase2);
    menu.select(phase2);
    frame(WIDTH / 2, HEIGHT / 2);
    EXPECT_EQ(menu.items[static_cast<std::size_t>(phase2)].value, "\xC3\x89");
    int left = 0, top = 0, right = 0, bottom = 0;
    ASSERT_TRUE(menu.rowOf(phase2, left, top, right, bottom));
    int ink = 0;  // the value's yellow
    for (const Pixel& p : GLContext::readPixels(menu.valuesLeft(), HEIGHT - bottom, right - menu.valuesLeft(), bottom - top))
        if (p.r > 150 && p.g > 110 && p.b < p.g - 40) ++ink;
    EXPECT_GT(ink, 20) << "the label is drawn";

    ASSERT_TRUE(keyboard.use("ru"));
    const KeyBindings russian = relabelled();
    EXPECT_EQ(russian.label(Action::WalkForward), "W");
    EXPECT_EQ(russian.label(Action::Phase2), "2");
}

}  // namespace
