#include "support/GameDriver.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace TestSupport {

namespace {

using Clock = std::chrono::steady_clock;

int decodeStatus(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return GameDriver::TIMED_OUT;
}

// Waits for `pid` until `deadline`; true with the decoded status when it ended.
bool reap(pid_t pid, Clock::time_point deadline, int& code) {
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            code = decodeStatus(status);
            return true;
        }
        if (done < 0) {
            code = GameDriver::TIMED_OUT;
            return true;
        }
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// The environment array is built before fork: only async-signal-safe calls may
// follow a fork in a process with threads (the test receivers run one).
//
// The child's config folder (XDG_CONFIG_HOME) is the one `extra` names, else
// `configHome`: never the test's own, so no game a test plays writes the
// player's settings or progress anywhere another test (or the real home) reads.
std::vector<std::string> childEnvironment(const std::string& display, const std::vector<std::string>& extra,
                                          const std::string& configHome = std::string()) {
    std::vector<std::string> entries;
    bool configGiven = false;
    for (const std::string& entry : extra) configGiven = configGiven || entry.rfind("XDG_CONFIG_HOME=", 0) == 0;
    // The sanitizer build's game leaves two small blocks of an uninstrumented
    // driver at exit that its suppressions cannot name (their stacks stop in the
    // driver's frame-pointer-less code). Leak checking of the game's own
    // objects runs in-process in the game tests; the played executable is
    // checked for memory errors only.
    bool asanOptions = false;
    for (char** e = environ; *e; ++e) {
        if (std::strncmp(*e, "DISPLAY=", 8) == 0) continue;
        if (std::strncmp(*e, "XDG_CONFIG_HOME=", 16) == 0) continue;
        if (std::strncmp(*e, "ASAN_OPTIONS=", 13) == 0) {
            entries.emplace_back(std::string(*e) + ":detect_leaks=0");
            asanOptions = true;
            continue;
        }
        entries.emplace_back(*e);
    }
    if (!asanOptions) entries.emplace_back("ASAN_OPTIONS=detect_leaks=0");
    if (!display.empty()) entries.push_back("DISPLAY=" + display);
    for (const std::string& entry : extra) entries.push_back(entry);
    if (!configGiven && !configHome.empty()) entries.push_back("XDG_CONFIG_HOME=" + configHome);
    return entries;
}

// A fresh, empty folder for one child's config; empty when none could be made.
std::string freshConfigHome() {
    char path[] = "/tmp/turbine-config-XXXXXX";
    return ::mkdtemp(path) ? std::string(path) : std::string();
}

void removeFolder(const std::string& path) {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
}

std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> result;
    for (std::string& s : strings) result.push_back(&s[0]);
    result.push_back(nullptr);
    return result;
}

// Runs argv with `environment` (null: this process's) and collects its output.
CommandResult runWith(const std::vector<std::string>& argv, std::chrono::milliseconds timeout,
                      std::vector<std::string>* environment) {
    CommandResult result;
    int fds[2];
    if (argv.empty() || ::pipe2(fds, O_CLOEXEC) != 0) return result;
    std::vector<std::string> args = argv;
    std::vector<char*> argp = pointers(args);
    std::vector<char*> envp = environment ? pointers(*environment) : std::vector<char*>();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], STDOUT_FILENO);
        const int devnull = ::open("/dev/null", O_RDWR);
        ::dup2(devnull, STDIN_FILENO);
        ::dup2(devnull, STDERR_FILENO);
        if (environment)
            ::execvpe(argp[0], argp.data(), envp.data());
        else
            ::execvp(argp[0], argp.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    if (pid < 0) {
        ::close(fds[0]);
        return result;
    }
    const Clock::time_point deadline = Clock::now() + timeout;
    char buffer[4096];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) break;
        pollfd ready{fds[0], POLLIN, 0};
        if (::poll(&ready, 1, static_cast<int>(left)) <= 0) continue;
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        result.output.append(buffer, static_cast<size_t>(n));
    }
    ::close(fds[0]);
    if (!reap(pid, deadline, result.exitCode)) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        result.exitCode = -1;
    }
    return result;
}

}  // namespace

CommandResult runCommand(const std::vector<std::string>& argv, std::chrono::milliseconds timeout) {
    return runWith(argv, timeout, nullptr);
}

CommandResult runGame(const std::vector<std::string>& argv, std::chrono::milliseconds timeout) {
    const std::string configHome = freshConfigHome();
    std::vector<std::string> environment = childEnvironment(GameDriver::currentDisplay(), {}, configHome);
    CommandResult result = runWith(argv, timeout, &environment);
    removeFolder(configHome);
    return result;
}

std::string GameDriver::currentDisplay() {
    const char* display = std::getenv("DISPLAY");
    return display ? display : "";
}

GameDriver::GameDriver(std::string executable, std::string workingDirectory)
    : executable(std::move(executable)), workingDirectory(std::move(workingDirectory)) {}

GameDriver::~GameDriver() {
    if (child > 0) stop();
    if (!outputPath.empty()) ::unlink(outputPath.c_str());
    removeFolder(configHome);
}

bool GameDriver::start(const std::vector<std::string>& args, const std::string& display,
                       const std::vector<std::string>& environment) {
    if (child > 0) return false;
    this->display = display;
    char path[] = "/tmp/turbine-driver-XXXXXX";
    const int out = ::mkstemp(path);
    if (out < 0) return false;
    if (!outputPath.empty()) ::unlink(outputPath.c_str());
    outputPath = path;

    std::vector<std::string> argv{executable};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> argp = pointers(argv);
    if (configHome.empty()) configHome = freshConfigHome();
    std::vector<std::string> env = childEnvironment(display, environment, configHome);
    std::vector<char*> envp = pointers(env);

    child = ::fork();
    if (child == 0) {
        ::setpgid(0, 0);
        if (::chdir(workingDirectory.c_str()) != 0) ::_exit(126);
        const int devnull = ::open("/dev/null", O_RDONLY);
        ::dup2(devnull, STDIN_FILENO);
        ::dup2(out, STDOUT_FILENO);
        ::dup2(out, STDERR_FILENO);
        ::execve(argp[0], argp.data(), envp.data());
        ::_exit(127);
    }
    ::close(out);
    exitCode = TIMED_OUT;
    return child > 0;
}

CommandResult GameDriver::xdotool(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"env"};
    argv.push_back("DISPLAY=" + display);
    argv.push_back("xdotool");
    argv.insert(argv.end(), args.begin(), args.end());
    return runCommand(argv);
}

unsigned long GameDriver::waitForWindow(const std::string& namePattern, std::chrono::milliseconds timeout) {
    const Clock::time_point deadline = Clock::now() + timeout;
    do {
        CommandResult found = xdotool({"search", "--onlyvisible", "--name", namePattern});
        if (found.exitCode == 0 && !found.output.empty()) return std::strtoul(found.output.c_str(), nullptr, 10);
        if (!running()) return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } while (Clock::now() < deadline);
    return 0;
}

std::string GameDriver::windowName(unsigned long window) {
    std::string name = xdotool({"getwindowname", std::to_string(window)}).output;
    while (!name.empty() && name.back() == '\n') name.pop_back();
    return name;
}

bool GameDriver::key(unsigned long window, const std::string& keys) {
    // Without a window manager keys go to the focus or to the window under the
    // pointer; a game that grabbed the keyboard gets them either way.
    xdotool({"windowfocus", std::to_string(window)});
    // One argument per key: "Escape Up Return" is three keys pressed in turn.
    std::vector<std::string> args{"key"};
    std::istringstream names(keys);
    for (std::string name; names >> name;) args.push_back(name);
    return xdotool(args).exitCode == 0;
}

int GameDriver::pressUntilExit(unsigned long window, const std::string& keys, std::chrono::milliseconds timeout) {
    const Clock::time_point deadline = Clock::now() + timeout;
    int code = TIMED_OUT;
    while (Clock::now() < deadline) {
        key(window, keys);
        if (waitForExit(std::chrono::seconds(2), code)) return code;
    }
    return finish(std::chrono::milliseconds(0));
}

bool GameDriver::running() {
    if (child <= 0) return false;
    int status = 0;
    const pid_t done = ::waitpid(child, &status, WNOHANG);
    if (done == 0) return true;
    exitCode = done == child ? decodeStatus(status) : TIMED_OUT;
    child = -1;
    return false;
}

bool GameDriver::waitForExit(std::chrono::milliseconds timeout, int& code) {
    if (child > 0) {
        if (!reap(child, Clock::now() + timeout, exitCode)) return false;
        child = -1;
    }
    code = exitCode;
    return true;
}

int GameDriver::finish(std::chrono::milliseconds timeout) {
    int code = TIMED_OUT;
    if (waitForExit(timeout, code)) return code;
    ::kill(-child, SIGKILL);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    child = -1;
    exitCode = TIMED_OUT;
    return TIMED_OUT;
}

int GameDriver::stop() {
    if (child <= 0) return exitCode;
    ::kill(child, SIGTERM);
    int code = TIMED_OUT;
    if (waitForExit(std::chrono::seconds(5), code)) return code;
    return finish(std::chrono::milliseconds(0));
}

std::string GameDriver::output() const {
    std::ifstream file(outputPath, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace TestSupport
