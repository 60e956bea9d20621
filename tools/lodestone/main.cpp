// lodestone: the game's log receiver. Run it in a second terminal before the game;
// it listens on 127.0.0.1 only, takes one sender after another and shows every
// record with its arrival time, coloured by level on a terminal.
//
//   lodestone [--min-level error|warning|info|debug] [--append FILE] [--port N]
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "LineSplitter.h"
#include "LogLine.h"

namespace {

using namespace Lodestone;

struct Options {
    Level minimum = Level::Debug;
    std::string appendPath;
    int port = 49935;
};

void usage(FILE* out) {
    std::fprintf(out,
                 "usage: lodestone [--min-level error|warning|info|debug] [--append FILE] [--port N]\n"
                 "  Receives the game's log on 127.0.0.1 (port 49935) and prints each record.\n"
                 "  --min-level  show only records at or above this level (unclassifiable lines always show)\n"
                 "  --append     also append every received line, unfiltered and uncoloured, to FILE\n"
                 "  --port       listen on another port (0 picks a free one)\n");
}

bool parseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            usage(stdout);
            std::exit(0);
        }
        if (i + 1 >= argc) return false;
        const std::string value = argv[++i];
        if (arg == "--min-level") {
            if (!parseLevelName(value, options.minimum)) return false;
        } else if (arg == "--append") {
            options.appendPath = value;
        } else if (arg == "--port") {
            char* end = nullptr;
            const long port = std::strtol(value.c_str(), &end, 10);
            if (value.empty() || *end || port < 0 || port > 65535) return false;
            options.port = static_cast<int>(port);
        } else {
            return false;
        }
    }
    return true;
}

std::string now() {
    timeval tv{};
    gettimeofday(&tv, nullptr);
    return clockTime(tv.tv_sec, static_cast<int>(tv.tv_usec / 1000));
}

class Output {
public:
    Output(const Options& options, FILE* file) : options(options), file(file), colour(isatty(STDOUT_FILENO)) {}

    void record(const LogLine& line) {
        const std::string time = now();
        if (file) write(file, formatLine(line, time, false));
        if (passesFilter(line.level, options.minimum)) write(stdout, formatLine(line, time, colour));
    }

    void notice(const std::string& text) {
        const std::string time = now();
        if (file) write(file, formatNotice(text, time, false));
        write(stdout, formatNotice(text, time, colour));
    }

private:
    static void write(FILE* out, const std::string& text) {
        std::fwrite(text.data(), 1, text.size(), out);
        std::fputc('\n', out);
        std::fflush(out);
    }

    const Options& options;
    FILE* file;
    bool colour;
};

// Reads one sender until it closes. Pieces of an overlong line keep the level and
// caption of the line's first piece, so the filter treats them alike.
void receive(int fd, Output& output) {
    LineSplitter splitter;
    LogLine first;
    const LineSplitter::Sink show = [&](const std::string& piece, bool continued) {
        if (!continued) {
            first = parseLine(piece);
            output.record(first);
            return;
        }
        LogLine rest;
        rest.level = first.level == Level::Exit ? Level::Unknown : first.level;
        rest.caption = first.caption;
        rest.message = piece;
        rest.continued = true;
        output.record(rest);
    };
    static char buffer[64 * 1024];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) break;
        splitter.feed(buffer, static_cast<size_t>(count), show);
    }
    splitter.finish(show);
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, options)) {
        usage(stderr);
        return 2;
    }
    std::signal(SIGPIPE, SIG_IGN);

    FILE* file = nullptr;
    if (!options.appendPath.empty()) {
        file = std::fopen(options.appendPath.c_str(), "a");
        if (!file) {
            std::fprintf(stderr, "lodestone: cannot open %s: %s\n", options.appendPath.c_str(), std::strerror(errno));
            return 1;
        }
    }

    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    const int yes = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(options.port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);  // never other interfaces
    socklen_t length = sizeof address;
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener, 4) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        std::fprintf(stderr, "lodestone: cannot listen on 127.0.0.1:%d: %s\n", options.port, std::strerror(errno));
        return 1;
    }
    std::fprintf(stderr, "lodestone: listening on 127.0.0.1:%d (Ctrl+C to stop)\n", ntohs(address.sin_port));

    Output output(options, file);
    for (;;) {
        const int sender = ::accept(listener, nullptr, nullptr);
        if (sender < 0) {
            if (errno != EINTR) ::usleep(100 * 1000);  // e.g. out of descriptors: do not spin
            continue;
        }
        output.notice("sender connected");
        receive(sender, output);
        ::close(sender);
        output.notice("sender gone");
    }
}
