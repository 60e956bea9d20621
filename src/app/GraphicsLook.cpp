// The graphics presets and the software rasterizer's names.
#include "app/GraphicsLook.h"

const char* const GraphicsLook::SOFTWARE_NOTICE = "software renderer: fast graphics; change it in Settings";

GraphicsLook GraphicsLook::full() { return GraphicsLook(); }

GraphicsLook GraphicsLook::fast() {
    GraphicsLook look;
    look.anisotropy = 1.0f;
    look.samples = 0;
    look.scalePercent = 50;
    look.halfGlow = true;
    look.halfShadowMaps = true;
    return look;
}

bool GraphicsLook::softwareRenderer(const std::string& renderer) {
    for (const char* name : {"llvmpipe", "softpipe", "swrast"})
        if (renderer.find(name) != std::string::npos) return true;
    return false;
}
