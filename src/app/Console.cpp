// Console: keys, rows, the log's records, and drawing.
#include "app/Console.h"

#include <GL/glew.h>
#include <SDL_keysym.h>

#include <algorithm>

#include "app/ConsoleCompletion.h"
#include "app/ScreenPanel.h"
#include "level/Level.h"
#include "log/Log.h"
#include "platform/KeyPlaces.h"
#include "render/Font.h"
#include "render/View.h"

namespace {

const float MARGIN = 8.0f;
// The panel's height: this share of the window, from the top, but room for
// FEWEST_ROWS rows in a small window, up to LARGEST_SHARE of it.
const float SHARE_OF_HEIGHT = 0.4f;
const float LARGEST_SHARE = 0.6f;
const float FEWEST_ROWS = 8.0f;

// One line more than FEWEST_ROWS is asked for because the prompt takes a line of its own, and the
// margin counts twice, above and below. With 20-pixel lines, a 600-pixel window gives max(240,
// 196) = 240; a 300-pixel one wants max(120, 196) = 196 but is capped at 180.
float panelHeight(const Font& font, int height) {
    const float window = static_cast<float>(height);
    const float wanted = std::max(SHARE_OF_HEIGHT * window, (FEWEST_ROWS + 1.0f) * font.lineHeight + 2.0f * MARGIN);
    return std::min(wanted, LARGEST_SHARE * window);
}
const glm::vec4 BACKING(0.0f, 0.0f, 0.0f, 0.85f);
const glm::vec4 MARKED(1.0f, 0.35f, 0.3f, 1.0f);

glm::vec4 colourOf(ConsoleOutput::Tone tone) {
    switch (tone) {
    case ConsoleOutput::Tone::Echo: return glm::vec4(0.75f, 0.85f, 1.0f, 1.0f);
    case ConsoleOutput::Tone::Output: return glm::vec4(1.0f);
    case ConsoleOutput::Tone::Note: return glm::vec4(0.7f, 0.7f, 0.7f, 1.0f);
    case ConsoleOutput::Tone::Error: return glm::vec4(1.0f, 0.35f, 0.3f, 1.0f);
    case ConsoleOutput::Tone::Warning: return glm::vec4(1.0f, 0.8f, 0.25f, 1.0f);
    case ConsoleOutput::Tone::Info: return glm::vec4(0.6f, 0.9f, 0.6f, 1.0f);
    case ConsoleOutput::Tone::Debug: return glm::vec4(0.8f, 0.8f, 0.8f, 1.0f);
    }
    // Reached only by a value outside the enumerators; the switch has no default, so a compiler
    // can warn when a new tone lacks a case.
    return glm::vec4(1.0f);
}

// The cast matters where char is signed: a byte above 127 would otherwise be a negative index.
float advanceOf(const Font& font, char c) { return static_cast<float>(font.advances[static_cast<unsigned char>(c)]); }

// Sums the advances of the characters in [from, to); `to` may lie past the end of the text, which
// then ends the sum.
float widthOf(const Font& font, const std::string& text, std::size_t from, std::size_t to) {
    float width = 0.0f;
    for (std::size_t k = from; k < to && k < text.size(); ++k) width += advanceOf(font, text[k]);
    return width;
}

// The pieces of `text` that fit `width` pixels each, cut between characters.
void cut(const Font& font, const std::string& text, float width, std::vector<std::string>& pieces) {
    pieces.clear();
    std::size_t start = 0;
    float used = 0.0f;
    for (std::size_t k = 0; k < text.size(); ++k) {
        const float advance = advanceOf(font, text[k]);
        // `k > start` leaves at least one character in a piece, so one wider than `width` still
        // gets a piece of its own instead of an empty one before it. With advances of 10 and a
        // width of 25, "abcde" becomes "ab", "cd", "e".
        if (used + advance > width && k > start) {
            pieces.push_back(text.substr(start, k - start));
            start = k;
            used = 0.0f;
        }
        used += advance;
    }
    // The remainder is added even when empty, so an empty row still has one piece and takes up a
    // line on the screen.
    pieces.push_back(text.substr(start));
}

}  // namespace

// The log is handed this object's address, so the console must stay where it is until the
// destructor takes the observer out; a record logged after that would reach a dead object.
Console::Console() : session(*this) { Log::addObserver(&Console::observeRecord, this); }

Console::~Console() { Log::removeObserver(&Console::observeRecord, this); }

void Console::observeRecord(void* consoleGiven, const LogEntry& entry) {
    auto* console = static_cast<Console*>(consoleGiven);
    // Debug records are the output words'; a level's own, every frame, would bury the prompt.
    if (entry.level == LOG_DEBUG && !console->running) return;
    Tone tone = Tone::Debug;
    if (entry.level == LOG_ERROR) tone = Tone::Error;
    if (entry.level == LOG_WARNING) tone = Tone::Warning;
    if (entry.level == LOG_INFO) tone = Tone::Info;
    // The colon stands only between two non-empty parts, so a record with just a caption or just a
    // message shows no stray separator.
    const std::string separator = entry.caption.empty() || entry.message.empty() ? "" : ": ";
    console->write(entry.caption + separator + entry.message, tone);
}

// Empty text still adds one empty row, and a line break at the end adds an empty row after it:
// "a\n" gives "a" and "".
void Console::write(const std::string& text, Tone tone) {
    // A record of several lines (a string with line breaks) is a row per line.
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        Row row;
        row.text = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        row.tone = tone;
        shownRows.push_back(std::move(row));
        if (scrolled > 0) ++scrolled;  // what is looked at stays in place
        if (end == std::string::npos) break;
        start = end + 1;
    }
    while (shownRows.size() > KEPT_ROWS) shownRows.pop_front();
    // Dropping old rows can leave `scrolled` too large; at most size - 1 keeps the oldest row in
    // view.
    scrolled = std::min(scrolled, shownRows.empty() ? 0 : shownRows.size() - 1);
}

// Adds a row showing `line` with the part at `column` (1 = the first character) set apart for draw
// to paint in the MARKED colour. For "1 foo", column 3 and length 3, `at` is 2, `beforeMark` is
// the indent plus "1 " and `marked` is "foo".
void Console::mark(const std::string& line, int column, std::size_t length) {
    Row row;
    row.isMark = true;
    row.tone = Tone::Note;
    row.text = "    " + line;
    // Columns below 1 count as 1, and one past the end stops at the line's end, since substr
    // throws for a start beyond the size.
    const std::size_t at = std::min(line.size(), static_cast<std::size_t>(std::max(column, 1) - 1));
    row.beforeMark = "    " + line.substr(0, at);
    row.marked = line.substr(at, std::max<std::size_t>(length, 1));
    shownRows.push_back(std::move(row));
    if (scrolled > 0) ++scrolled;
    while (shownRows.size() > KEPT_ROWS) shownRows.pop_front();
}

std::string Console::text(std::size_t first) const {
    std::string all;
    for (std::size_t k = first; k < shownRows.size(); ++k) all += shownRows[k].text + "\n";
    return all;
}

// Tells by its shape what the lines entered so far have left open. The strings are static, so the
// returned reference outlives the call.
const std::string& Console::prompt() const {
    static const std::string PROMPT = "> ", DEFINITION = ":> ", STRING = "\"> ", COMMENT = "(> ";
    switch (openKind) {
    case ConsoleSource::Open::Definition: return DEFINITION;
    case ConsoleSource::Open::String: return STRING;
    case ConsoleSource::Open::Comment: return COMMENT;
    case ConsoleSource::Open::Nothing: break;
    }
    return PROMPT;
}

// Returns true when the console used the key up, false when the caller may act on it. The
// modifiers are noted before the check for a shown console, so they are right even if the console
// opens while one is held.
bool Console::keyDown(int key, int place, Level* level, int character) {
    // Left and right have a slot each, so letting go of one while the other is down still counts
    // as held.
    if (key == SDLK_LSHIFT || key == SDLK_RSHIFT) shift[key == SDLK_RSHIFT] = true;
    if (key == SDLK_LCTRL || key == SDLK_RCTRL) control[key == SDLK_RCTRL] = true;
    if (KeyPlaces::placeOfKey(key, place) == TOGGLE_PLACE) {
        shown = !shown;
        return true;
    }
    if (!shown) return false;
    // Function keys go back to the caller even while the console is open.
    if (key >= SDLK_F1 && key <= SDLK_F15) return false;
    const bool controlled = control[0] || control[1];
    switch (key) {
    case SDLK_ESCAPE: shown = false; break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: enter(); break;
    case SDLK_BACKSPACE: input.backspace(); break;
    case SDLK_DELETE: input.deleteForward(); break;
    case SDLK_LEFT: input.left(); break;
    case SDLK_RIGHT: input.right(); break;
    case SDLK_HOME: input.home(); break;
    case SDLK_END: input.end(); break;
    case SDLK_PAGEUP: scroll(1); break;
    case SDLK_PAGEDOWN: scroll(-1); break;
    case SDLK_TAB: complete(level); break;
    case SDLK_UP: {
        std::string older;
        if (history.older(input.text(), older)) input.set(older);
        break;
    }
    case SDLK_DOWN: {
        std::string newer;
        if (history.newer(newer)) input.set(newer);
        break;
    }
    default:
        // With control held no character is typed; only control-u does something here.
        if (controlled) {
            // A character given by the caller wins; without one (0) it is worked out from the key
            // and shift. A result of 0 means there is nothing to type.
            if (key == 'u') input.clearToStart();
        } else if (const char c = character != 0 ? ConsoleInput::printable(character)
                                                  : ConsoleInput::character(key, shift[0] || shift[1])) {
            type(c);
        }
        break;
    }
    return true;
}

void Console::keyUp(int key) {
    if (key == SDLK_LSHIFT || key == SDLK_RSHIFT) shift[key == SDLK_RSHIFT] = false;
    if (key == SDLK_LCTRL || key == SDLK_RCTRL) control[key == SDLK_RCTRL] = false;
}

// The warning comes once per line: later refused characters are dropped silently until enter
// resets `lineFullSaid`.
void Console::type(char c) {
    if (input.insert(c)) return;
    if (!lineFullSaid)
        write("the line is full (" + std::to_string(LONGEST_LINE) + " characters): what follows is dropped",
              Tone::Warning);
    lineFullSaid = true;
}

// Takes the typed line and queues the text once nothing in it is left open. It runs nothing
// itself, as it has no level; runEntered does that later.
void Console::enter() {
    const std::string typed = input.text();
    // Echoed before `openKind` changes, so the row shows the prompt the line was typed at.
    write(prompt() + typed, Tone::Echo);
    history.add(typed);
    input.clear();
    lineFullSaid = false;
    scrolled = 0;
    openLines.push_back(typed);
    // The open lines are joined and scanned again from the first, because whether a definition,
    // string or comment is closed depends on all of them together.
    std::string text;
    for (const std::string& line : openLines) text += (text.empty() ? "" : "\n") + line;
    openKind = ConsoleSource::scan(text).open;
    if (openKind != ConsoleSource::Open::Nothing) {
        // The lines stay in `openLines`, and the next enter adds to them under the changed prompt.
        if (openLines.size() < MOST_OPEN_LINES) return;
        write("more than " + std::to_string(MOST_OPEN_LINES) + " lines left open: dropped, nothing was run",
              Tone::Error);
        openKind = ConsoleSource::Open::Nothing;
    } else if (text.find_first_not_of(" \t\r\n") != std::string::npos) {
        entered.push_back(text);
    }
    openLines.clear();
}

void Console::runEntered(Level& level, unsigned levelLoads) {
    // Taken first: a line that asks for more (none can today) goes to the next update.
    ran.clear();
    // The swap leaves `entered` empty before anything runs, so the loop below walks a list that
    // new entries cannot change.
    ran.swap(entered);
    // While this is set, observeRecord lets debug records through, which is how the output words
    // reach the console.
    running = true;
    try {
        for (const std::string& text : ran) session.run(level, levelLoads, text);
    } catch (...) {
        // Without this reset an exception would leave the flag set, and the level's own debug
        // records would fill the rows. The texts not yet run are dropped by the next call's clear.
        running = false;
        throw;
    }
    running = false;
}

void Console::complete(Level* level) {
    if (!level) return;
    const ConsoleCompletion::Result result = ConsoleCompletion::complete(
        input.text(), input.cursor(), session.vocabulary(level->interpreter), ConsoleSession::levelNames(*level));
    input.set(result.line);
    input.moveTo(result.cursor);
    // A single candidate needs no list: it is already in the line.
    if (result.candidates.size() > 1)
        for (const std::string& line : ConsoleWords::wrapped(result.candidates, 72)) write(line, Tone::Note);
}

void Console::scroll(int pages) {
    // A page is one row less than the screen holds, so one row stays visible as a guide: 10 rows
    // scroll by 9. The count comes from the last draw, and a row cut into several pieces counts as
    // one.
    const int step = std::max(1, lastRowsOnScreen - 1) * pages;
    // Signed arithmetic, since paging down near the newest row goes below zero before it is
    // clamped.
    const long long next = static_cast<long long>(scrolled) + step;
    const long long most = shownRows.empty() ? 0 : static_cast<long long>(shownRows.size()) - 1;
    scrolled = static_cast<std::size_t>(std::max(0LL, std::min(next, most)));
}

int Console::rowsOnScreen(const Font& font, int height) const {
    const float panel = panelHeight(font, height);
    // The row taken off is the prompt's. A 240-pixel panel with 20-pixel lines has (240 - 16) / 20
    // = 11 whole lines, so 10 rows.
    return std::max(1, static_cast<int>((panel - 2.0f * MARGIN) / font.lineHeight) - 1);
}

void Console::draw(View& view, Font& font, int width, int height) {
    if (!shown) return;
    // The panel lies over the scene, whose depth values could otherwise hide it.
    glDisable(GL_DEPTH_TEST);
    const float top = static_cast<float>(height);
    const float bottom = top - panelHeight(font, height);
    ScreenPanel::fill(view, 0.0f, bottom, static_cast<float>(width), top, BACKING);
    lastRowsOnScreen = rowsOnScreen(font, height);
    const float left = MARGIN;
    const float usable = static_cast<float>(width) - 2.0f * MARGIN;

    // The prompt at the bottom, the cursor under the character it stands before.
    float y = bottom + MARGIN + 0.25f * font.lineHeight;
    const std::string& shownPrompt = prompt();
    const float promptWidth = widthOf(font, shownPrompt, 0, shownPrompt.size());
    font.drawText(view, 0.0f, 0.0f, shownPrompt, colourOf(Tone::Echo), left, y);
    font.drawText(view, 0.0f, 0.0f, input.text(), glm::vec4(1.0f), left + promptWidth, y);
    const float cursorX = left + promptWidth + widthOf(font, input.text(), 0, input.cursor());
    static const std::string CURSOR = "_";
    font.drawText(view, 0.0f, 0.0f, CURSOR, colourOf(Tone::Echo), cursorX, y - 2.0f);

    // The rows above it, the newest lowest, from the row scrolled to.
    int rowsLeft = lastRowsOnScreen;
    // One past the lowest row to show: with 50 rows and `scrolled` at 5 it is 45, so drawing
    // starts at row 44 and goes back to older ones.
    std::size_t index = shownRows.size() - std::min(scrolled, shownRows.size());
    while (rowsLeft > 0 && index > 0) {
        Row& row = shownRows[--index];
        // The pieces are kept with the row and cut again only when the window's width differs,
        // which saves measuring each character every frame.
        if (row.piecesWidth != width) {
            // A mark stays in one piece, because the marked part is placed by the width of what
            // stands before it on the same line.
            if (row.isMark)
                row.pieces.assign(1, row.text);
            else
                cut(font, row.text, usable, row.pieces);
            row.piecesWidth = width;
        }
        // Drawing climbs from the bottom, so a row's last piece comes first; a long row at the top
        // may lose its first pieces when the space runs out.
        for (std::size_t piece = row.pieces.size(); piece > 0 && rowsLeft > 0; --piece, --rowsLeft) {
            y += font.lineHeight;
            font.drawText(view, 0.0f, 0.0f, row.pieces[piece - 1], colourOf(row.tone), left, y);
            if (row.isMark)
                font.drawText(view, 0.0f, 0.0f, row.marked, MARKED,
                              left + widthOf(font, row.beforeMark, 0, row.beforeMark.size()), y);
        }
    }
}
