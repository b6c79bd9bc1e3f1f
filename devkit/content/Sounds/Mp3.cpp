// Music goes out as MPEG layer III, through libsndfile writing into memory.
#include <algorithm>
#include <cstring>
#include <stdexcept>

#include <sndfile.h>

#include "content/Sounds/Synth.h"

namespace zq::content {
namespace {

// The buffer and cursor that the five callbacks below share; libsndfile hands it back to them as
// `user`.
struct MemoryFile {
    Bytes Data;
    sf_count_t Position = 0;
};

MemoryFile& FileOf(void* user) {
    return *static_cast<MemoryFile*>(user);
}

sf_count_t Length(void* user) {
    return static_cast<sf_count_t>(FileOf(user).Data.size());
}

// The cursor stops at 0 but may pass the end, and the next `Write` then fills the gap with zeros.
// With 100 bytes held, an offset of -10 from the end gives 90.
sf_count_t Seek(sf_count_t offset, int whence, void* user) {
    MemoryFile& file = FileOf(user);
    const sf_count_t base = whence == SEEK_CUR ? file.Position : whence == SEEK_END ? Length(user) : 0;
    file.Position = std::max<sf_count_t>(0, base + offset);
    return file.Position;
}

sf_count_t Read(void* target, sf_count_t count, void* user) {
    MemoryFile& file = FileOf(user);
    const sf_count_t available = std::clamp<sf_count_t>(Length(user) - file.Position, 0, count);
    std::memcpy(target, file.Data.data() + file.Position, static_cast<std::size_t>(available));
    file.Position += available;
    return available;
}

// Overwrites where bytes exist and grows the buffer only for the rest, so going back to rewrite an
// early part does not cut off the tail: 20 bytes written at 90 of 100 leave 110.
sf_count_t Write(const void* source, sf_count_t count, void* user) {
    MemoryFile& file = FileOf(user);
    const auto end = static_cast<std::size_t>(file.Position + count);
    file.Data.resize(std::max(file.Data.size(), end));
    std::memcpy(file.Data.data() + file.Position, source, static_cast<std::size_t>(count));
    file.Position += count;
    return count;
}

sf_count_t Tell(void* user) {
    return FileOf(user).Position;
}

}  // namespace

Bytes EncodeMp3(const Samples& samples) {
    SF_VIRTUAL_IO io{Length, Seek, Read, Write, Tell};
    MemoryFile file;
    SF_INFO info{};
    info.samplerate = SampleRate;
    info.channels = 1;
    info.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    SNDFILE* sound = sf_open_virtual(&io, SFM_WRITE, &info, &file);
    // Without a handle there is none to ask, so the null argument fetches the library's own last
    // error.
    if (!sound) {
        throw std::runtime_error(std::string("mp3: ") + sf_strerror(nullptr));
    }
    // A fixed bit rate keeps the bytes the same from run to run.
    int mode = SF_BITRATE_MODE_CONSTANT;
    // Both settings must reach the encoder before the first samples do.
    sf_command(sound, SFC_SET_BITRATE_MODE, &mode, sizeof(mode));
    double quality = 0.6;
    sf_command(sound, SFC_SET_COMPRESSION_LEVEL, &quality, sizeof(quality));
    const sf_count_t written = sf_write_float(sound, samples.data(), static_cast<sf_count_t>(samples.size()));
    // Closing flushes what the encoder still holds, so `file.Data` is complete only from here on.
    // It also comes before the check, so that the handle is released when that throws.
    sf_close(sound);
    if (written != static_cast<sf_count_t>(samples.size())) {
        throw std::runtime_error("mp3: the encoder took fewer samples than it was given");
    }
    return std::move(file.Data);
}

}  // namespace zq::content
