#pragma once

#include <optional>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "Base/Bytes.h"
#include "Engine/Render/Image.h"

namespace zq {

/// The pictures of a bug report: the screenshot shrunk for sending, the crop around the selected target, the
/// framing of a close-up camera, and the encoding that keeps each picture near its size target. Plain functions on
/// pixels in memory; `EncodeShot` is safe on a worker.
namespace ZqBugPictures {

struct Encoded {
    Bytes Data;  ///< empty when the encoding failed
    std::string Type;
    std::string Name;
};

/// PNG when preferred and small enough, else JPEG at falling qualities until one is small enough (the last one is
/// used as it is). Named for the target when PNG was preferred, for the screen otherwise.
Encoded EncodeShot(const Image& raw, bool preferPng);

/// The size of a picture shrunk to at most `maxWidth`, keeping its shape; the size itself when it is narrower.
glm::ivec2 ShrinkSize(int width, int height, int maxWidth);
/// Always a new picture, also when no scaling is needed.
Image Shrink(const Image& source, int maxWidth);

struct PixelRect {
    int X = 0;  ///< from the left
    int Y = 0;  ///< from the bottom, as screen and picture rows count
    int Width = 0;
    int Height = 0;
    bool operator==(const PixelRect&) const = default;
};

/// The block of the screenshot around a target that covers `low`..`high` in screen pixels: at least 320 high,
/// 4:3, moved inside the picture; none when the target's centre lies outside it.
std::optional<PixelRect> CropRect(glm::vec2 low, glm::vec2 high, int fullWidth, int fullHeight, float screenWidth);

/// Where a close-up camera stands to frame a box that the main camera sees.
struct CloseUpView {
    glm::vec3 Position{0};
    glm::vec3 Direction{0, 0, 1};
    float Near = 0.05f;
    float Far = 10;
};

CloseUpView CloseUpCamera(glm::vec3 centre, glm::vec3 extents, glm::vec3 mainPosition, glm::vec3 mainForward,
                          float fieldOfViewDegrees, float mainNear, float mainFar);

}  // namespace ZqBugPictures
}  // namespace zq
