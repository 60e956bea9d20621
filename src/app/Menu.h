// Menu: one page of the shell's menus (the pause menu, Settings, Levels, a
// confirmation): a title, a list of items, each with an optional value, a
// selected item, and a note under the list. It turns keys, clicks and the
// pointer into what the player chose, and lays itself out and draws itself
// centred in a window of any size, scrolling when its items do not fit, over a
// dark backing that keeps it legible over any level.
//
// Keys: Up and Down move (wrapping), Return, the keypad's Enter and Space choose,
// Left and Right change an adjustable item's value, Escape and Backspace go
// back. The pointer selects the item it moves onto; a left click chooses it (on
// an adjustable item's value: its left half lowers it, its right half raises
// it); the wheel scrolls. Pointer places are window pixels from the top left,
// as SDL gives them.
//
// Texts are UTF-8 (a key's label can be "É"); they are drawn as Latin-1 bytes,
// so the font given should be built over Fonts::Latin1.
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

class Font;
class View;

class Menu {
public:
    enum class Action { None, Choose, Less, More, Back };
    // What the player did: the action and the id of the item it concerns (-1: none).
    struct Choice {
        Action action = Action::None;
        int id = -1;
    };
    struct Item {
        int id = 0;
        std::string label;
        std::string value;        // shown at the right; empty: none
        bool adjustable = false;  // Left, Right and clicks on the value change it
        bool enabled = true;      // shown grey and passed over when false
    };

    std::string title;
    std::vector<Item> items;
    std::string note;  // a line under the items; empty: none

    // Empties the page (title, items, note) for the next one; the selection goes to the top.
    void reset(const std::string& newTitle);
    Item& add(int id, const std::string& label, const std::string& value = std::string(), bool adjustable = false);

    int selectedIndex() const { return selected; }
    int selectedId() const;
    // Selects the item with this id (when there is one and it is enabled).
    void select(int id);

    Choice key(int key);
    // A button pressed with the pointer at (x, y): 1 chooses, 4 and 5 (the wheel) scroll.
    Choice click(int button, int x, int y);
    // The pointer moved to (x, y): the item under it is selected.
    void point(int x, int y);
    // The item under (x, y), an index into items; -1 when none.
    int itemAt(int x, int y) const;

    // Places the page for a window of width x height drawn with `font`, below
    // the first `top` rows of pixels (kept for other lines: 0, the whole window).
    void layout(const Font& font, int width, int height, int top = 0);
    // Draws the page as last laid out (call layout first in the same frame).
    void draw(View& view, Font& font, int width, int height) const;

    // Where item `index` is drawn (laid out): its row, window pixels from the top
    // left; false when it is scrolled out of sight.
    bool rowOf(int index, int& left, int& top, int& right, int& bottom) const;
    // Where the values' column starts (laid out), window pixels from the left.
    int valuesLeft() const { return valueLeft; }
    // The panel's top edge (laid out), window pixels from the top.
    int panelTop() const { return titleTop; }

private:
    // `text` as the font's bytes (Fonts::Latin1), and its drawn width.
    const std::string& drawn(const std::string& text) const;
    int textWidth(const Font& font, const std::string& text) const;
    void move(int step);
    void scrollTo(int index);
    Choice chosen(Action action) const;

    int selected = 0;
    int firstShown = 0;  // the first item in sight
    // Laid out, in window pixels from the top left.
    int windowHeight = 0;
    int left = 0, right = 0;
    int titleTop = 0, listTop = 0;
    int rowHeight = 1;
    int shownRows = 0;
    int valueLeft = 0;  // where the values' column starts
    int panelBottom = 0;
    mutable std::string scratch;  // a text being drawn, turned into Latin-1
};
