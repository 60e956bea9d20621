// SplashScreen: the start-up splash drawn for one frame while the start
// level loads: the logo fitted into the window and two credit blocks in the lower
// corners, light by day (06:00 to 19:59) and dark at night.
#pragma once

#include <ctime>
#include <functional>
#include <memory>

#include "app/Game.h"

class Font;
class Texture;

class SplashScreen : public Game {
public:
    // Where the local time of day comes from; tests set it to a fixed time.
    using Clock = std::function<std::tm()>;

    // The system's local time.
    static std::tm localTime();
    // Daylight from 06:00 up to 19:59.
    static bool isDaylight(const std::tm& time);

    explicit SplashScreen(Clock clock = localTime);
    ~SplashScreen() override;

    void init(Window* window) override;
    void activate() override;
    void render2D() override;

    bool daylight() const { return daylight_; }

private:
    Clock clock;
    Font* nameFont = nullptr;     // the base's large font
    Font* addressFont = nullptr;  // the base's small font
    bool daylight_ = false;
    std::unique_ptr<Texture> logo;  // loaded when drawn, freed with the screen
};
