#pragma once

#include <memory>
#include <string>

#include "Base/Bytes.h"
#include "Engine/Audio/AudioClip.h"

namespace zq {

/// Decodes a WAV file of 8- or 16-bit PCM; none for anything else. A file that is cut short gives what it holds.
std::shared_ptr<const AudioClip> DecodeWav(ByteView file, std::string name);

}  // namespace zq
