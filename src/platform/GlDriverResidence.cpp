// GlDriverResidence: the GL modules found among the loaded ones, pinned with
// RTLD_NOLOAD | RTLD_NODELETE (loads nothing new).
#include "platform/GlDriverResidence.h"

#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <string>
#include <vector>

namespace Platform {

namespace {

bool isGlModule(const char* path) {
    const char* name = std::strrchr(path, '/');
    name = name ? name + 1 : path;
    return std::strncmp(name, "libGL", 5) == 0 || std::strncmp(name, "libglapi", 8) == 0 ||
           std::strstr(name, "_dri.so") != nullptr;
}

int collectGlModule(struct dl_phdr_info* info, size_t, void* found) {
    if (info->dlpi_name && *info->dlpi_name && isGlModule(info->dlpi_name))
        static_cast<std::vector<std::string>*>(found)->push_back(info->dlpi_name);
    return 0;
}

}  // namespace

void keepGlDriverLoaded() {
    // Names first, dlopen after: the walk holds the loader's list.
    std::vector<std::string> modules;
    dl_iterate_phdr(collectGlModule, &modules);
    for (const std::string& module : modules) dlopen(module.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}

}  // namespace Platform
