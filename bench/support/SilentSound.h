// The machines benchmarks run on have no sound card: OpenAL's silent backend,
// unless the caller chose a configuration (ALSOFT_CONF).
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace BenchSupport {

// Call before OpenAL opens a device; `benchmark` names the configuration file.
inline void useSilentSoundUnlessConfigured(const std::string& benchmark) {
    if (std::getenv("ALSOFT_CONF")) return;
    const std::string conf = "/tmp/turbine-bench-" + benchmark + "-alsoft.conf";
    if (FILE* file = std::fopen(conf.c_str(), "w")) {
        std::fputs("[general]\ndrivers = null\n", file);
        std::fclose(file);
        setenv("ALSOFT_CONF", conf.c_str(), 1);
    }
}

}  // namespace BenchSupport
