// The console in the level game: opened by its key's place through the input
// path the window uses, lines typed there act on the level being played, the
// player takes neither keys nor mouse while it is open, and it is drawn over
// the top of the picture.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "app/InputDelivery.h"
#include "app/LevelGame.h"
#include "app/Window.h"
#include "player/PlayerController.h"
#include "support/GLContext.h"
#include "support/GameFixture.h"
#include "support/GameFolder.h"

namespace {

const float FRAME = 1.0f / 60.0f;
const int PLACE_GRAVE = 49, PLACE_W = 25;

class ConsoleGameTest : public TestSupport::GameFixture<LevelGame> {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        if (IsSkipped()) return;
        folder.reset(new TestSupport::GameFolder(std::string(TURBINE_TEST_DATA_DIR) + "/app/levels"));
        start(std::make_unique<LevelGame>("plain.lvl"));
        frame();
        window.current = game.get();
    }
    void TearDown() override {
        window.current = nullptr;
        GameFixture::TearDown();
    }
    // One frame with these events and this mouse motion, delivered as the window does.
    void play(std::vector<InputEvent> events, int dx = 0, int dy = 0) {
        input.clear();
        input.seconds = FRAME;
        input.dx = dx;
        input.dy = dy;
        input.events = std::move(events);
        delivery.deliver(input, window);
        game->update(FRAME);
    }
    static std::vector<InputEvent> typed(const std::string& text) {
        std::vector<InputEvent> events;
        for (char c : text) {
            const bool quote = c == '"';
            if (quote) events.push_back({InputEvent::KeyDown, SDLK_LSHIFT, 50});
            const int key = quote ? '\'' : c;
            events.push_back({InputEvent::KeyDown, key, 0});
            events.push_back({InputEvent::KeyUp, key, 0});
            if (quote) events.push_back({InputEvent::KeyUp, SDLK_LSHIFT, 50});
        }
        events.push_back({InputEvent::KeyDown, SDLK_RETURN, 0});
        events.push_back({InputEvent::KeyUp, SDLK_RETURN, 0});
        return events;
    }
    glm::vec3 playerPlace() {
        Player& body = *game->currentPlayer();
        body.updateWorldMatrix();
        return glm::vec3(body.getWorldMatrix()[3]);
    }

    InputDelivery delivery;
    InputFrame input;
};

TEST_F(ConsoleGameTest, ALineTypedMakesAModelInTheLevelWhileThePlayerStandsStill) {
    play({{InputEvent::KeyDown, '`', PLACE_GRAVE}, {InputEvent::KeyUp, '`', PLACE_GRAVE}});
    ASSERT_TRUE(game->levelConsole().isOpen());
    const std::size_t models = game->level()->looseModels.size();
    const glm::vec3 before = playerPlace();
    const glm::mat4 looking = game->currentPlayer()->head->getWorldMatrix();

    // "w" is typed, not walked; the mouse does not turn the player.
    play(typed("push 0 1 -2 v3 translate s\" crate.obj\" model pop"), 40);
    for (int k = 0; k < 20; ++k) play({{InputEvent::KeyDown, 'w', PLACE_W}}, 30, 25);
    play({{InputEvent::KeyUp, 'w', PLACE_W}});
    EXPECT_EQ(game->level()->looseModels.size(), models + 1) << game->levelConsole().text();
    EXPECT_LT(glm::length(playerPlace() - before), 0.01f) << "the player walked while the console was open";
    EXPECT_EQ(game->currentPlayer()->head->getWorldMatrix(), looking) << "the mouse turned the player";
    EXPECT_EQ(game->levelConsole().line().text(), std::string(20, 'w'));

    // Tab reaches the open console (instead of turning to another game) and completes.
    std::vector<InputEvent> events = {{InputEvent::KeyDown, SDLK_LCTRL, 37}, {InputEvent::KeyDown, 'u', 30},
                                      {InputEvent::KeyUp, 'u', 30}, {InputEvent::KeyUp, SDLK_LCTRL, 37}};
    for (char c : std::string("pus")) {
        events.push_back({InputEvent::KeyDown, c, 0});
        events.push_back({InputEvent::KeyUp, c, 0});
    }
    events.push_back({InputEvent::KeyDown, SDLK_TAB, 23});
    play(events);
    EXPECT_EQ(game->levelConsole().line().text(), "push ");
    // A key down types the character of the player's layout, not its symbol's
    // (Shift and the key of & and 1 on a French keyboard).
    play({{InputEvent::KeyDown, SDLK_LSHIFT, 50}, {InputEvent::KeyDown, '&', 10, '1'}, {InputEvent::KeyUp, '&', 10},
          {InputEvent::KeyUp, SDLK_LSHIFT, 50}});
    EXPECT_EQ(game->levelConsole().line().text(), "push 1");

    // Drawn over the top of the picture, not over the bottom.
    game->clear();
    game->render3D();
    game->render2D();
    const TestSupport::Pixel top = TestSupport::GLContext::readPixel(400, 590);
    EXPECT_LT(top.r + top.g + top.b, 120) << "the console's dark backing";

    // Closed, the keys and the mouse are the player's again.
    play({{InputEvent::KeyDown, '`', PLACE_GRAVE}, {InputEvent::KeyUp, '`', PLACE_GRAVE}});
    EXPECT_FALSE(game->levelConsole().isOpen());
    for (int k = 0; k < 20; ++k) play({{InputEvent::KeyDown, 'w', PLACE_W}});
    play({{InputEvent::KeyUp, 'w', PLACE_W}});
    EXPECT_GT(glm::length(playerPlace() - before), 0.5f);
    const glm::mat4 walked = game->currentPlayer()->head->getWorldMatrix();
    play({}, 0, 25);
    EXPECT_NE(game->currentPlayer()->head->getWorldMatrix(), walked) << "the mouse tilts the head";
}

}  // namespace
