// The graphics presets and the software rasterizer's names.
#include "app/GraphicsLook.h"

const char* const GraphicsLook::SOFTWARE_NOTICE = "software renderer: fast graphics; change it in Settings";

GraphicsLook GraphicsLook::full() { return GraphicsLook(); }

// Measured on llvmpipe (bench/run game, every level's playthrough picture):
// half the scene's sides takes the lit pass to a fifth; trilinear filtering
// and no multisampling cost the picture little once it is scaled; the glow's
// blur at half changes nothing a player sees (56 dB alone). Shadow maps keep
// the level's size: a variance map's blur is in texels, so a half map casts
// other, softer shadows (25 dB alone on level02). The glow's blurs in its
// composite save two passes, their framebuffers and the mip levels: each costs
// about 0.3 ms fixed on llvmpipe, whatever its size. A scene without samples
// lends the glow its depth: no depth pass of its own. The same goes for a map
// that renders every frame (its casters move: level05's stones,
// level03PlainParticles' particles): its mip chain took about 3 of its 5 ms.
// Fast maps have no mip levels (the fast picture moves by 0.01 dB), leave the
// particles out (0.02 dB; 54.9 dB alone in full) and render a moving caster's
// map every other frame, its shadow a frame behind on the frames between.
GraphicsLook GraphicsLook::fast() {
    GraphicsLook look;
    look.anisotropy = 1.0f;
    look.samples = 0;
    look.scalePercent = 50;
    look.halfGlow = true;
    look.onePassGlow = true;
    look.shadowMaps = ShadowMaps::Quick;
    return look;
}

bool GraphicsLook::softwareRenderer(const std::string& renderer) {
    for (const char* name : {"llvmpipe", "softpipe", "swrast"})
        if (renderer.find(name) != std::string::npos) return true;
    return false;
}
