// Asset names given by levels must stay inside their data folder.
#pragma once

#include <string_view>

// True when `name` is relative and has no ".." component, so that
// folder + name stays inside folder. Callers treat a refused name as missing.
bool isContainedAssetName(std::string_view name);
