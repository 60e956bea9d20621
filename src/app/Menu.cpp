/*
 * Keeps a page of items with one selected row and a window of visible rows, and translates input
 * into a Choice that the caller acts on; nothing here changes an item's value. layout computes the
 * pixel geometry from the font, the texts and the window size, and draw, itemAt, rowOf and click
 * all read that stored geometry. So layout has to run after the items, the note or the window
 * change, and before drawing or hit testing. Selection and scrolling meet in scrollTo, which keeps
 * a newly selected row visible.
 */
#include "app/Menu.h"

#include <SDL_keysym.h>

#include <algorithm>
#include <cmath>

#include "app/ScreenPanel.h"
#include "render/Latin1Codepage.h"
#include "render/Font.h"
#include "render/View.h"

namespace {

const glm::vec4 DIM(0.0f, 0.0f, 0.0f, 0.55f);         // over the whole window
const glm::vec4 PANEL(0.04f, 0.05f, 0.08f, 0.88f);     // behind the page
const glm::vec4 SELECTED(0.22f, 0.32f, 0.55f, 0.95f);  // behind the selected row
const glm::vec4 WHITE(1.0f);
const glm::vec4 GREY(0.55f, 0.55f, 0.55f, 1.0f);
const glm::vec4 VALUE(1.0f, 0.85f, 0.45f, 1.0f);
const glm::vec4 NOTE(0.75f, 0.8f, 0.9f, 1.0f);
const int MARGIN = 16;        // the window's border kept free
const int PADDING = 26;       // inside the panel: room for the scroll marks left of the labels
const int COLUMN_GAP = 40;    // between the labels and the values
const int MIN_WIDTH = 280;    // the panel's least width

}  // namespace

void Menu::reset(const std::string& newTitle) {
    title = newTitle;
    items.clear();
    note.clear();
    selected = 0;
    firstShown = 0;
}

// The reference points into the items vector, so finish with it before the next add, which may
// move the items.
Menu::Item& Menu::add(int id, const std::string& label, const std::string& value, bool adjustable) {
    Item item;
    item.id = id;
    item.label = label;
    item.value = value;
    item.adjustable = adjustable;
    items.push_back(item);
    return items.back();
}

int Menu::selectedId() const {
    return selected >= 0 && selected < static_cast<int>(items.size()) ? items[selected].id : -1;
}

// A disabled or unknown id leaves the selection as it was. Among items sharing an id, the first
// enabled one wins.
void Menu::select(int id) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].id != id || !items[i].enabled) continue;
        selected = static_cast<int>(i);
        scrollTo(selected);
        return;
    }
}

void Menu::move(int step) {
    const int count = static_cast<int>(items.size());
    // At most one full round, so a page with nothing enabled ends with the selection unchanged,
    // and an empty page never reaches the modulo. Adding count keeps the left side from going
    // negative: with 5 items, Up from 0 gives (0 - 1 + 5) % 5 = 4.
    for (int tried = 0, at = selected; tried < count; ++tried) {
        at = (at + step + count) % count;
        if (items[at].enabled) {
            selected = at;
            scrollTo(at);
            return;
        }
    }
}

void Menu::scrollTo(int index) {
    // Before the first layout the number of visible rows is unknown; layout calls scrollTo again
    // once it has it.
    if (shownRows <= 0) return;
    if (index < firstShown) firstShown = index;
    // Scrolls just far enough to make the item the last visible row: with 5 rows, index 7 gives
    // firstShown 3, showing 3 to 7.
    if (index >= firstShown + shownRows) firstShown = index - shownRows + 1;
}

Menu::Choice Menu::chosen(Action action) const {
    Choice choice;
    choice.action = action;
    choice.id = selectedId();
    // Back needs no item, so it also works on an empty page, with id -1. Any other action on a
    // missing or disabled item becomes Action::None. The next line may index items only because
    // this one has returned for a bad selection.
    if (action != Action::Back && (choice.id < 0 || !items[selected].enabled)) return Choice();
    if ((action == Action::Less || action == Action::More) && !items[selected].adjustable) return Choice();
    return choice;
}

Menu::Choice Menu::key(int key) {
    switch (key) {
    case SDLK_UP: move(-1); return Choice();
    case SDLK_DOWN: move(1); return Choice();
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
    case SDLK_SPACE: return chosen(Action::Choose);
    case SDLK_LEFT: return chosen(Action::Less);
    case SDLK_RIGHT: return chosen(Action::More);
    case SDLK_ESCAPE:
    case SDLK_BACKSPACE: return chosen(Action::Back);
    default: return Choice();
    }
}

Menu::Choice Menu::click(int button, int x, int y) {
    const int count = static_cast<int>(items.size());
    if (button == 4 || button == 5) {  // the wheel: scroll a row
        // The highest first row that still fills the list: 12 items in 5 rows give 7. A list that
        // fits gives 0 and does not scroll.
        const int most = std::max(0, count - shownRows);
        firstShown = std::max(0, std::min(most, firstShown + (button == 4 ? -1 : 1)));
        return Choice();
    }
    if (button != 1) return Choice();
    const int index = itemAt(x, y);
    if (index < 0 || !items[index].enabled) return Choice();
    selected = index;
    const Item& item = items[index];
    // The value area runs to the panel's edge, padding included. With valueLeft 300 and right 400
    // the split is at 350: x 340 lowers, x 360 raises.
    if (item.adjustable && x >= valueLeft) return chosen(x < (valueLeft + right) / 2 ? Action::Less : Action::More);
    return chosen(Action::Choose);
}

void Menu::point(int x, int y) {
    const int index = itemAt(x, y);
    if (index >= 0 && items[index].enabled) selected = index;
}

int Menu::itemAt(int x, int y) const {
    // The test against listTop must precede the division, which rounds toward zero and would count
    // a few pixels above the list as row 0.
    if (x < left || x >= right || y < listTop || rowHeight <= 0) return -1;
    const int row = (y - listTop) / rowHeight;
    if (row >= shownRows) return -1;
    const int index = firstShown + row;
    return index < static_cast<int>(items.size()) ? index : -1;
}

bool Menu::rowOf(int index, int& rowLeft, int& rowTop, int& rowRight, int& rowBottom) const {
    if (index < firstShown || index >= firstShown + shownRows || index >= static_cast<int>(items.size()))
        return false;
    rowLeft = left;
    rowRight = right;
    rowTop = listTop + (index - firstShown) * rowHeight;
    rowBottom = rowTop + rowHeight;
    return true;
}

// The result may live in scratch, which the next call overwrites, so use it before converting
// another text.
const std::string& Menu::drawn(const std::string& text) const { return Fonts::Latin1::drawable(text, scratch); }

int Menu::textWidth(const Font& font, const std::string& text) const { return font.measure(drawn(text)).total; }

void Menu::layout(const Font& font, int width, int height, int top) {
    windowHeight = height;
    rowHeight = std::max(1, static_cast<int>(std::lround(font.lineHeight * 1.4f)));
    int labels = textWidth(font, title), values = 0;
    for (const Item& item : items) {
        labels = std::max(labels, textWidth(font, item.label));
        values = std::max(values, textWidth(font, item.value));
    }
    // The note runs under both columns, so only what the values and the gap do not cover has to
    // come from the labels. A note of 500 with values of 80 asks for labels of 380, and the panel
    // becomes 380 + 40 + 80 + 52 = 552 wide.
    labels = std::max(labels, textWidth(font, note) - values - COLUMN_GAP);
    const int wanted = std::max(MIN_WIDTH, labels + (values > 0 ? COLUMN_GAP + values : 0) + 2 * PADDING);
    const int panelWidth = std::min(wanted, std::max(1, width - 2 * MARGIN));
    left = (width - panelWidth) / 2;
    right = left + panelWidth;
    valueLeft = right - PADDING - values;

    const int titleRows = 2, noteRows = note.empty() ? 0 : 1;
    // Centred in the window unless that reaches into the rows kept at the top.
    const int highest = top > 0 ? top + MARGIN : 0;
    // With height 600, top 0, rows of 28 and no note: 568 / 28 = 20 rows, less 2 for the title,
    // leaves 18. A tiny window can make this zero or negative, hence the minimum of one row below.
    const int fitting = (height - std::max(highest, MARGIN) - MARGIN) / rowHeight - titleRows - noteRows;
    const int count = static_cast<int>(items.size());
    shownRows = std::max(1, std::min(count, fitting));
    const int panelHeight = (titleRows + shownRows + noteRows) * rowHeight;
    titleTop = std::max(highest, (height - panelHeight) / 2);
    listTop = titleTop + titleRows * rowHeight;
    panelBottom = titleTop + panelHeight;
    // Pulls the list back when the window grew or items went: firstShown 7 of 12 items with 10
    // rows becomes 2. The outer max covers an empty page, where count - shownRows is -1.
    firstShown = std::max(0, std::min(firstShown, count - shownRows));
    scrollTo(selected);
}

void Menu::draw(View& view, Font& font, int width, int height) const {
    const float h = static_cast<float>(height);
    // Window pixels from the top to the view's, which count upward.
    const auto up = [h](int y) { return h - static_cast<float>(y); };
    // Painted back to front: the dimming, the panel, the selected row's bar, then the texts. Since
    // the view counts upward, each rectangle's lower edge comes from the larger window y.
    ScreenPanel::fill(view, 0.0f, 0.0f, static_cast<float>(width), h, DIM);
    ScreenPanel::fill(view, static_cast<float>(left), up(panelBottom), static_cast<float>(right), up(titleTop), PANEL);

    const float middle = 0.5f * static_cast<float>(left + right);
    const float textLeft = static_cast<float>(left + PADDING), textRight = static_cast<float>(right - PADDING);
    font.drawText(view, 0.5f, 0.5f, drawn(title), WHITE, middle, up(titleTop + rowHeight));
    const int count = static_cast<int>(items.size());
    // shownRows is at least 1 even without items, so the count has to be tested as well.
    for (int row = 0; row < shownRows && firstShown + row < count; ++row) {
        const int index = firstShown + row;
        const Item& item = items[index];
        const int top = listTop + row * rowHeight;
        if (index == selected)
            ScreenPanel::fill(view, static_cast<float>(left), up(top + rowHeight), static_cast<float>(right), up(top),
                              SELECTED);
        const float centre = up(top + rowHeight / 2);
        font.drawText(view, 0.0f, 0.5f, drawn(item.label), item.enabled ? WHITE : GREY, textLeft, centre);
        if (!item.value.empty()) font.drawText(view, 1.0f, 0.5f, drawn(item.value), item.enabled ? VALUE : GREY, textRight, centre);
    }
    // What is scrolled out of sight above and below.
    // Centred in the padding, clear of the labels.
    const float edge = static_cast<float>(left) + 0.5f * static_cast<float>(PADDING - font.measure("v").total);
    if (firstShown > 0) font.drawText(view, 0.0f, 0.5f, "^", NOTE, edge, up(listTop + rowHeight / 2));
    if (firstShown + shownRows < count)
        font.drawText(view, 0.0f, 0.5f, "v", NOTE, edge, up(listTop + shownRows * rowHeight - rowHeight / 2));
    if (!note.empty()) font.drawText(view, 0.5f, 0.5f, drawn(note), NOTE, middle, up(panelBottom - rowHeight / 2));
}
