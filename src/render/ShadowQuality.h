// ShadowQuality: how a Shadow makes its map, as the graphics look chooses it.
// The defaults are the map as the level asks for it.
#pragma once

struct ShadowQuality {
    static constexpr int ALL_LEVELS = 1000;  // GL's own GL_TEXTURE_MAX_LEVEL: the whole chain

    int divisor = 1;             // the level's map size divided by this each way (2: half)
    bool particles = true;       // particle systems cast into the map
    int mipLevels = ALL_LEVELS;  // mip levels above the base (0: none, the map read bilinearly)
    // A map whose casters keep moving renders at most every this many frames;
    // in between, the last one stands (the shadow a frame behind its caster).
    int refreshFrames = 1;

    bool operator==(const ShadowQuality& other) const {
        return divisor == other.divisor && particles == other.particles && mipLevels == other.mipLevels &&
               refreshFrames == other.refreshFrames;
    }
    bool operator!=(const ShadowQuality& other) const { return !(*this == other); }
};
