#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "Engine/Audio/AudioSource.h"
#include "View/Sound/MusicPlayer.h"
#include "View/Sound/SoundTable.h"

namespace zq {

/// The client's one sound player: effects by their id, and the background music. Its static functions do nothing,
/// or answer null, until it has been created.
class ZqSound final : public Component {
public:
    using ClipPtr = std::shared_ptr<const AudioClip>;

    static inline Handle<ZqSound> Instance;
    static inline float SfxVolume = 0.2f;
    static inline float BgmVolume = 0.4f;
    static inline bool SfxOn = true;
    static inline bool BgmOn = true;
    /// Effects started, and ids that had no playable clip.
    static inline int Played = 0;
    static inline int Missing = 0;
    /// The music track that was started last.
    static inline std::optional<std::string> LastBgm;

    /// Makes the player in the engine's scene, or answers the one that exists; null without an engine. Sound files lie
    /// below `clientRoot`.
    static Handle<ZqSound> Create(const Path& clientRoot);

    /// An id has one voice, so playing it again restarts it. A volume of 1 is `SfxVolume`.
    static void Play(int id, float volume = 1);
    static void PlayLoop(int id, float volume = 1);
    static void Stop(int id);
    /// Quieter with distance, and not again within 0.2 s of the id's last positioned play. The places are in scene
    /// units, and `maxDist` is in server units.
    static void Play3D(int id, Vec3 position, Vec3 listener, float maxDist);
    /// As `Play3D`, without the repeat time: for a caller that times the sound itself, such as a step of a walk.
    static void PlayAt(int id, Vec3 position, Vec3 listener, float maxDist);

    static void PlayLobbyBgm();
    static void PlayMapBgm(std::string_view mapFolder);
    /// A negative group fades the music out.
    static void PlayBgmGroup(int group);
    static void StopBgm();
    /// Whether the music is that group's, as `PlayBgmGroup` chose it; true without a player.
    static bool PlaysGroup(int group);
    static std::optional<std::string> BgmKey();

    /// Any WAV file below the client's root folder, decoded once.
    static ClipPtr FileClip(std::string_view relativePath);
    /// Decodes a WAV file; this one needs no player.
    static ClipPtr Wav(ByteView bytes, std::string name);

    ZqSound(Path clientRoot, SoundTable table, Handle<AudioSource> musicSource);

    std::optional<std::string> FileOf(int id) const { return _table.FileOf(id); }
    /// Each id is loaded once, whether or not that works.
    ClipPtr Clip(int id);
    void SetBgm(std::optional<std::string> key, std::vector<std::string> tracks, bool loopOne);

    void Update() override;

private:
    void PlayEffect(int id, float volume, bool loop);
    Handle<AudioSource> VoiceFor(int id);
    ClipPtr LoadWav(std::string_view relativePath, std::string name, std::string_view label) const;

    Path _clientRoot;
    SoundTable _table;
    std::unordered_map<int, ClipPtr> _clips;
    CaseBlindMap<ClipPtr> _fileClips;
    std::unordered_map<int, Handle<AudioSource>> _voices;
    std::unordered_map<int, double> _lastPlayed3D;
    MusicPlayer _music;
};

}  // namespace zq
