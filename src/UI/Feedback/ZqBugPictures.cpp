/*
 * Holds the arithmetic and the encoding behind a report's pictures. `Shrink` and `EncodeShot` turn
 * pixels into a smaller picture and into bytes, while `CropRect` and `CloseUpCamera` only compute
 * where to cut and where to stand. No state is kept between calls.
 */
#include "UI/Feedback/ZqBugPictures.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "Game/Feedback/ZqBugReport.h"

namespace zq::ZqBugPictures {
namespace {

// Halves go to the even neighbour, in the default rounding mode.
int RoundEven(double value) {
    return static_cast<int>(std::nearbyint(value));
}

Bytes ToBytes(std::vector<uint8_t> data) {
    return Bytes(data.begin(), data.end());
}

}  // namespace

// An empty PNG is passed over like one that is too large. An exception from an encoder ends here
// as empty data, so one failed picture does not cost the caller the others.
Encoded EncodeShot(const Image& raw, bool preferPng) {
    try {
        if (preferPng) {
            Bytes png = ToBytes(raw.EncodePng());
            if (!png.empty() && png.size() <= ZqBugReport::TargetShotBytes)
                return {std::move(png), "image/png", "target.png"};
        }
        Bytes jpeg;
        for (const int quality : {80, 70, 60, 50}) {
            jpeg = ToBytes(raw.EncodeJpeg(quality));
            if (jpeg.size() <= ZqBugReport::TargetShotBytes) break;
        }
        return {std::move(jpeg), "image/jpeg", preferPng ? "target.jpg" : "screen.jpg"};
    } catch (const std::exception&) {
        // No data: the attachment is then left out of the report.
        return {{}, "image/jpeg", preferPng ? "target.jpg" : "screen.jpg"};
    }
}

glm::ivec2 ShrinkSize(int width, int height, int maxWidth) {
    if (width <= maxWidth || width < 1) return {width, height};
    // 1920 x 1080 at a limit of 1280 gives 720 rows; a 5000 x 1 strip at 1000 would round to 0
    // rows and is kept at 1.
    return {maxWidth, std::max(1, RoundEven(static_cast<double>(maxWidth) * height / width))};
}

Image Shrink(const Image& source, int maxWidth) {
    const glm::ivec2 size = ShrinkSize(source.Width, source.Height, maxWidth);
    if (size.x == source.Width && size.y == source.Height) return source;
    return source.Resized(size.x, size.y, true);
}

// With corners (1000, 400) and (1200, 800) on a 2560 wide screen and a 1280 x 720 picture, the
// scale is 0.5 and the longer side 400 * 0.5 * 1.35 = 270, raised to 320. The block is 427 x 320
// around (550, 300) and starts at (336, 140).
std::optional<PixelRect> CropRect(glm::vec2 low, glm::vec2 high, int fullWidth, int fullHeight, float screenWidth) {
    const double scale = static_cast<double>(fullWidth) / std::max(1.0f, screenWidth);
    const double side = std::max(320.0, std::max(high.x - low.x, high.y - low.y) * scale * 1.35);
    const int width = std::min(fullWidth, RoundEven(side * 4 / 3));
    const int height = std::min(fullHeight, RoundEven(side));
    const double cx = (low.x + high.x) / 2.0 * scale;
    const double cy = (low.y + high.y) / 2.0 * scale;
    // Tested before the clamp, which would otherwise turn a target off the picture into a block at
    // its edge.
    if (cx < 0 || cy < 0 || cx > fullWidth || cy > fullHeight) return std::nullopt;
    return PixelRect{.X = std::clamp(RoundEven(cx - width / 2.0), 0, fullWidth - width),
                     .Y = std::clamp(RoundEven(cy - height / 2.0), 0, fullHeight - height),
                     .Width = width,
                     .Height = height};
}

CloseUpView CloseUpCamera(glm::vec3 centre, glm::vec3 extents, glm::vec3 mainPosition, glm::vec3 mainForward,
                          float fieldOfViewDegrees, float mainNear, float mainFar) {
    glm::vec3 direction = centre - mainPosition;
    // A target at the camera itself is looked at along the camera's own view.
    if (glm::dot(direction, direction) < 1e-4f) direction = mainForward;
    const float length = glm::length(direction);
    direction = length > 1e-5f ? direction / length : glm::vec3(0);
    const float radius = std::max(0.3f, glm::length(extents));
    const float fov = glm::radians(std::max(10.0f, fieldOfViewDegrees));
    // Far enough for the sphere round the box to fit the view angle with a tenth to spare: radius
    // 1 at 60 degrees gives 1 / 0.5 * 1.1 = 2.2.
    const float distance = radius / std::sin(fov / 2) * 1.1f;
    CloseUpView view;
    view.Position = centre - direction * distance;
    view.Direction = direction;
    view.Near = std::clamp(distance - 2 * radius, 0.05f, mainNear * 4 + 0.3f);
    view.Far = std::max(view.Near + 10, std::min(mainFar, radius * 50 + distance + 200));
    return view;
}

}  // namespace zq::ZqBugPictures
