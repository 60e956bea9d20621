// GameFixture: what the tests of a running game share. A GL context (the test
// is skipped without one), the log kept in memory, an 800 x 600 window, the
// game folder the test makes (a Folder), and a game of type G started in the window and
// driven a frame at a time through the window's own frame (Window::playFrame).
// Header-only: its user links the app library.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "app/Window.h"
#include "recording/InputFrame.h"
#include "log/Log.h"
#include "support/GLContext.h"
#include "support/GameFolder.h"

namespace TestSupport {

template <class G, class Folder = GameFolder>
class GameFixture : public ::testing::Test {
protected:
    static constexpr float FRAME_SECONDS = 1.0f / 60.0f;
    static constexpr int WIDTH = 800, HEIGHT = 600;  // the window's, and the GL context's

    void SetUp() override {
        TURBINE_REQUIRE_GL();
        Log::setOutputMode(Log::OUTPUT_GL);
        Log::clearEntries();
        Window::running = true;  // as the main loop has it while it plays frames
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
    // The frame's input (no events, the pointer held at the window's middle and
    // turned by `turnPixels`) and its update, through the window's frame with
    // the game (however the test made it) as the window's current one.
    void update(float seconds = FRAME_SECONDS, int turnPixels = 0) {
        window.games = {game.get()};
        window.current = game.get();
        window.playFrame(input(seconds, turnPixels), Window::Drawing::Undrawn);
    }
    // One frame as the main loop plays it, but for the swap: the picture stays
    // in the back buffer for the test to read.
    void frame(float seconds = FRAME_SECONDS, int turnPixels = 0) {
        update(seconds, turnPixels);
        window.drawFrame();
    }

    std::uint8_t keys[SDLK_LAST] = {};  // for a test that hands a game its input by hand
    Window window{0, WIDTH, HEIGHT, "test", ""};
    std::unique_ptr<Folder> folder;
    std::unique_ptr<G> game;

private:
    const InputFrame& input(float seconds, int turnPixels) {
        frameInput.clear();
        frameInput.seconds = seconds;
        frameInput.dx = turnPixels;
        return frameInput;
    }
    InputFrame frameInput;
};

}  // namespace TestSupport
