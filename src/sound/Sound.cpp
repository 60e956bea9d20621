// Sound: whole-file Ogg Vorbis decoding (vorbisfile) and upload into one
// OpenAL buffer.
#include "sound/Sound.h"
#include "platform/AssetName.h"

#include "log/Log.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>

namespace {

const char* const AUDIO_DIR = "audio/";
const int CHUNK_BYTES = 65536;
const ogg_int64_t MAX_RESERVE_BYTES = 64 << 20;


std::string extensionOf(const std::string& fileName)
{
    size_t dot = fileName.rfind('.');
    return dot == std::string::npos ? fileName : fileName.substr(dot + 1);
}

}  // namespace

Sound::Sound(const std::string& fileName)
{
    std::string extension = extensionOf(fileName);
    if (extension != "ogg") {
        Log::error("Unknown Sound-Extension", extension);
        return;
    }
    if (decode(fileName)) upload();
}

Sound::~Sound()
{
    if (buffer != 0) alDeleteBuffers(1, &buffer);
}

bool Sound::decode(const std::string& fileName)
{
    std::string path = AUDIO_DIR + fileName;
    if (!isContainedAssetName(fileName)) {
        Log::error("Sound-File not found", path);
        return false;
    }
    OggVorbis_File file;
    int opened = ov_fopen(path.c_str(), &file);
    if (opened != 0) {
        // ov_fopen gives -1 when the file cannot be opened at all.
        Log::error(opened == -1 ? "Sound-File not found" : "Sound-File not Ogg Vorbis", path);
        return false;
    }
    vorbis_info* info = ov_info(&file, -1);
    format = info->channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    frequency = static_cast<int>(info->rate);

    // Reserving the whole stream up front keeps decoding to one copy per
    // chunk; the length comes from the file, so a damaged one may overstate it.
    ogg_int64_t bytes = ov_pcm_total(&file, -1) * info->channels * 2;
    if (bytes > 0) pcm.reserve(static_cast<size_t>(std::min<ogg_int64_t>(bytes, MAX_RESERVE_BYTES)));

    std::vector<char> chunk(CHUNK_BYTES);
    int bitstream = 0;
    for (;;) {
        long got = ov_read(&file, chunk.data(), CHUNK_BYTES, 0, 2, 1, &bitstream);
        if (got <= 0) break;
        pcm.insert(pcm.end(), chunk.data(), chunk.data() + got);
    }
    ov_clear(&file);
    return true;
}

void Sound::upload()
{
    alGetError();
    ALuint created = 0;
    alGenBuffers(1, &created);
    if (alGetError() != AL_NO_ERROR) {
        Log::error("alGenBuffer", "Unable to create Buffer");
        return;
    }
    buffer = created;
    alBufferData(buffer, format, pcm.data(), static_cast<ALsizei>(pcm.size()), frequency);
    if (alGetError() != AL_NO_ERROR) {
        Log::error("alBufferData", "Unable to set Bufferdata");
        alDeleteBuffers(1, &buffer);
        buffer = 0;
    }
}
