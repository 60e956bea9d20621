// Fonts::Latin1: the identity set over ISO 8859-1, and UTF-8 turned into it.
#include "render/Latin1Codepage.h"

namespace Fonts {

namespace {

// The code point starting at text[at] and its length in bytes; -1 when the
// sequence is malformed (a stray continuation byte, a cut or overlong one).
int decode(const std::string& text, std::size_t at, std::size_t& length) {
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    int code = 0;
    if (lead < 0x80) {
        length = 1;
        return lead;
    }
    // Two-byte leads start at 0xC2 because 0xC0 and 0xC1 could only begin overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
    } else {
        length = 1;
        return -1;
    }
    for (std::size_t k = 1; k < length; ++k) {
        if (at + k >= text.size() || (static_cast<unsigned char>(text[at + k]) & 0xC0) != 0x80) {
            // Only the k bytes accepted so far are consumed, so the caller resumes at the byte
            // that broke the sequence: C3 41 draws as "?" then "A". As k starts at 1, callers'
            // loops still advance.
            length = k;
            return -1;
        }
        // Each continuation byte adds six bits: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
        code = (code << 6) | (static_cast<unsigned char>(text[at + k]) & 0x3F);
    }
    // Rejects overlong forms: E0 80 80 decodes to 0, below 0x800, and is skipped whole as one
    // malformed sequence.
    const int least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    return code < least ? -1 : code;
}

bool plainAscii(const std::string& text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

}  // namespace

void Latin1::fill() {
    for (int code = 0; code < 256; ++code) codes.push_back(code);
}

// The result refers to one of the arguments, so it lasts only as long as that string stays alive
// and unchanged. They must be distinct strings, since clearing scratch would empty the input.
const std::string& Latin1::drawable(const std::string& utf8, std::string& scratch) {
    if (plainAscii(utf8)) return utf8;
    scratch.clear();
    for (std::size_t at = 0; at < utf8.size();) {
        std::size_t length = 1;
        const int code = decode(utf8, at, length);
        scratch += code >= 0 && code <= 0xFF ? static_cast<char>(code) : '?';
        at += length;
    }
    return scratch;
}

// False exactly when drawable would substitute a "?"; empty text is covered.
bool Latin1::covers(const std::string& utf8) {
    for (std::size_t at = 0; at < utf8.size();) {
        std::size_t length = 1;
        const int code = decode(utf8, at, length);
        if (code < 0 || code > 0xFF) return false;
        at += length;
    }
    return true;
}

}  // namespace Fonts
