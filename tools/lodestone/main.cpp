// lodestone: the game's log receiver. Run it in a second terminal before the game;
// it listens on 127.0.0.1 only, serves several senders at once and shows every
// record with its arrival time, coloured by level on a terminal.
//
//   lodestone [--min-level error|warning|info|debug] [--append FILE] [--port N]
//             [--max-senders N] [--idle-timeout SECONDS]
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "LogLine.h"
#include "Output.h"
#include "Receiver.h"
#include "recording/BuildVersion.h"

namespace {

using namespace Lodestone;

// Settings pass one way: parseOptions overwrites these defaults, then main opens the append file
// and the listening socket from them and hands both on to the Receiver's endless loop. An option
// not given keeps its default. The usage text repeats 49935, 16 and 10 as plain text, so a changed
// default must be changed there too.
struct Options {
    Level minimum = Level::Debug;
    std::string appendPath;
    int port = 49935;
    long maxSenders = 16;
    long idleSeconds = 10;
};

void usage(FILE* out) {
    std::fprintf(out,
                 "usage: lodestone [--min-level error|warning|info|debug] [--append FILE] [--port N]\n"
                 "                 [--max-senders N] [--idle-timeout SECONDS]\n"
                 "  Receives the game's log on 127.0.0.1 (port 49935) and prints each record.\n"
                 "  --min-level     show only records at or above this level (unclassifiable lines always show)\n"
                 "  --append        also append every received line, unfiltered and uncoloured, to FILE\n"
                 "  --port          listen on another port (0 picks a free one)\n"
                 "  --max-senders   senders served at once (default 16, at most 256)\n"
                 "  --idle-timeout  when all are served and another waits, drop a sender that sent no\n"
                 "                  whole line for this long (default 10)\n"
                 "  --help          show this and exit\n"
                 "  --version       show the build's version and exit\n");
}

// The whole value must be a decimal number within low..high: "80x" fails because strtol stops at
// the x. An empty value needs its own test, since strtol then stops at the terminating zero as it
// does after a good number. Overflow is clamped to the limits of long, outside each range used
// here. `number` is written even on failure, so use it only after true.
bool parseNumber(const std::string& value, long low, long high, long& number) {
    char* end = nullptr;
    number = std::strtol(value.c_str(), &end, 10);
    return !value.empty() && !*end && number >= low && number <= high;
}

bool parseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            usage(stdout);
            std::exit(0);
        }
        if (arg == "--version") {
            std::printf("lodestone %s\n", buildVersion());
            std::exit(0);
        }
        // From here on an argument needs a value, so one standing last is refused. The value is
        // taken whatever it looks like: "--append --help" names a file "--help". A repeated option
        // overwrites the earlier one.
        if (i + 1 >= argc) return false;
        const std::string value = argv[++i];
        long port = 0;
        if (arg == "--min-level") {
            if (!parseLevelName(value, options.minimum)) return false;
        } else if (arg == "--append") {
            options.appendPath = value;
        } else if (arg == "--port") {
            if (!parseNumber(value, 0, 65535, port)) return false;
            // The range check above makes both this cast and main's later one to uint16_t
            // lossless.
            options.port = static_cast<int>(port);
        } else if (arg == "--max-senders") {
            if (!parseNumber(value, 1, 256, options.maxSenders)) return false;
        } else if (arg == "--idle-timeout") {
            if (!parseNumber(value, 1, 24 * 3600, options.idleSeconds)) return false;
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, options)) {
        usage(stderr);
        return 1;
    }
    // With SIGPIPE ignored, writing to a closed pipe returns an error instead of ending the
    // process.
    std::signal(SIGPIPE, SIG_IGN);

    FILE* file = nullptr;
    if (!options.appendPath.empty()) {
        // Opened before the socket, so a bad path ends the program before a port is taken. Mode
        // "a" creates a missing file and keeps existing content.
        file = std::fopen(options.appendPath.c_str(), "a");
        if (!file) {
            std::fprintf(stderr, "lodestone: cannot open %s: %s\n", options.appendPath.c_str(), std::strerror(errno));
            return 1;
        }
    }

    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    // Lets a restarted receiver bind its port while old connections linger in TIME_WAIT.
    const int yes = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(options.port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);  // never other interfaces
    socklen_t length = sizeof address;
    // The order matters: getsockname comes after bind and writes the bound address back into
    // `address`. With --port 0 that is where the port picked by the system appears, so the message
    // below prints it and not options.port.
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener, SOMAXCONN) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        std::fprintf(stderr, "lodestone: cannot listen on 127.0.0.1:%d: %s\n", options.port, std::strerror(errno));
        return 1;
    }
    std::fprintf(stderr, "lodestone: listening on 127.0.0.1:%d (Ctrl+C to stop)\n", ntohs(address.sin_port));

    // Declared before the receiver, which keeps a reference to it and so must not outlive it.
    Output output(options.minimum, file);
    Receiver receiver(listener, output, static_cast<size_t>(options.maxSenders),
                      std::chrono::seconds(options.idleSeconds));
    receiver.run();
}
