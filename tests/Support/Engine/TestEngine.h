#pragma once

#include <ostream>
#include <string_view>

#include "Engine/Core/Engine.h"
#include "Engine/Render/Graphics.h"
#include "Engine/Render/Texture.h"
#include "Platform/Files.h"
#include "Support/Waiting.h"

namespace zq {

/// An engine with a fixed step that a test runs frame by frame.
class TestEngine : public Engine {
public:
    void Frames(int count);

    /// Runs frames until the task is done, and gives its result.
    template <class T>
    T Finish(Task<T> task) {
        return RunUntilDone(std::move(task), [this] { Step(); });
    }

    /// A screen camera with a black background.
    Handle<Camera> AddCamera(Vec3 position = {0, 0, -5}, Vec3 lookAt = Vec3(0));
    /// A white directional light.
    Handle<Light> AddSun(Vec3 direction = {0.3f, -1, 0.5f});
    Handle<MeshRenderer> AddMesh(MeshPtr mesh, MaterialPtr material, const Pose& pose = {});

protected:
    explicit TestEngine(EngineOptions options) : Engine(std::move(options)) {}
};

/// Everything but drawing.
class HeadlessEngine : public TestEngine {
public:
    explicit HeadlessEngine(Vec2i size = {1280, 720});
};

/// Draws with OpenGL ES and needs no display.
class OffscreenEngine : public TestEngine {
public:
    explicit OffscreenEngine(Vec2i size = {128, 128}, Path programCache = {});

    /// Runs a frame and reads the screen back. With a name, and ZQ_TEST_SHOTS set to a folder, it also saves a PNG.
    Image Shot(std::string_view name = {});
};

MaterialPtr UnlitMaterial(Color color, TexturePtr texture = nullptr);
MaterialPtr LitMaterial(Color color, TexturePtr texture = nullptr);

/// Whether red, green and blue each differ by no more than `tolerance`.
bool IsNear(Color32 actual, Color32 expected, int tolerance = 2);
/// The mean of red, green and blue.
int Brightness(Color32 pixel);
/// The mean brightness of a picture, read on every fourth pixel of every fourth row.
double MeanBrightness(const Image& picture);
void PrintTo(Color32 pixel, std::ostream* out);

}  // namespace zq
