// SceneTarget: where the 3-D scene is drawn when it is not drawn straight into
// the window: an off-screen framebuffer of a fraction of the window's size
// (the render scale) with its own multisampling, resolved and scaled up over
// the whole window when the scene is done. The 2-D overlay is drawn after it,
// into the window itself, so text and menus keep the window's full resolution.
//
// Used as a bracket around the scene's passes: begin() binds the target and
// makes the view the target's size (glow and shadow passes return to the
// framebuffer that was bound, so they land in it too); end() puts the picture
// into the window and gives the view its size back. When the scene is the
// window's size and sample count, there is nothing to do: begin and end leave
// everything as it was and the scene is drawn into the window as always.
#pragma once

#include <GL/glew.h>

class View;

class SceneTarget {
public:
    // A scaled scene's sides are multiples of this (the glow's tile).
    static constexpr int SIDE_STEP = 16;

    SceneTarget() = default;
    ~SceneTarget();
    SceneTarget(const SceneTarget&) = delete;
    SceneTarget& operator=(const SceneTarget&) = delete;

    // The scene at `scalePercent` of the window's width x height with
    // `samples` multisamples (0: none), at most `windowSamples`, what the window
    // itself has. Rebuilds the GL objects only when something changed.
    void configure(int windowWidth, int windowHeight, int scalePercent, int samples, int windowSamples);

    // Whether the scene goes off screen (a size or sample count the window has not).
    bool offScreen() const { return framebuffer != 0; }
    // The scene's size in pixels: the window's at 100%, else its scaled sides
    // to the nearest SIDE_STEP.
    int width() const { return sceneWidth; }
    int height() const { return sceneHeight; }
    int samples() const { return sceneSamples; }
    // The scene's depth renderbuffer (multisampled as the scene is); 0 when not off screen.
    GLuint depthRenderbuffer() const { return depthBuffer; }

    // Binds the target, sets the viewport and the view's size to the scene's,
    // and clears colour and depth (with the clear colour in force).
    void begin(View& view);
    // Resolves the scene and draws it over the window (linear filtering when it
    // is scaled); the view, the viewport and framebuffer 0 are the window's again.
    void end(View& view);

    // The multisampled (or, without samples, the only) framebuffer; 0 when not off screen.
    GLuint framebuffer = 0;

private:
    void release();

    int windowWidth = 0, windowHeight = 0;
    int sceneWidth = 0, sceneHeight = 0;
    int sceneSamples = 0;
    int scale = 100;
    int windowSampleCount = 0;
    GLuint colourBuffer = 0;       // multisampled colour renderbuffer (with samples)
    GLuint depthBuffer = 0;
    GLuint resolveFramebuffer = 0; // single-sampled, holding `picture` (with samples)
    GLuint picture = 0;            // the scene's resolved colours, drawn over the window
    float windowWidthKept = 0.0f, windowHeightKept = 0.0f;
};
