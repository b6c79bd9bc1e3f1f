#pragma once

#include <memory>
#include <span>

#include <glm/vec2.hpp>

#include "Engine/Audio/AudioClip.h"

namespace zq {

/// A left and a right sample.
using StereoFrame = glm::vec2;

/// Hands the frames of one playing clip to the audio thread, at the clip's own rate.
class FrameReader {
public:
    static std::unique_ptr<FrameReader> Open(std::shared_ptr<const AudioClip> clip);

    virtual ~FrameReader() = default;

    /// Main thread: decodes ahead, where the clip needs that.
    virtual void Prepare([[maybe_unused]] bool loop) {}

    /// Audio thread: fills `frames` and answers how many there were. Fewer than asked means that the clip is over.
    virtual size_t Read(std::span<StereoFrame> frames, bool loop) = 0;
};

}  // namespace zq
