// The INLAY scanner on arbitrary shader text.
#include <cstdint>
#include <string>
#include <vector>

#include "log/Log.h"
#include "render/Inlay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> varyings;
    scanInlay(text, "Fuzz", varyings);
    // The log is emptied after each input, so entries do not pile up over the many inputs one
    // process runs.
    Log::clearEntries();
    return 0;
}
