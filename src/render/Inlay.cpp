// INLAY scan over one shader stage's text; positions are byte offsets.
#include "render/Inlay.h"

#include "log/Log.h"

namespace {

const char* const OPENER = "/*:";
const char* const CLOSER = "/*;";
const char* const COMMENT_END = "*/";
const char* const VARYINGS_KIND = "transform-feedback-varyings";

// The part of text[from, to) or an empty string when the range is empty or reversed.
std::string slice(const std::string& text, size_t from, size_t to) {
    if (from >= to || from >= text.size()) return std::string();
    return text.substr(from, to - from);
}

void collectVaryings(const std::string& body, std::vector<std::string>& varyings) {
    size_t start = 0;
    for (;;) {
        size_t end = body.find(';', start);
        std::string piece = body.substr(start, end == std::string::npos ? std::string::npos : end - start);
        size_t lastBlank = piece.rfind(' ');
        if (piece.find("out") != std::string::npos && lastBlank != std::string::npos)
            varyings.push_back(piece.substr(lastBlank + 1));
        if (end == std::string::npos) break;
        start = end + 1;
    }
}

}  // namespace

void scanInlay(const std::string& text, const std::string& stageCaption,
               std::vector<std::string>& varyings) {
    size_t opener = text.find(OPENER);
    while (opener != std::string::npos) {
        size_t closer = text.find(CLOSER, opener);
        if (closer == std::string::npos) {
            Log::error(stageCaption + " INLAY", "Inlay started, but not closed");
            return;
        }
        // One separator after "/*:" and one before "*/"; one line break after the
        // opening comment and one before the closer.
        size_t commentEnd = text.find(COMMENT_END, opener);
        if (commentEnd == std::string::npos) commentEnd = closer;
        std::string kind = slice(text, opener + 4, commentEnd - 1);
        std::string body = slice(text, commentEnd + 3, closer - 1);
        if (kind == VARYINGS_KIND)
            collectVaryings(body, varyings);
        else
            Log::warning(stageCaption + " INLAY", "Unknown Caption >" + kind + "<");
        opener = text.find(OPENER, closer);
    }
}
