// The one way input reaches a game: events in order, Tab kept from the game,
// Escape and a focus loss given to it, the key state built from the events
// alone, the motion and the free pointer's place through setInput.
#include <gtest/gtest.h>

#include <SDL_keysym.h>

#include <string>
#include <vector>

#include "app/Game.h"
#include "app/InputDelivery.h"
#include "app/Window.h"

namespace {

class ListeningGame : public Game {
public:
    explicit ListeningGame(std::vector<std::string>& heard, const char* name) : heard(heard), name(name) {}
    void activate() override { heard.push_back(name + std::string(" activated")); }
    void keyDown(int key, int, int) override { heard.push_back(name + std::string(" kd ") + std::to_string(key)); }
    void keyUp(int key, int) override { heard.push_back(name + std::string(" ku ") + std::to_string(key)); }
    void mouseDown(int button) override { heard.push_back(name + std::string(" md ") + std::to_string(button)); }
    void mouseUp(int button) override { heard.push_back(name + std::string(" mu ") + std::to_string(button)); }
    void focusLost() override { heard.push_back(name + std::string(" focus lost")); }
    void setInput(const InputState& state) override {
        keyState = state.keys;
        heard.push_back(name + std::string(" input ") + std::to_string(state.x) + " " + std::to_string(state.y) +
                        " " + std::to_string(state.dx) + " " + std::to_string(state.dy) + " " +
                        std::to_string(state.buttons));
    }
    const uint8_t* keyState = nullptr;

private:
    std::vector<std::string>& heard;
    const char* name;
};

}  // namespace

TEST(InputDelivery, EventsReachTheCurrentGameInOrderAndTabIsTheWindows) {
    std::vector<std::string> heard;
    ListeningGame first(heard, "first"), second(heard, "second");
    Window window(0, 200, 100, "test", "");
    window.games = {&second, &first};  // the next game first, as Window::nextGame takes them
    window.current = &first;
    Window::running = true;

    InputDelivery delivery;
    InputFrame frame;
    frame.dx = 4;
    frame.dy = -3;
    frame.buttons = 1;
    frame.events = {{InputEvent::KeyDown, 'w'},         {InputEvent::MouseDown, 1}, {InputEvent::KeyDown, SDLK_TAB},
                    {InputEvent::KeyDown, SDLK_LSHIFT}, {InputEvent::KeyUp, 'w'},   {InputEvent::MouseUp, 3}};
    delivery.deliver(frame, window);
    EXPECT_EQ(heard, (std::vector<std::string>{"first kd 119", "first md 1", "second activated",
                                               "second kd " + std::to_string(SDLK_LSHIFT), "second ku 119",
                                               "second mu 3", "second input 104 47 4 -3 1"}));
    EXPECT_TRUE(Window::running);
    // The key state is the events' own: w went down and up, shift stays down.
    ASSERT_EQ(second.keyState, delivery.keyState());
    EXPECT_EQ(delivery.keyState()['w'], 0);
    EXPECT_EQ(delivery.keyState()[SDLK_LSHIFT], 1);
    EXPECT_EQ(delivery.keyState()[SDLK_TAB], 1);

    heard.clear();
    frame = InputFrame();
    frame.events = {{InputEvent::KeyDown, SDLK_ESCAPE}, {InputEvent::KeyUp, SDLK_LSHIFT}, {InputEvent::FocusLost, 0}};
    // A free pointer is where the frame says, not the centre plus the motion.
    frame.pointerFree = true;
    frame.pointerX = 17;
    frame.pointerY = 83;
    frame.dx = 2;
    delivery.deliver(frame, window);
    EXPECT_TRUE(Window::running) << "Escape is the game's to act on";
    EXPECT_EQ(heard, (std::vector<std::string>{"second kd 27", "second ku " + std::to_string(SDLK_LSHIFT),
                                               "second focus lost", "second input 17 83 2 0 0"}));
    EXPECT_EQ(delivery.keyState()[SDLK_LSHIFT], 0);
}

// A game without menus ends the main loop on Escape, as the game always did.
TEST(InputDelivery, EscapeEndsTheLoopOfAGameWithoutMenus) {
    Game game;
    Window window(0, 200, 100, "test", "");
    window.current = &game;
    Window::running = true;
    InputDelivery delivery;
    InputFrame frame;
    frame.events = {{InputEvent::KeyDown, SDLK_ESCAPE}};
    delivery.deliver(frame, window);
    EXPECT_FALSE(Window::running);
}
