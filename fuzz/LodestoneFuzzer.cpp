// The lodestone's line handling on arbitrary bytes: cutting the stream into lines
// in reads of any size, reading each line and showing it. The first two bytes
// choose the line cap and the read size; the rest is the stream.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "LineSplitter.h"
#include "LogLine.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

// Nothing a terminal obeys is left in a shown line: no C0 control but tab, no
// DEL, no U+0080-U+009F, and no C1 byte standing after a plain ASCII byte.
void checkPrintable(const std::string& shown) {
    for (size_t i = 0; i < shown.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(shown[i]);
        check(!((c < 0x20 && c != '\t') || c == 0x7f));
        if (c >= 0x80 && c <= 0x9f) {
            check(i > 0);
            const unsigned char before = static_cast<unsigned char>(shown[i - 1]);
            check(before >= 0x80 && before != 0xc2);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const size_t cap = 1 + data[0] % 64;
    const size_t readSize = 1 + data[1] % 32;
    const char* stream = reinterpret_cast<const char*>(data + 2);
    const size_t length = size - 2;

    Lodestone::LineSplitter splitter(cap);
    std::string rebuilt;
    const Lodestone::LineSplitter::Sink show = [&](const std::string& piece, bool continued) {
        check(piece.size() <= cap);
        check(piece.find('\n') == std::string::npos);
        rebuilt += piece;
        Lodestone::LogLine line = Lodestone::parseLine(piece);
        line.continued = continued;
        checkPrintable(Lodestone::formatLine(line, "00:00:00.000", false));
    };
    for (size_t at = 0; at < length; at += readSize)
        splitter.feed(stream + at, std::min(readSize, length - at), show);
    splitter.finish(show);

    // Every byte but the line feeds comes out, in order.
    std::string withoutFeeds;
    for (size_t i = 0; i < length; ++i)
        if (stream[i] != '\n') withoutFeeds += stream[i];
    check(rebuilt == withoutFeeds);
    return 0;
}
