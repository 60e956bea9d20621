// GlDriverResidence: keeps the GL library and its driver loaded for the rest of
// the process. A restart of SDL's video subsystem unloads them (SDL lets go of
// libGL, Mesa of its *_dri.so with the display); loaded again, the driver starts
// over for nothing, and what it had allocated is left behind with no code that
// names it, so the leak checker cannot tell it for the driver's.
#pragma once

namespace Platform {

// Marks every loaded GL library and driver module as never to be unloaded.
void keepGlDriverLoaded();

}  // namespace Platform
