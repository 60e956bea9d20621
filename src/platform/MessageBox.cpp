// The blocking error box: a small Xlib window of its own, with the title as window
// name, the text in a core X font and an OK button. Any key, any click or closing the
// window dismisses it. Without a display it only writes to standard error.
#include "platform/MessageBox.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace Platform {

namespace {

// Shows an error in a plain X window and blocks until it is dismissed. showMessageBox writes the
// text to standard error, opens its own display connection, frees any input grab and runs a Dialog
// on it. The Dialog wraps the text, sizes and maps its window once, and from then on draws only in
// answer to Expose events. Because the connection is private, the event loop need not sort out
// events for other windows.
const size_t WRAP_COLUMNS = 72;  // long lines are wrapped at a word boundary
const size_t MAX_LINES = 30;     // the box never grows beyond the screen
const int MARGIN = 16;
const int BUTTON_WIDTH = 80;
const int BUTTON_HEIGHT = 26;

std::vector<std::string> wrapText(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // With <= an empty text still gives one empty line, and a trailing newline gives an empty last
    // line.
    while (start <= text.size() && lines.size() < MAX_LINES) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string paragraph = text.substr(start, end - start);
        while (paragraph.size() > WRAP_COLUMNS && lines.size() < MAX_LINES) {
            // The search includes index 72, so a space right after 72 characters still allows a
            // full line. Without a usable space the word is cut hard: 100 unbroken characters
            // become 72 and 28.
            size_t cut = paragraph.rfind(' ', WRAP_COLUMNS);
            if (cut == std::string::npos || cut == 0) cut = WRAP_COLUMNS;
            lines.push_back(paragraph.substr(0, cut));
            // The space at the break is dropped; a hard cut keeps every character.
            paragraph.erase(0, paragraph[cut] == ' ' ? cut + 1 : cut);
        }
        // Checked again because wrapping this paragraph may already have reached the limit.
        if (lines.size() < MAX_LINES) lines.push_back(paragraph);
        start = end + 1;
    }
    return lines;
}

// The game may hold the pointer and keyboard grab; a box nobody can reach would
// leave the process hanging with the input captured.
void releaseGameInput() {
    // SDL's grab and cursor calls need the video subsystem, and an error may come before it is up.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    SDL_WM_GrabInput(SDL_GRAB_OFF);
    SDL_ShowCursor(SDL_ENABLE);
}

class Dialog {
public:
    Dialog(Display* display, const std::string& title, const std::string& text)
        : display(display), lines(wrapText(text)) {
        font = XLoadQueryFont(display, "fixed");
        // The font may be missing on the server; these fixed sizes, with widthOf's 6 pixels a
        // character, then keep the layout usable.
        lineHeight = font ? font->ascent + font->descent + 2 : 15;
        ascent = font ? font->ascent : 11;

        int textWidth = 0;
        for (const std::string& line : lines) textWidth = std::max(textWidth, widthOf(line));
        // The inner width never falls below the button with a margin on each side. A 60-pixel text
        // gives max(60, 80 + 32) + 32 = 144.
        width = std::max(textWidth, BUTTON_WIDTH + 2 * MARGIN) + 2 * MARGIN;
        // Three lines of 15 pixels give 16 + 45 + 16 + 26 + 16 = 119.
        height = MARGIN + static_cast<int>(lines.size()) * lineHeight + MARGIN + BUTTON_HEIGHT + MARGIN;

        const int screen = DefaultScreen(display);
        // Clamped so that a box wider than the screen still starts at its left edge.
        const int x = std::max(0, (DisplayWidth(display, screen) - width) / 2);
        const int y = std::max(0, (DisplayHeight(display, screen) - height) / 2);
        const unsigned long black = BlackPixel(display, screen);
        const unsigned long white = WhitePixel(display, screen);
        window = XCreateSimpleWindow(display, RootWindow(display, screen), x, y, width, height, 1, black, white);

        XStoreName(display, window, title.c_str());
        XClassHint classHint{const_cast<char*>("turbine-error"), const_cast<char*>("Turbine")};
        XSetClassHint(display, window, &classHint);
        XSizeHints* size = XAllocSizeHints();
        size->flags = PPosition | PMinSize | PMaxSize;
        size->x = x;
        size->y = y;
        // Equal minimum and maximum ask the window manager for a fixed size, which suits a layout
        // computed only once.
        size->min_width = size->max_width = width;
        size->min_height = size->max_height = height;
        XSetWMNormalHints(display, window, size);
        XFree(size);

        Atom dialogType = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
        // Format 32 makes Xlib read an array of longs, which matches Atom whatever the size of a
        // long.
        XChangeProperty(display, window, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                        PropModeReplace, reinterpret_cast<unsigned char*>(&dialogType), 1);
        deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
        // Asks for a message when the window is closed. Otherwise the window manager may cut the
        // connection, and Xlib's default reaction to that ends the process.
        XSetWMProtocols(display, window, &deleteWindow, 1);

        // Selected before mapping, so the first Expose cannot be missed; StructureNotifyMask
        // brings DestroyNotify.
        XSelectInput(display, window, ExposureMask | KeyPressMask | ButtonPressMask | StructureNotifyMask);
        gc = XCreateGC(display, window, 0, nullptr);
        XSetForeground(display, gc, black);
        if (font) XSetFont(display, gc, font->fid);
        XMapRaised(display, window);
    }

    ~Dialog() {
        // Destroying a window that is already gone would raise a BadWindow error, hence the flag
        // set on DestroyNotify.
        if (!destroyed) XDestroyWindow(display, window);
        XFreeGC(display, gc);
        if (font) XFreeFont(display, font);
        XSync(display, False);
    }

    // Blocks until the user dismisses the box or someone destroys its window.
    void waitUntilDismissed() {
        for (;;) {
            XEvent event;
            XNextEvent(display, &event);
            switch (event.type) {
            case Expose:
                // Expose events come in series; count 0 marks the last, and draw repaints the
                // whole window once for all of them.
                if (event.xexpose.count == 0) draw();
                break;
            case KeyPress:
            case ButtonPress:
                return;
            case ClientMessage:
                if (static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow) return;
                break;
            case DestroyNotify:
                destroyed = true;
                return;
            default:
                break;
            }
        }
    }

private:
    int widthOf(const std::string& line) const {
        return font ? XTextWidth(font, line.c_str(), static_cast<int>(line.size()))
                    : static_cast<int>(line.size()) * 6;
    }

    void draw() {
        XClearWindow(display, window);
        // XDrawString positions text by its baseline, so the first line starts one ascent below
        // the margin: 16 + 11 = 27 with the fallback sizes.
        int baseline = MARGIN + ascent;
        for (const std::string& line : lines) {
            XDrawString(display, window, gc, MARGIN, baseline, line.c_str(), static_cast<int>(line.size()));
            baseline += lineHeight;
        }
        const int buttonX = (width - BUTTON_WIDTH) / 2;
        const int buttonY = height - MARGIN - BUTTON_HEIGHT;
        XDrawRectangle(display, window, gc, buttonX, buttonY, BUTTON_WIDTH, BUTTON_HEIGHT);
        const char* ok = "OK";
        XDrawString(display, window, gc, buttonX + (BUTTON_WIDTH - widthOf(ok)) / 2,
                    buttonY + (BUTTON_HEIGHT + ascent) / 2 - 1, ok, 2);
        XFlush(display);
    }

    // Borrowed: showMessageBox opens and closes it.
    Display* display;
    std::vector<std::string> lines;
    XFontStruct* font = nullptr;
    int lineHeight = 0, ascent = 0, width = 0, height = 0;
    Window window = 0;
    GC gc = nullptr;
    Atom deleteWindow = 0;
    bool destroyed = false;
};

}  // namespace

void showMessageBox(const std::string& title, const std::string& text) {
    // Written first, so the message is not lost when no display can be opened.
    std::fprintf(stderr, "%s\n%s\n", title.c_str(), text.c_str());
    std::fflush(stderr);

    // XOpenDisplay fails at once when DISPLAY is unset or names no server.
    Display* display = XOpenDisplay(nullptr);
    if (!display) return;
    releaseGameInput();
    {
        // The inner block ends the Dialog's life before XCloseDisplay, since its destructor still
        // sends requests on this connection.
        Dialog dialog(display, title, text);
        dialog.waitUntilDismissed();
    }
    XCloseDisplay(display);
}

}  // namespace Platform
