// ProcessMemory: how much memory this process holds, for the checks that a
// long game does not grow.
#pragma once

namespace Platform {

// Resident memory of this process in kB (VmRSS of /proc/self/status); -1 when unknown.
long residentKilobytes();

}  // namespace Platform
