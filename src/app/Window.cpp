// Window start-up (SDL, icon, video mode, placement, GLEW) and the main loop.
#include "app/Window.h"

#include <GL/glew.h>
#include <SDL.h>

#include "app/Game.h"
#include "app/PlayRecorder.h"
#include "app/PlayReplay.h"
#include "log/Log.h"
#include "platform/DataFolder.h"
#include "platform/Display.h"
#include "platform/GlDriverResidence.h"
#include "platform/WindowPlacement.h"
#include "render/PassTimer.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <utility>

bool Window::running = false;

Window::Window(int x, int width, int height, std::string caption, std::string iconName)
    : x(x), y(0), width(0), height(0), centerX(0), centerY(0), aspect(0.0f), created(false), samples(4),
      caption(std::move(caption)), iconName(std::move(iconName)), fullscreen(false), lastMouseX(-1),
      lastMouseY(-1), startTicks(0), lastTicks(0), current(nullptr) {
    setSize(width, height);
}

void Window::setSize(int newWidth, int newHeight) {
    width = newWidth;
    height = newHeight;
    centerX = width / 2;
    centerY = height / 2;
    aspect = height != 0 ? static_cast<float>(width) / static_cast<float>(height) : 0.0f;
}

float Window::frameSeconds(uint32_t now, uint32_t last) {
    if (last == 0) return 0.0f;
    return static_cast<float>(static_cast<uint32_t>(now - last)) / 1000.0f;
}

void Window::init() {
    Platform::chooseVideoDriver();
    if (SDL_Init(SDL_INIT_VIDEO) < 0) {
        // One line, not a box that cannot open either.
        const std::string missing = Platform::missingDisplay(program_invocation_short_name);
        if (!missing.empty()) {
            std::fprintf(stderr, "%s\n", missing.c_str());
            std::exit(1);
        }
        Log::fatal("SDL", "Could not initialize", SDL_GetError());
    }

    openWindow();
    startTicks = SDL_GetTicks();
    created = true;
}

void Window::openWindow() {
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    if (!iconName.empty() && !iconMissing) loadIcon();

    if (width < 0) {
        const SDL_VideoInfo* video = SDL_GetVideoInfo();
        setSize(video->current_w, video->current_h);
    }

    openGl();
    SDL_WM_SetCaption(caption.c_str(), nullptr);
    // Key downs with the character the layout types (the console's); the
    // video subsystem's start turns it off.
    SDL_EnableUNICODE(1);
}

void Window::useSamples(int wanted) {
    if (!created) return;
    wanted = wanted > 1 ? wanted : 0;
    if (wanted == samples) return;
    samples = wanted;
    // Setting the video mode again keeps SDL's window, its visual and its
    // context, samples and all: the video subsystem starts again instead, with
    // the GL driver kept loaded across it.
    Platform::keepGlDriverLoaded();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) < 0) Log::fatal("SDL", "Could not initialize", SDL_GetError());
    openWindow();
}

void Window::openGl() {
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 1 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 1 ? samples : 0);
    openVideoMode();

    if (x >= 0) {
        switch (Platform::placeWindow(x, y)) {
        case Platform::Placement::NoWindowInfo: Log::error("SDL", "Could not get window info."); break;
        case Platform::Placement::MoveFailed: Log::error("SDL", "Could not position window."); break;
        case Platform::Placement::Placed: break;
        }
    }

    glewExperimental = GL_TRUE;
    const GLenum status = glewInit();
    if (status != GLEW_OK)
        Log::fatal("GLEW", "Could not initialize", reinterpret_cast<const char*>(glewGetErrorString(status)));
}

// A missing or broken icon costs the icon only, reported once; the window still
// opens. An icon loaded is loaded again for a window opened again: SDL forgets
// it with its video subsystem.
void Window::loadIcon() {
    const std::string path = Platform::DataFolder::locate("icons/" + iconName);
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    SDL_Surface* icon = file ? SDL_LoadBMP_RW(file, 1) : nullptr;
    if (!icon) {
        Log::error("SDL", "Could not load icon \"" + path + "\": " + SDL_GetError());
        iconMissing = true;
        return;
    }
    SDL_SetColorKey(icon, SDL_SRCCOLORKEY, SDL_MapRGB(icon->format, 255, 0, 255));
    SDL_WM_SetIcon(icon, nullptr);  // SDL copies the pixels into the window's icon
    SDL_FreeSurface(icon);
}

// An X server without a multisample visual (a bare Xvfb may be one) still gets a
// window: the mode is retried single-sampled. Other failures surface in glewInit.
void Window::openVideoMode() {
    const Uint32 flags = SDL_OPENGL | (fullscreen ? SDL_FULLSCREEN : 0);
    if (SDL_SetVideoMode(width, height, 0, flags) || samples <= 1) return;
    Log::warning("SDL", std::string("No multisample visual, continuing without multisampling: ") + SDL_GetError());
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
    samples = 0;
    SDL_SetVideoMode(width, height, 0, flags);
}

void Window::start(Game* game) {
    if (!created) Log::fatal("SDL", "No OpenGL Context", "Window not created yet, cannot run");

    games.push_back(game);
    current = game;
    current->init(this);
    current->activate();
    if (recorder) recorder->levelsOf(*current);
}

void Window::run(Game* game) {
    start(game);
    SDL_WM_GrabInput(SDL_GRAB_ON);
    SDL_ShowCursor(SDL_DISABLE);
    running = true;
    while (running) frame();
}

void Window::nextGame() {
    if (games.empty()) return;
    current = games.front();
    games.splice(games.end(), games, games.begin());  // no allocation on the way
    current->activate();
}

void Window::frame() {
    if (replay) {
        if (!replayInput()) return;
    } else {
        gatherInput();
    }
    playFrame(input);
}

void Window::gatherInput() {
    input.events.clear();
    // A loss counts when the focus is still gone at the end of the drain: without
    // a window manager, X moves the focus away and back in one go when it is
    // given to the window it was already following under the pointer.
    bool focusLost = false;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_KEYDOWN:
            input.events.push_back(
                {InputEvent::KeyDown, event.key.keysym.sym, event.key.keysym.scancode, event.key.keysym.unicode});
            break;
        case SDL_KEYUP:
            input.events.push_back({InputEvent::KeyUp, event.key.keysym.sym, event.key.keysym.scancode});
            break;
        case SDL_MOUSEBUTTONDOWN: input.events.push_back({InputEvent::MouseDown, event.button.button}); break;
        case SDL_MOUSEBUTTONUP: input.events.push_back({InputEvent::MouseUp, event.button.button}); break;
        case SDL_ACTIVEEVENT:
            // The keyboard focus, or the window minimised; the pointer leaving is no loss.
            if ((event.active.state & (SDL_APPINPUTFOCUS | SDL_APPACTIVE)) != 0) focusLost = event.active.gain == 0;
            break;
        case SDL_QUIT: running = false; break;
        default: break;
        }
    }
    if (focusLost) input.events.push_back({InputEvent::FocusLost, 0});

    int mouseX = 0, mouseY = 0;
    input.buttons = SDL_GetMouseState(&mouseX, &mouseY);
    input.dx = lastMouseX >= 0 ? mouseX - lastMouseX : 0;
    input.dy = lastMouseX >= 0 ? mouseY - lastMouseY : 0;

    // A hidden pointer is held at the centre; a shown one is free, and the frame says where it is.
    input.pointerFree = SDL_ShowCursor(SDL_QUERY) != SDL_DISABLE;
    input.pointerX = input.pointerFree ? mouseX : 0;
    input.pointerY = input.pointerFree ? mouseY : 0;
    if (!input.pointerFree) {
        SDL_WarpMouse(static_cast<Uint16>(centerX), static_cast<Uint16>(centerY));
        lastMouseX = centerX;
        lastMouseY = centerY;
    } else {
        lastMouseX = mouseX;
        lastMouseY = mouseY;
    }

    const uint32_t now = SDL_GetTicks();
    input.seconds = frameSeconds(now, lastTicks);
    lastTicks = now;
}

bool Window::replayInput() {
    // The real keyboard and mouse are not played; Escape still quits.
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT || (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE))
            running = false;
    }
    if (!running) return false;
    switch (replay->next(input, *current)) {
    case PlayReplay::Next::Frame: return true;
    case PlayReplay::Next::End: Log::info("Replay", "the recording is over"); break;
    case PlayReplay::Next::Desync: Log::error("Replay", replay->message()); break;
    }
    running = false;
    return false;
}

// One frame, its phases in order. A paused game goes through the same phases:
// its update leaves the level standing and its 3-D pass draws the picture it
// kept; the menus come with the 2-D pass.
void Window::playFrame(const InputFrame& frameInput, Drawing drawing) {
    // 1. Input: noted in the recording, then handed to the game (the events, then
    //    what is held, once, as the InputState the level's step reads too).
    if (recorder) recorder->frame(frameInput, *current);
    delivery.deliver(frameInput, *this);

    // 2. Update: a level asked for is built, then the level's step (player, view,
    //    the frame's one view ray, triggers, physics, the colliders' one sync,
    //    groups, particles).
    current->update(frameInput.seconds);
    if (recorder) {
        recorder->consoleOf(*current);
        recorder->levelsOf(*current);
    }
    if (drawing == Drawing::Undrawn) return;

    // 3. The render passes and 4. 2-D (drawFrame).
    drawFrame();

    // 5. Swap: the frame is shown.
    showFrame();
}

void Window::drawFrame() {
    PassTimer* timer = current->passTimer();
    // 3. The render passes: clear, then the 3-D scene, Level::render (glow off-screen,
    //    shadow maps, groups, transparent, glow composite, z-groups).
    current->clear();
    if (timer) timer->passEnded(PassTimer::CLEAR);
    current->render3D();

    // 4. 2-D: the overlay (the frame timer's last frame), the HUD (its crosshair
    //    from the step's ray), the messages and the menus.
    current->render2D();
}

void Window::showFrame() {
    SDL_GL_SwapBuffers();
    if (PassTimer* timer = current->passTimer()) timer->passEnded(PassTimer::SWAP);
}
