// A tiny program that ends through Log::fatal, for the tests of the error box:
//   message_box_probe plain TITLE TEXT    fatal report straight away
//   message_box_probe grabbed TITLE TEXT  first opens an SDL window that grabs the
//                                         pointer and keyboard, as the game does
#include <SDL.h>

#include <cstring>

#include "log/Log.h"

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    if (std::strcmp(argv[1], "grabbed") == 0) {
        if (SDL_Init(SDL_INIT_VIDEO) < 0 || !SDL_SetVideoMode(320, 240, 0, SDL_SWSURFACE)) return 3;
        SDL_WM_SetCaption("probe game", nullptr);
        SDL_WM_GrabInput(SDL_GRAB_ON);
        SDL_ShowCursor(SDL_DISABLE);
    }
    Log::fatal(argv[2], argv[3]);
}
