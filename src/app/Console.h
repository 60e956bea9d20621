// Console: the level language typed into the running level. The key left of 1
// (by its place, whatever the layout shows on it) opens and closes it; it is
// drawn over the top of the screen: the log's records as they come (errors and
// warnings in their colours, with their captions; debug records, what the
// output words write, only from the lines typed), the lines typed and their
// output, and the prompt ("> ", or ":> " while a definition, "\"> " a string,
// "(> " a comment is left open). While it is open it takes the keys (but the
// F keys) and the level's player gets none, nor the mouse; the level runs on.
//
// Keys: Return runs the line; Left/Right, Home/End, Backspace/Delete, Ctrl+U
// (everything before the cursor goes), Up/Down (the history), Tab
// (completion), Page Up/Down (scrolling), Escape or the console key close.
// Characters are the ones the layout types (Shift, AltGr and dead keys as the
// player's keyboard has them; the line takes printable ASCII only). A key down
// that brings none (a script's, a recording's) types its symbol's character,
// with Shift as on a US keyboard.
//
// A line is kept until the text typed so far closes every definition, string
// literal and block comment; then that text runs in the level at the start of
// the next update (runEntered), before the level's frame (ConsoleSession). A
// line takes at most LONGEST_LINE characters: the rest of a longer paste is
// dropped, and the console says so once.
//
// A recording notes the lines run (linesRun) in the frame that ran them, and a
// replay hands them back (replayLines): the replay runs what was run, whatever
// its keys type (a line recalled from the history types nothing where the
// replay has no history).
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "app/ConsoleHistory.h"
#include "app/ConsoleInput.h"
#include "app/ConsoleSession.h"

class Font;
class Level;
class View;
struct LogEntry;

class Console : private ConsoleOutput {
public:
    // The key left of 1 on the keyboard (the X keycode of grave on a US layout).
    static constexpr int TOGGLE_PLACE = 49;
    static constexpr std::size_t LONGEST_LINE = 1000;
    // Lines an open definition may run to before the console gives it up.
    static constexpr std::size_t MOST_OPEN_LINES = 200;
    // Rows kept for scrolling back; the oldest go first.
    static constexpr std::size_t KEPT_ROWS = 2000;

    // Shows the log's records from now on.
    Console();
    ~Console() override;
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    bool isOpen() const { return shown; }
    void open() { shown = true; }
    void close() { shown = false; }

    // A key (SDL symbol, place and character as Game::keyDown gets them)
    // pressed while the game is in play; `level` is the level played (null:
    // none), for Tab. True when the console took it.
    bool keyDown(int key, int place, Level* level, int character = 0);
    // Every key let go (Shift and Ctrl are followed even while closed).
    void keyUp(int key);
    // Runs what was entered since the last call, in `level` (levelLoads: the
    // game's count of levels built, so that a new level gets a new session).
    void runEntered(Level& level, unsigned levelLoads);
    // Entered and not run yet.
    bool hasEntered() const { return !entered.empty(); }
    // The lines the last runEntered ran (since forgetLinesRun), as run.
    const std::vector<std::string>& linesRun() const { return ran; }
    void forgetLinesRun() { ran.clear(); }
    // A replay's lines: the next runEntered runs these, in place of what was
    // entered from the keys (which is dropped).
    void replayLines(const std::vector<std::string>& lines) { entered = lines; }

    // Over the top of a width x height window (nothing while closed).
    void draw(View& view, Font& font, int width, int height);

    // Reads the history kept in `folder` and keeps it there (empty: nowhere).
    void keepHistoryIn(const std::string& folder) { history.keepIn(folder, LONGEST_LINE); }
    const ConsoleHistory& typedHistory() const { return history; }

    struct Row {
        std::string text;
        Tone tone = Tone::Output;
        // A mark row: the typed line in `text`, the marked part drawn in the error colour.
        std::string beforeMark, marked;
        bool isMark = false;
        // The text cut to the window's width, made when first drawn at that width.
        std::vector<std::string> pieces;
        int piecesWidth = -1;
    };
    const std::deque<Row>& rows() const { return shownRows; }
    // The rows' texts from `first` on, one a line (for tests and tools).
    std::string text(std::size_t first = 0) const;
    const ConsoleInput& line() const { return input; }
    const std::string& prompt() const;
    // Rows scrolled back from the newest.
    std::size_t scrolledBack() const { return scrolled; }

private:
    void write(const std::string& text, Tone tone) override;
    void mark(const std::string& line, int column, std::size_t length) override;
    static void observeRecord(void* console, const LogEntry& entry);

    void enter();
    void complete(Level* level);
    void type(char c);
    void scroll(int pages);
    int rowsOnScreen(const Font& font, int height) const;

    bool shown = false;
    bool shift[2] = {false, false};
    bool control[2] = {false, false};
    ConsoleInput input{LONGEST_LINE};
    ConsoleHistory history;
    ConsoleSession session;
    std::vector<std::string> openLines;  // typed, waiting for the definition (string, comment) to close
    ConsoleSource::Open openKind = ConsoleSource::Open::Nothing;
    std::vector<std::string> entered;    // to run at the next update
    std::vector<std::string> ran;        // run by the last runEntered
    bool lineFullSaid = false;
    bool running = false;                // a line entered runs: its debug records are its output
    std::deque<Row> shownRows;
    std::size_t scrolled = 0;
    int lastRowsOnScreen = 10;
};
