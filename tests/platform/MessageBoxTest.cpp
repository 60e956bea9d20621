// The fatal error box: stderr without a display, a real dialog with one, and that
// every way of dismissing it ends the process with exit code 1 and no hang.
// GoogleTest before Xlib, whose macros (None, Bool) clash with it.
#include <gtest/gtest.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <ostream>
#include <string>

#include "platform/MessageBox.h"
#include "support/GameDriver.h"

using TestSupport::GameDriver;

namespace {

// The error box is tried in two ways. Without a usable display, showMessageBox is called in this
// process and its stderr is captured. With one, the probe program runs as a child process, because
// the report ends the process that makes it; the test waits for the window, checks that the child
// is still blocked, dismisses the box and reads the exit code. The parameter tables name the cases
// and the test bodies are shared.
struct EnvironmentCase {
    const char* name;
    const char* display;  // nullptr: DISPLAY unset
};

// GoogleTest prints parameters through this operator; without it a failure would show the struct's
// raw bytes.
std::ostream& operator<<(std::ostream& out, const EnvironmentCase& c) { return out << c.name; }

class MessageBoxWithoutDisplay : public ::testing::TestWithParam<EnvironmentCase> {};

TEST_P(MessageBoxWithoutDisplay, WritesTitleAndTextToStderrAndReturns) {
    const char* saved = std::getenv("DISPLAY");
    // Copied, because the pointer from getenv may not outlive the setenv or unsetenv below.
    const std::string previous = saved ? saved : "";
    if (GetParam().display)
        setenv("DISPLAY", GetParam().display, 1);
    else
        unsetenv("DISPLAY");

    ::testing::internal::CaptureStderr();
    Platform::showMessageBox("SDL: Could not initialize", "No available video device");
    const std::string written = ::testing::internal::GetCapturedStderr();

    // Restored before the check, so later tests in this process find the display again even when
    // the check fails.
    if (saved) setenv("DISPLAY", previous.c_str(), 1);
    EXPECT_EQ(written, "SDL: Could not initialize\nNo available video device\n");
}

// Two ways to have no display: the variable is missing, or it names a server that cannot be
// reached. The lambda turns the case name into the last part of the test name.
INSTANTIATE_TEST_SUITE_P(Displays, MessageBoxWithoutDisplay,
                         ::testing::Values(EnvironmentCase{"Unset", nullptr}, EnvironmentCase{"NoServer", ":4987"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Sends WM_DELETE_WINDOW, as a window manager's close button would.
void askToClose(unsigned long window) {
    // A connection of the test's own; the window belongs to the probe process, but its id is valid
    // on any connection to the same server.
    Display* display = XOpenDisplay(nullptr);
    // ASSERT returns from this helper only; the calling test goes on with the failure recorded.
    ASSERT_NE(display, nullptr);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    // Format 32 makes Xlib read the data as longs: the protocol atom first, then the timestamp.
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window, whatever events that client has selected.
    XSendEvent(display, window, False, NoEventMask, &event);
    // Closing the connection also flushes it; without a flush the event could stay in the output
    // buffer.
    XCloseDisplay(display);
}

// Destroy differs from CloseRequest: the window vanishes under the program without it being asked,
// so its event loop must notice that and not wait for ever.
enum class Dismissal { Key, Click, CloseRequest, Destroy };

struct DialogCase {
    const char* name;
    const char* mode;  // the probe's mode
    Dismissal dismissal;
};

std::ostream& operator<<(std::ostream& out, const DialogCase& c) { return out << c.name; }

class MessageBoxDialog : public ::testing::TestWithParam<DialogCase> {};

TEST_P(MessageBoxDialog, ShowsTitleBlocksAndExitsWithCodeOneWhenDismissed) {
    if (GameDriver::currentDisplay().empty()) GTEST_SKIP() << "needs an X display";
    const DialogCase& c = GetParam();
    // The case name makes each title unique, so probes running side by side do not find one
    // another's windows.
    const std::string title = std::string("Probe ") + c.name + ": fatal";
    const std::string text = "The first line of the report\nand its second line";

    GameDriver probe(MESSAGE_BOX_PROBE, ".");
    ASSERT_TRUE(probe.start({c.mode, title, text}));
    // Anchored at both ends, so a title that merely contains this one does not match.
    const unsigned long window = probe.waitForWindow("^" + title + "$");
    ASSERT_NE(window, 0ul) << probe.output();
    EXPECT_EQ(probe.windowName(window), title);

    int code = 0;
    // A false result means the child was still running after 300 ms; a box that returned at once
    // would already have ended it.
    EXPECT_FALSE(probe.waitForExit(std::chrono::milliseconds(300), code)) << "the box must block";

    const std::string id = std::to_string(window);
    switch (c.dismissal) {
    case Dismissal::Key: probe.key(window, "Return"); break;
    case Dismissal::Click:
        // Windows of tests running beside this one may have been mapped on top.
        probe.xdotool({"windowraise", id});
        // The position is relative to the window, so the click lands inside it wherever the window
        // was placed.
        probe.xdotool({"mousemove", "--window", id, "20", "20", "click", "1"});
        break;
    case Dismissal::CloseRequest: askToClose(window); break;
    case Dismissal::Destroy: probe.xdotool({"windowclose", id}); break;
    }
    EXPECT_EQ(probe.finish(std::chrono::seconds(15)), 1) << probe.output();
    // The report goes to the output even when a dialog was shown, so it is not lost with the
    // window.
    EXPECT_NE(probe.output().find(title + "\n" + text + "\n"), std::string::npos) << probe.output();
}

INSTANTIATE_TEST_SUITE_P(
    Ways, MessageBoxDialog,
    ::testing::Values(DialogCase{"Key", "plain", Dismissal::Key}, DialogCase{"Click", "plain", Dismissal::Click},
                      DialogCase{"CloseRequest", "plain", Dismissal::CloseRequest},
                      DialogCase{"Destroy", "plain", Dismissal::Destroy},
                      // The game holds the pointer and keyboard grab when the report comes.
                      DialogCase{"GrabbedKey", "grabbed", Dismissal::Key},
                      DialogCase{"GrabbedClick", "grabbed", Dismissal::Click}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
