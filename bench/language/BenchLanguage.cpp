// Language benchmark: two workloads written in the level language, compiled
// and run by the real compiler and runner, timed side by side with the same
// workloads in Gforth (gforth-fast). Prints the ratio ours / Gforth per workload.
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "log/Log.h"
#include "script/Compiler.h"
#include "script/Interpreter.h"

namespace {

// Each side runs REPEATS times per round; rounds alternate between the two so
// that both see the same machine load. The best time of each side counts.
const int ROUNDS = 4;
const int REPEATS = 3;
const double GOAL = 1.0;

struct Workload {
    const char* name;
    const char* level;  // defines the word "bench"
    const char* forth;  // the same in standard Forth, defines "bench"
};

const Workload WORKLOADS[] = {
    {"W1",
     "fvariable acc : body i 0.5 f* acc f@ f+ acc f! ; : bench 10000000 0 do body loop ;",
     "fvariable acc : body i s>f 0.5e f* acc f@ f+ acc f! ; : bench 10000000 0 do body loop ;"},
    {"W2",
     "fvariable x : step x f@ 0.001 f+ fdup x f! fsin fdup f* 0.25 f> if 1 else 2 then fdrop ; "
     ": bench 10000000 0 do step loop ;",
     "fvariable x : step x f@ 0.001e f+ fdup x f! fsin fdup f* 0.25e f> if 1e else 2e then fdrop ; "
     ": bench 10000000 0 do step loop ;"},
};

// CPU time (user and system) of this process: on a busy machine wall time
// would mostly measure the other processes. Gforth is timed the same way.
double processSeconds() {
    timespec now;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Best of REPEATS runs of "bench" through the level language, in seconds.
double timeOurs(const Workload& workload) {
    Interpreter interpreter;
    Compiler compiler(interpreter);
    compiler.loadText(workload.level);
    const auto found = interpreter.words.find("bench");
    if (found == interpreter.words.end() || !Log::entries().empty()) {
        std::fprintf(stderr, "%s does not compile cleanly\n", workload.name);
        std::exit(1);
    }
    interpreter.run(*found->second);  // warm-up
    double best = 1e30;
    for (int i = 0; i < REPEATS; ++i) {
        const double start = processSeconds();
        interpreter.run(*found->second);
        best = std::min(best, processSeconds() - start);
    }
    if (!interpreter.floatStack.empty() || !interpreter.intStack.empty()) {
        std::fprintf(stderr, "%s left values on the stacks\n", workload.name);
        std::exit(1);
    }
    return best;
}

// Best of REPEATS runs of "bench" in gforth-fast, timed inside Gforth with cputime.
double timeGforth(const Workload& workload) {
    char path[] = "/tmp/bench_language_XXXXXX.fs";
    const int fd = mkstemps(path, 3);
    if (fd < 0) {
        std::perror("mkstemps");
        std::exit(1);
    }
    close(fd);
    {
        std::ofstream script(path);
        script << workload.forth << "\n: timed cputime d+ bench cputime d+ 2swap d- d. cr ;\n";
        for (int i = 0; i < REPEATS; ++i) script << "timed\n";
        script << "bye\n";
    }
    const std::string command = std::string("gforth-fast ") + path + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    char buffer[256];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    const int status = pipe ? pclose(pipe) : -1;
    std::remove(path);
    // Gforth may add notes such as "redefined Body with body"; only whole numbers count.
    std::istringstream words(output);
    double best = 1e30;
    int count = 0;
    for (std::string word; words >> word;) {
        char* end = nullptr;
        const double microseconds = std::strtod(word.c_str(), &end);
        if (*end != '\0' || end == word.c_str()) continue;
        best = std::min(best, microseconds / 1e6);
        ++count;
    }
    if (status != 0 || count != REPEATS) {
        std::fprintf(stderr, "gforth-fast failed for %s (is the gforth package installed?):\n%s\n",
                     workload.name, output.c_str());
        std::exit(1);
    }
    return best;
}

}  // namespace

int main() {
    std::printf("%-4s %12s %12s %8s   (CPU time, best of %d, 10M iterations each)\n", "", "ours [s]", "gforth [s]", "ratio",
                ROUNDS * REPEATS);
    std::vector<std::pair<const char*, double>> ratios;
    for (const Workload& workload : WORKLOADS) {
        double gforth = 1e30;
        double ours = 1e30;
        for (int round = 0; round < ROUNDS; ++round) {
            gforth = std::min(gforth, timeGforth(workload));
            ours = std::min(ours, timeOurs(workload));
        }
        const double ratio = ours / gforth;
        std::printf("%-4s %12.4f %12.4f %8.2f\n", workload.name, ours, gforth, ratio);
        ratios.emplace_back(workload.name, ratio);
    }
    for (const auto& ratio : ratios) {
        std::printf("target language/%s-ratio-vs-gforth = %.2f (goal <= %.1f) %s\n", ratio.first, ratio.second, GOAL,
                    ratio.second <= GOAL ? "met" : "missed");
    }
    return 0;
}
