// GameFixture: what the tests of a running game share. A GL context (the test
// is skipped without one), the log kept in memory, an 800 x 600 window, the
// game folder the test makes (a Folder), and a game of type G started in the window and
// driven a frame at a time as the main loop drives it. Header-only: its user
// links the app library.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "app/Window.h"
#include "log/Log.h"
#include "support/GLContext.h"
#include "support/GameFolder.h"

namespace TestSupport {

template <class G, class Folder = GameFolder>
class GameFixture : public ::testing::Test {
protected:
    static constexpr float FRAME_SECONDS = 1.0f / 60.0f;

    void SetUp() override {
        TURBINE_REQUIRE_GL();
        Log::setOutputMode(Log::OUTPUT_GL);
        Log::clearEntries();
    }
    void TearDown() override {
        if (game) game->release();
        game.reset();
        folder.reset();
        Log::clearEntries();
    }

    // Makes `made` the game and starts it in the window.
    void start(std::unique_ptr<G> made) {
        game = std::move(made);
        game->init(&window);
        game->activate();
    }
    // The frame's input (the mouse at the window's middle, turned by `turnPixels`) and its update.
    void update(float seconds = FRAME_SECONDS, int turnPixels = 0) {
        game->setInput(keys, 400, 300, turnPixels, 0, 0);
        game->update(seconds);
    }
    // One frame as the main loop runs it, but for the swap.
    void frame(float seconds = FRAME_SECONDS, int turnPixels = 0) {
        update(seconds, turnPixels);
        game->clear();
        game->render3D();
        game->render2D();
    }

    std::uint8_t keys[SDLK_LAST] = {};
    Window window{0, 800, 600, "test", ""};
    std::unique_ptr<Folder> folder;
    std::unique_ptr<G> game;
};

}  // namespace TestSupport
