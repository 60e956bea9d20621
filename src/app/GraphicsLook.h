// GraphicsLook: how the level is drawn, as the graphics settings choose it:
// texture filtering, anti-aliasing, the render scale of the 3-D scene, the
// glow's and the shadow maps' resolution. Two presets name whole looks: "full"
// (16x anisotropy, 4x multisampling, the scene at the window's size, the glow
// and the maps as the level asks) and "fast", the cheapest combination that
// still shows the same picture on a software rasterizer (measured with
// `bench/run game`: fast-vs-full and fast-psnr-db; see fast()).
//
// A machine without a graphics card (the GL renderer llvmpipe, softpipe or
// swrast) starts with "fast" unless the player chose a look.
#pragma once

#include "render/ShadowQuality.h"

#include <string>

class GraphicsLook {
public:
    enum class Preset { Full, Fast, Custom };

    float anisotropy = 16.0f;     // level textures: 16 (anisotropic) or 1 (trilinear)
    int samples = 4;              // multisamples of the 3-D scene: 4, 2 or 0 (off)
    int scalePercent = 100;       // the 3-D scene's size against the window's: 100, 75 or 50
    bool halfGlow = false;        // the glow's blurs at half today's resolution
    bool onePassGlow = false;     // the glow's two blurs as one, its composite's ("quick"; the resolution then has no part)
    // Shadow maps as the level asks, at half its sizes, or at its sizes made
    // cheaply (Quick: no particle systems cast, no mip levels, a map whose
    // casters move renders every other frame). The order of the Settings row.
    enum class ShadowMaps { Level, Half, Quick };
    ShadowMaps shadowMaps = ShadowMaps::Level;

    static GraphicsLook full();
    static GraphicsLook fast();
    static GraphicsLook of(Preset preset, const GraphicsLook& custom) {
        return preset == Preset::Full ? full() : preset == Preset::Fast ? fast() : custom;
    }

    // Whether `renderer` (GL_RENDERER) names a software rasterizer.
    static bool softwareRenderer(const std::string& renderer);
    // Said once, on screen and in the log, when a software renderer starts with "fast".
    static const char* const SOFTWARE_NOTICE;  // "software renderer: fast graphics; change it in Settings"

    // The glow's blur target against the scene: 2 as today, 4 at half.
    int glowScale() const { return halfGlow ? 4 : 2; }
    // What the level's shadow map sizes are divided by.
    int shadowDivisor() const { return shadowMaps == ShadowMaps::Half ? 2 : 1; }
    // How each shadow makes its map.
    ShadowQuality shadowQuality() const {
        ShadowQuality quality;
        quality.divisor = shadowDivisor();
        const bool quick = shadowMaps == ShadowMaps::Quick;
        quality.particles = !quick;
        quality.mipLevels = quick ? 0 : ShadowQuality::ALL_LEVELS;
        quality.refreshFrames = quick ? 2 : 1;
        return quality;
    }

    bool operator==(const GraphicsLook& other) const {
        return anisotropy == other.anisotropy && samples == other.samples && scalePercent == other.scalePercent &&
               halfGlow == other.halfGlow && onePassGlow == other.onePassGlow &&
               shadowQuality() == other.shadowQuality();
    }
    bool operator!=(const GraphicsLook& other) const { return !(*this == other); }
};
