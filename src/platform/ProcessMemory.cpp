// ProcessMemory: read from /proc/self/status.
#include "platform/ProcessMemory.h"

#include <fstream>
#include <string>

namespace Platform {

long residentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            long kilobytes = 0;
            status >> kilobytes;
            return kilobytes;
        }
        // Drops the rest of the line, so the next word read is a key again and a value is never
        // compared with it.
        status.ignore(1 << 16, '\n');
    }
    return -1;
}

}  // namespace Platform
