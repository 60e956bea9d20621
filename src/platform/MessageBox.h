// A modal error message box: the stand-in for the native one other platforms have.
#pragma once

#include <string>

namespace Platform {

// Shows title and text in a blocking dialog on the X display and returns when the
// user dismisses it. Title and text always go to standard error as well, so a
// report survives when no display can be opened.
void showMessageBox(const std::string& title, const std::string& text);

}  // namespace Platform
