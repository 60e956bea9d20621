// Where the player's own files live: $XDG_CONFIG_HOME/turbine, or
// ~/.config/turbine when XDG_CONFIG_HOME is unset or empty.
#pragma once

#include <string>

namespace Platform {

// The folder's path (not created); empty when neither XDG_CONFIG_HOME nor HOME
// is set.
std::string configFolder();

// Makes `path` and the folders above it that are missing; false with `error`
// set (naming the folder and the system's reason) when one cannot be made.
bool makeFolder(const std::string& path, std::string& error);

}  // namespace Platform
