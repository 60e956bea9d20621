// The video driver and the display check: the x11 driver asked for unless the
// user named one, and one line when no X display can be reached.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>

#include "platform/Display.h"

namespace {

// Sets (or with null unsets) an environment variable for one test, and puts it back.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : name(name) {
        const char* old = getenv(name);
        had = old != nullptr;
        if (had) before = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedVariable() {
        if (had)
            setenv(name, before.c_str(), 1);
        else
            unsetenv(name);
    }

private:
    const char* name;
    bool had = false;
    std::string before;
};

TEST(VideoDriver, X11IsAskedForUnlessTheUserNamedADriver) {
    {
        ScopedVariable driver("SDL_VIDEODRIVER", nullptr);
        Platform::chooseVideoDriver();
        ASSERT_NE(getenv("SDL_VIDEODRIVER"), nullptr);
        EXPECT_STREQ(getenv("SDL_VIDEODRIVER"), "x11");
    }
    ScopedVariable driver("SDL_VIDEODRIVER", "dummy");
    Platform::chooseVideoDriver();
    EXPECT_STREQ(getenv("SDL_VIDEODRIVER"), "dummy");
}

TEST(VideoDriver, WithoutADisplayTheX11DriverSaysSoInOneLineAndAnotherDriverIsNotAsked) {
    ScopedVariable display("DISPLAY", nullptr);
    // SDL takes "X11" for its X driver as well.
    for (const char* driver : {static_cast<const char*>(nullptr), "x11", "X11"}) {
        ScopedVariable chosen("SDL_VIDEODRIVER", driver);
        const std::string line = Platform::missingDisplay("turbine");
        EXPECT_EQ(line.rfind("turbine: no X display found (DISPLAY is not set); ", 0), 0u) << line;
        EXPECT_NE(line.find("xvfb-run"), std::string::npos) << line;
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    }
    // A driver of the user's that is not X's: theirs to answer for.
    ScopedVariable chosen("SDL_VIDEODRIVER", "dummy");
    EXPECT_EQ(Platform::missingDisplay("turbine"), "");
}

}  // namespace
