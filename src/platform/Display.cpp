// The video driver chosen, the display tried: Xlib opens and closes it once.
#include "platform/Display.h"

#include <X11/Xlib.h>
#include <stdlib.h>

#include <cstring>

namespace Platform {

// The last argument, 0, keeps a value already in the environment.
void chooseVideoDriver() { setenv("SDL_VIDEODRIVER", "x11", 0); }

std::string missingDisplay(const std::string& program) {
    const char* driver = getenv("SDL_VIDEODRIVER");
    // An unset driver goes on to the display test just as x11 does.
    if (driver && std::strcmp(driver, "x11") != 0) return std::string();
    const char* name = getenv("DISPLAY");
    if (name && *name) {
        // A set DISPLAY may still name a server that is gone, so a real connection is tried and
        // closed at once.
        if (Display* display = XOpenDisplay(name)) {
            XCloseDisplay(display);
            return std::string();
        }
    }
    // An empty DISPLAY reads as not set; ":9" without a server gives "the display :9 cannot be
    // reached".
    const std::string why = name && *name ? std::string("the display ") + name + " cannot be reached"
                                          : std::string("DISPLAY is not set");
    return program + ": no X display found (" + why + "); run it on a desktop, or on a virtual display: " +
           "xvfb-run -a -s \"-screen 0 1024x768x24 -noreset\" " + program +
           " (scripts/run.sh in the source tree starts one)";
}

}  // namespace Platform
