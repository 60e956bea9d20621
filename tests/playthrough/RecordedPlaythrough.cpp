#include "playthrough/RecordedPlaythrough.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "app/Console.h"
#include "app/ConsoleInput.h"
#include "recording/KeyNames.h"
#include "recording/RecordingFormat.h"
#include "recording/RecordingReader.h"

namespace Playthrough {

namespace {

// What lands in one frame of the converted script.
struct Slot {
    long index = 0;  // the 60 fps frame
    std::vector<InputEvent> events;
    int dx = 0, dy = 0;
    // The free pointer's place in the last of its frames that had one.
    bool pointerFree = false;
    int pointerX = 0, pointerY = 0;
    std::vector<std::string> consoleLines;  // run in this frame's update

    bool empty() const { return events.empty() && dx == 0 && dy == 0 && consoleLines.empty(); }
};

bool isFunctionKey(int key) { return key >= SDLK_F1 && key <= SDLK_F15; }

bool isConsoleKey(const InputEvent& event) {
    return event.place == Console::TOGGLE_PLACE || (event.place == 0 && event.code == SDLK_BACKQUOTE);
}

// The keys the open console took on the way to a line it ran, left out of the
// frames (`drop`): the line is written as a `type` step in the frame that ran
// it, however it was typed (over many frames, recalled from the history,
// completed with Tab). Keys typed after the last line run stay as they came.
void dropConsoleTyping(const std::vector<InputFrame>& frames, std::vector<std::vector<bool>>& drop) {
    enum Held : unsigned char { No, Typing, Dropped };
    std::vector<Held> held(SDLK_LAST, No);
    std::vector<std::pair<std::size_t, std::size_t>> typing;  // (frame, event) since the last line run
    bool open = false;
    drop.assign(frames.size(), {});
    for (std::size_t f = 0; f < frames.size(); ++f) {
        const std::vector<InputEvent>& events = frames[f].events;
        drop[f].assign(events.size(), false);
        for (std::size_t e = 0; e < events.size(); ++e) {
            const InputEvent& event = events[e];
            const bool inRange = event.code >= 0 && event.code < SDLK_LAST;
            if (event.kind == InputEvent::KeyDown) {
                if (isConsoleKey(event)) {
                    open = !open;
                } else if (open && event.code == SDLK_ESCAPE) {
                    open = false;
                } else if (open && inRange && !isFunctionKey(event.code)) {
                    typing.emplace_back(f, e);
                    held[event.code] = Typing;
                }
            } else if (event.kind == InputEvent::KeyUp && inRange) {
                if (held[event.code] == Typing) typing.emplace_back(f, e);
                if (held[event.code] == Dropped) drop[f][e] = true;
                held[event.code] = No;
            }
        }
        if (frames[f].consoleLines.empty()) continue;
        for (const auto& at : typing) {
            drop[at.first][at.second] = true;
            const InputEvent& event = frames[at.first].events[at.second];
            if (event.kind == InputEvent::KeyDown && held[event.code] == Typing) held[event.code] = Dropped;
        }
        typing.clear();
    }
}

// A release of a button does nothing in the level game or its menus.
bool leftOut(const InputEvent& event) { return event.kind == InputEvent::MouseUp; }

std::string keyName(int key) {
    char name[16];
    return KeyNames::name(key, name, sizeof name) ? name : "key" + std::to_string(key);
}

const char* buttonName(int button) {
    switch (button) {
    case SDL_BUTTON_LEFT: return "left";
    case SDL_BUTTON_MIDDLE: return "middle";
    case SDL_BUTTON_RIGHT: return "right";
    default: return nullptr;
    }
}

// Frames as seconds with three decimals, without trailing zeros: 63 -> "1.05".
// Three decimals are within 0.03 frames of the count, so it parses back to it.
std::string secondsText(long frames) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", static_cast<double>(frames) / FRAMES_PER_SECOND);
    std::string result = text;
    while (result.back() == '0') result.pop_back();
    if (result.back() == '.') result.pop_back();
    return result;
}

// The first `count` events of `slot` release, in order, the keys `pressed` pressed.
bool releasesFirst(const Slot& slot, const std::vector<InputEvent>& pressed) {
    if (slot.events.size() < pressed.size()) return false;
    for (std::size_t i = 0; i < pressed.size(); ++i)
        if (slot.events[i].kind != InputEvent::KeyUp || slot.events[i].code != pressed[i].code) return false;
    return true;
}

bool onlyKeyDowns(const Slot& slot) {
    if (slot.events.empty() || slot.dx != 0 || slot.dy != 0) return false;
    for (const InputEvent& event : slot.events)
        if (event.kind != InputEvent::KeyDown) return false;
    return true;
}

// The line a slot types, when its events are exactly those of typing it and
// Return (as a script's `type` delivers them); false for any other slot.
bool typedLine(const Slot& slot, std::string& text) {
    if (slot.dx != 0 || slot.dy != 0 || slot.events.size() < 4) return false;
    text.clear();
    bool shifted = false;
    for (const InputEvent& event : slot.events) {
        if (event.code == SDLK_LSHIFT) {
            shifted = event.kind == InputEvent::KeyDown;
        } else if (event.kind == InputEvent::KeyDown && event.code != SDLK_RETURN) {
            const char c = ConsoleInput::character(event.code, shifted);
            if (!c) return false;
            text += c;
        }
    }
    std::vector<InputEvent> typed;
    ConsoleInput::appendTyping(text, typed);
    if (text.empty() || typed.size() != slot.events.size()) return false;
    for (std::size_t i = 0; i < typed.size(); ++i)
        if (typed[i].kind != slot.events[i].kind || typed[i].code != slot.events[i].code) return false;
    return true;
}

}  // namespace

bool RecordedPlaythrough::isRecording(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::size_t length = std::strlen(RecordingFormat::MAGIC);
    std::string start(length, '\0');
    return in.read(&start[0], static_cast<std::streamsize>(length)) && start == RecordingFormat::MAGIC;
}

bool RecordedPlaythrough::load(const std::string& path, const std::string& expect) {
    *this = RecordedPlaythrough();
    fileName = path;
    RecordingReader reader;
    if (!reader.open(path)) {
        fault = reader.error();
        return false;
    }
    return read(reader, expect);
}

bool RecordedPlaythrough::loadText(const std::string& text, const std::string& name, const std::string& expect) {
    *this = RecordedPlaythrough();
    fileName = name;
    RecordingReader reader;
    if (!reader.openText(text, name)) {
        fault = reader.error();
        return false;
    }
    return read(reader, expect);
}

bool RecordedPlaythrough::read(RecordingReader& reader, const std::string& expect) {
    build = reader.build();
    expectedLevel = expect;
    // The whole file is checked first: a fault after the played level still
    // means the file is not what it claims to be.
    if (!reader.scan()) {
        fault = reader.error();
        return false;
    }
    InputFrame input;
    for (bool more = true; more;) {
        switch (reader.next(input)) {
        case RecordingReader::Item::End: more = false; break;
        case RecordingReader::Item::Error: fault = reader.error(); return false;
        case RecordingReader::Item::Frame:
            if (playedLevel.empty()) {
                fault = fileName + ":" + std::to_string(reader.lineNumber()) +
                        ": a frame before the first level line: which level does it play?";
                return false;
            }
            frames.push_back({input, reader.lineNumber()});
            break;
        case RecordingReader::Item::Level:
            if (playedLevel.empty()) {
                playedLevel = reader.levelName();
                levelLine = reader.lineNumber();
            } else if (reader.levelName() != playedLevel) {  // the same one again is a reset
                if (expectedLevel.empty()) expectedLevel = reader.levelName();
                more = false;
            }
            break;
        }
    }
    if (playedLevel.empty()) {
        fault = fileName + ": the recording names no level";
        return false;
    }
    if (expectedLevel.empty()) {
        fault = fileName + ": the recording never leaves " + playedLevel +
                ": name the level its exit must ask for (--expect LEVEL)";
        return false;
    }
    if (expectedLevel == playedLevel) {
        fault = fileName + ": the expected level is the played level itself";
        return false;
    }
    return true;
}

PlayScript RecordedPlaythrough::script() const {
    PlayScript script;
    script.fileName = fileName;
    script.level = playedLevel;
    script.expect = expectedLevel;
    script.levelLine = levelLine;
    script.steps.reserve(frames.size());
    for (const Recorded& recorded : frames) {
        Step step;
        step.kind = Step::Frame;
        step.input = recorded.input;
        step.line = recorded.line;
        script.steps.push_back(std::move(step));
    }
    return script;
}

std::string RecordedPlaythrough::playText(bool mergeLooks) const {
    // Each recorded frame into the 60 fps frame its start time rounds to.
    std::vector<InputFrame> inputs;
    inputs.reserve(frames.size());
    for (const Recorded& recorded : frames) inputs.push_back(recorded.input);
    std::vector<std::vector<bool>> dropped;
    dropConsoleTyping(inputs, dropped);
    std::vector<Slot> slots;
    double start = 0.0;
    for (std::size_t f = 0; f < frames.size(); ++f) {
        const Recorded& recorded = frames[f];
        const long index = std::lround(start * FRAMES_PER_SECOND);
        start += recorded.input.seconds;
        if (slots.empty() || slots.back().index != index) {
            slots.emplace_back();
            slots.back().index = index;
        }
        Slot& slot = slots.back();
        for (std::size_t e = 0; e < recorded.input.events.size(); ++e)
            if (!dropped[f][e] && !leftOut(recorded.input.events[e])) slot.events.push_back(recorded.input.events[e]);
        slot.consoleLines.insert(slot.consoleLines.end(), recorded.input.consoleLines.begin(),
                                 recorded.input.consoleLines.end());
        slot.dx += recorded.input.dx;
        slot.dy += recorded.input.dy;
        if (recorded.input.pointerFree) {
            slot.pointerFree = true;
            slot.pointerX = recorded.input.pointerX;
            slot.pointerY = recorded.input.pointerY;
        }
    }
    const long end = std::lround(start * FRAMES_PER_SECOND);

    std::ostringstream out;
    out << "# Converted from the recording " << fileName << " (build " << build << "): " << frames.size()
        << " frames, " << secondsText(end) << " s of game time.\n"
        << "level " << playedLevel << "\n"
        << "expect " << expectedLevel << "\n";
    long played = 0;  // frames the script has run so far
    auto waitUntil = [&](long frame) {
        if (frame <= played) return;
        out << "wait " << secondsText(frame - played) << "\n";
        played = frame;
    };
    int pointerX = -1, pointerY = -1;  // the free pointer's place as the script last put it
    // A slot's keys, clicks and motion; a look, a tap and a click each run a frame.
    auto writeSlot = [&](Slot& slot, std::size_t i) {
        // A console line typed in one frame (a recording older than console lines).
        std::string typed;
        if (typedLine(slot, typed)) {
            out << "type " << typed << "\n";
            ++played;
            return;
        }

        // A tap: down in this frame, up first thing in the next.
        if (onlyKeyDowns(slot) && i + 1 < slots.size() && slots[i + 1].index == slot.index + 1 &&
            releasesFirst(slots[i + 1], slot.events)) {
            out << "tap";
            for (const InputEvent& event : slot.events) out << " " << keyName(event.code);
            out << "\n";
            ++played;
            std::vector<InputEvent>& next = slots[i + 1].events;
            next.erase(next.begin(), next.begin() + static_cast<long>(slot.events.size()));
            return;
        }

        // Keys go down and up as they came, a run of the same kind on one line;
        // a click runs its frame, so what follows it comes a frame later.
        InputEvent::Kind runKind = InputEvent::KeyDown;
        std::string run;
        auto endRun = [&] {
            if (!run.empty()) out << (runKind == InputEvent::KeyDown ? "hold" : "release") << run << "\n";
            run.clear();
        };
        for (const InputEvent& event : slot.events) {
            if (event.kind == InputEvent::FocusLost) {  // comes in the next frame, as the keys
                endRun();
                out << "focus-lost\n";
                continue;
            }
            if (event.kind == InputEvent::MouseDown) {
                endRun();
                const char* button = buttonName(event.code);
                if (!button) continue;  // the game has no use for the wheel or extra buttons
                out << (event.code == SDL_BUTTON_LEFT ? std::string("click") : std::string("click ") + button)
                    << "\n";
                ++played;
                continue;
            }
            if (event.kind != runKind) endRun();
            runKind = event.kind;
            run += " " + keyName(event.code);
        }
        endRun();

        if (slot.dx == 0 && slot.dy == 0) return;
        int dx = slot.dx, dy = slot.dy;
        if (mergeLooks && slot.events.empty()) {
            for (std::size_t j = i + 1; j < slots.size() && slots[j].index == slots[j - 1].index + 1; ++j) {
                if (!slots[j].events.empty() || (slots[j].dx == 0 && slots[j].dy == 0)) break;
                dx += slots[j].dx;
                dy += slots[j].dy;
                slots[j].dx = slots[j].dy = 0;
            }
        }
        out << "look " << dx << " " << dy << "\n";
        ++played;
    };
    for (std::size_t i = 0; i < slots.size(); ++i) {
        Slot& slot = slots[i];
        const bool pointerMoved = slot.pointerFree && (slot.pointerX != pointerX || slot.pointerY != pointerY);
        if (slot.empty() && !pointerMoved) continue;
        waitUntil(slot.index);
        // The place holds from the next frame the script runs on: this slot's.
        if (pointerMoved) {
            pointerX = slot.pointerX;
            pointerY = slot.pointerY;
            out << "point " << pointerX << " " << pointerY << "\n";
        }
        if (slot.empty()) continue;
        writeSlot(slot, i);
        // The console lines the frame ran, typed as a script types them: a
        // definition over several lines a line at a time (it runs when closed).
        for (const std::string& text : slot.consoleLines) {
            std::size_t from = 0;
            for (;;) {
                const std::size_t lineEnd = text.find('\n', from);
                const std::string piece = text.substr(from, lineEnd == std::string::npos ? std::string::npos : lineEnd - from);
                if (piece.find_first_not_of(' ') == std::string::npos)
                    out << "tap return\n";
                else
                    out << "type " << piece << "\n";
                ++played;
                if (lineEnd == std::string::npos) break;
                from = lineEnd + 1;
            }
        }
    }
    // The rest of the recorded time: the exit may come long after the last input.
    waitUntil(end);
    return out.str();
}

}  // namespace Playthrough
