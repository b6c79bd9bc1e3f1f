#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Base/Task.h"
#include "Engine/Audio/AudioSource.h"
#include "Platform/Files.h"

namespace zq {

struct Playlist {
    /// Tells one selection from another; none for silence.
    std::optional<std::string> Key;
    /// MP3 files below the client's root folder.
    std::vector<std::string> Tracks;
    /// Repeats the first track that loads, at once and without a fade.
    bool LoopOne = false;
};

/// Plays one playlist after another on a source of its own, with fades and pauses between the tracks.
class MusicPlayer {
public:
    /// `lastStarted` is given the path of each track as it begins, and must outlive the player.
    MusicPlayer(Handle<AudioSource> source, Path clientRoot, std::optional<std::string>& lastStarted);

    const std::optional<std::string>& Key() const { return _key; }

    /// Fades out and goes on with this list, unless it has the key of the current one.
    void Select(Playlist list);
    /// The volume before fading.
    void SetVolume(float volume);

private:
    Task<> Run(Playlist list);
    Task<> FadeOut();
    Task<> PlayThrough();
    Task<std::shared_ptr<const AudioClip>> Load(std::string track) const;
    void SetFade(float fade);
    double Now() const;

    Handle<AudioSource> _source;
    Path _clientRoot;
    std::optional<std::string>& _lastStarted;
    std::optional<std::string> _key;
    float _volume = 0;
    float _fade = 1;
    TaskScope _routine;
};

}  // namespace zq
