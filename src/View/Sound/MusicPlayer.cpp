/*
 * Plays one playlist at a time through a single audio source, as a coroutine that fades out the
 * old music, loads tracks and fades them in. `Select` replaces that coroutine, and the output
 * volume is the product of the set volume and the current fade.
 */
#include "View/Sound/MusicPlayer.h"

#include <utility>

#include "Base/Console.h"
#include "Base/Numbers.h"
#include "Base/Scheduler.h"
#include "Engine/Scene/Scene.h"
#include "Game/Services/ZqFs.h"

namespace zq {
namespace {

constexpr double FadeSeconds = 1;
constexpr double PauseBeforeList = 5;
constexpr double PauseAfterTrack = 3;

}  // namespace

MusicPlayer::MusicPlayer(Handle<AudioSource> source, Path clientRoot, std::optional<std::string>& lastStarted)
    : _source(source), _clientRoot(std::move(clientRoot)), _lastStarted(lastStarted) {}

void MusicPlayer::Select(Playlist list) {
    // Selecting the playlist already running leaves its music undisturbed.
    if (list.Key == _key) return;
    _key = list.Key;
    // Cancelled before the new routine starts, so that two never drive the source together.
    _routine.CancelAll();
    _routine.Spawn(Run(std::move(list)));
}

void MusicPlayer::SetVolume(float volume) {
    _volume = volume;
    SetFade(_fade);
}

// The list is taken by value because the coroutine outlives the call that starts it.
Task<> MusicPlayer::Run(Playlist list) {
    co_await FadeOut();
    if (list.Tracks.empty()) co_return;
    if (!list.LoopOne) co_await WaitUnscaledSeconds(PauseBeforeList);

    // `slot` wraps round the list without end, while `failures` counts misses in a row: three
    // tracks stop the loop only after three successive misses.
    for (size_t slot = 0, failures = 0; failures < list.Tracks.size(); ++slot) {
        const std::string& track = list.Tracks[slot % list.Tracks.size()];
        _source->Clip = co_await Load(track);
        if (!_source->Clip) {
            Console::Warning("[zq] bgm missing {0}", track);
            ++failures;
            continue;
        }
        failures = 0;
        _lastStarted = track;
        _source->Loop = list.LoopOne;
        // Set before `Play`, so that a list track starts silent and `PlayThrough` raises it, while
        // a single looping track starts at full fade.
        SetFade(list.LoopOne ? 1 : 0);
        _source->Play();
        if (list.LoopOne) co_return;
        co_await PlayThrough();
    }
}

Task<> MusicPlayer::FadeOut() {
    for (const double start = Now(); _source->IsPlaying() && Now() - start < FadeSeconds;) {
        SetFade(static_cast<float>(1 - (Now() - start) / FadeSeconds));
        co_await NextFrame();
    }
    _source->Stop();
    _source->Clip.reset();
}

Task<> MusicPlayer::PlayThrough() {
    for (const double start = Now(); _fade < 1;) {
        co_await NextFrame();
        SetFade(static_cast<float>((Now() - start) / FadeSeconds));
    }
    co_await WaitUntil([this] { return !_source->IsPlaying(); });
    co_await WaitUnscaledSeconds(PauseAfterTrack);
}

Task<std::shared_ptr<const AudioClip>> MusicPlayer::Load(std::string track) const {
    // A null clip is how `Run` learns that a track is missing and moves on.
    const std::optional<Path> file = Files::Confine(_clientRoot, track);
    if (!file || !ZqFs::Exists(*file)) co_return nullptr;
    co_return co_await RunOnWorker([resolved = ZqFs::Resolve(*file)] { return AudioClip::Stream(resolved); });
}

void MusicPlayer::SetFade(float fade) {
    _fade = Clamp01(fade);
    _source->Volume = Clamp01(_volume * _fade);
}

double MusicPlayer::Now() const {
    return _source->GetScene().Time.Unscaled;
}

}  // namespace zq
