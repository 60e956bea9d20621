// AudioFolder: temporary test folder with links to the sound files.
#include "AudioFolder.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

namespace fs = std::filesystem;

AudioFolder::AudioFolder()
{
    char pattern[] = "/tmp/turbine-sound-XXXXXX";
    // mkdtemp fills in the X's in pattern itself and creates the directory, so root is set only
    // after the call.
    if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
    root = pattern;
    fs::path audio = fs::path(root) / "audio";
    fs::create_directory(audio);
    // create_symlink throws when the link name is taken, so an .ogg file name may occur in only
    // one of these two directories.
    for (const char* dir : {TURBINE_TEST_DATA_DIR "/sound", TURBINE_GAME_DIR "/audio"})
        for (const fs::directory_entry& entry : fs::directory_iterator(dir))
            if (entry.path().extension() == ".ogg")
                fs::create_symlink(fs::canonical(entry.path()), audio / entry.path().filename());
}

AudioFolder::~AudioFolder()
{
    // With an error_code, a failed removal does not throw out of the destructor. The links are
    // removed, not the files they point to.
    std::error_code ignored;
    fs::remove_all(root, ignored);
}

std::string AudioFolder::writeConfig(const std::string& drivers) const
{
    std::string path = root + "/alsoft.conf";
    std::ofstream conf(path);
    conf << "[general]\ndrivers = " << drivers << "\n[wave]\nfile = " << wavePath() << "\n";
    return path;
}

void AudioFolder::enter(const std::string& drivers) const
{
    // openal-soft reads ALSOFT_CONF once, so enter must run before the first OpenAL call.
    setenv("ALSOFT_CONF", writeConfig(drivers).c_str(), 1);
    if (chdir(root.c_str()) != 0) throw std::runtime_error("chdir failed");
}
