// AudioFolder: a scratch working directory for the sound tests. Its "audio/"
// holds links to the sound fixtures and to the game's own sounds, and it can
// write an openal-soft configuration that selects one output backend.
#pragma once

#include <string>

class AudioFolder {
public:
    AudioFolder();
    ~AudioFolder();

    AudioFolder(const AudioFolder&) = delete;
    AudioFolder& operator=(const AudioFolder&) = delete;

    // Writes alsoft.conf selecting `drivers` (e.g. "null", "wave", "none");
    // the wave backend writes to wavePath(). Returns the configuration's path.
    std::string writeConfig(const std::string& drivers) const;

    // Makes this folder the working directory and points ALSOFT_CONF at
    // a configuration selecting `drivers`.
    void enter(const std::string& drivers) const;

    std::string wavePath() const { return root + "/out.wav"; }

    std::string root;
};
