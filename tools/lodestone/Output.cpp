/*
 * Stamps each record or notice with a single arrival time, formats it separately for the file and
 * the terminal, and flushes after every line so that nothing lingers in a stdio buffer.
 */
#include "Output.h"

#include <sys/time.h>
#include <unistd.h>

namespace Lodestone {

namespace {

std::string now() {
    timeval tv{};
    gettimeofday(&tv, nullptr);
    // Microseconds are cut to whole milliseconds, not rounded: 987654 becomes 987.
    return clockTime(tv.tv_sec, static_cast<int>(tv.tv_usec / 1000));
}

}  // namespace

Output::Output(Level minimum, FILE* file) : minimum(minimum), file(file), colour(isatty(STDOUT_FILENO)) {}

void Output::record(const LogLine& line) {
    const std::string time = now();
    if (file) write(file, formatLine(line, time, false));
    if (passesFilter(line.level, minimum)) write(stdout, formatLine(line, time, colour));
}

void Output::notice(const std::string& text) {
    const std::string time = now();
    if (file) write(file, formatNotice(text, time, false));
    write(stdout, formatNotice(text, time, colour));
}

void Output::write(FILE* out, const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), out);
    std::fputc('\n', out);
    std::fflush(out);
}

}  // namespace Lodestone
