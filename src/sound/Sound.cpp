// Sound: whole-file Ogg Vorbis decoding (vorbisfile) and upload into one
// OpenAL buffer.
#include "sound/Sound.h"
#include "platform/AssetName.h"
#include "platform/DataFolder.h"

#include "log/Log.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

const char* const AUDIO_DIR = "audio/";
const int CHUNK_BYTES = 65536;
const ogg_int64_t MAX_RESERVE_BYTES = 64 << 20;


std::string extensionOf(const std::string& fileName)
{
    size_t dot = fileName.rfind('.');
    return dot == std::string::npos ? fileName : fileName.substr(dot + 1);
}

// ".oga" is the generic Ogg audio name; what decides is the content.
bool isOggAudioName(const std::string& extension) { return extension == "ogg" || extension == "oga"; }

enum class Content { Missing, OggVorbis, Other };

// Ogg Vorbis puts the identification header alone in the stream's first page:
// the capture pattern "OggS", a 27-byte page header whose last byte counts the
// segment table's entries, then the packet "\x01vorbis...". Ogg holding Opus,
// FLAC or Speex, and anything that is not Ogg, is Other.
Content contentOf(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return Content::Missing;
    const size_t PAGE_HEADER = 27, MOST_SEGMENTS = 255, VORBIS_ID = 7;
    unsigned char start[PAGE_HEADER + MOST_SEGMENTS + VORBIS_ID];
    size_t got = std::fread(start, 1, sizeof start, file);
    std::fclose(file);
    if (got < PAGE_HEADER || std::memcmp(start, "OggS", 4) != 0) return Content::Other;
    size_t body = PAGE_HEADER + start[PAGE_HEADER - 1];
    if (got < body + VORBIS_ID || std::memcmp(start + body, "\x01vorbis", VORBIS_ID) != 0) return Content::Other;
    return Content::OggVorbis;
}

}  // namespace

Sound::Sound(const std::string& fileName, bool audible)
{
    std::string extension = extensionOf(fileName);
    if (!isOggAudioName(extension)) {
        Log::error("Unknown Sound-Extension", extension);
        return;
    }
    if (decode(fileName, audible) && audible) upload();
}

Sound::~Sound()
{
    if (buffer != 0) alDeleteBuffers(1, &buffer);
}

bool Sound::decode(const std::string& fileName, bool audible)
{
    std::string path = Platform::DataFolder::locate(AUDIO_DIR + fileName);
    Content content = isContainedAssetName(fileName) ? contentOf(path) : Content::Missing;
    if (content != Content::OggVorbis) {
        Log::error(content == Content::Missing ? "Sound-File not found" : "Sound-File not Ogg Vorbis", path);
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
    if (!audible) {
        // Nothing would play the samples: the headers were the check.
        ov_clear(&file);
        return true;
    }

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
