#include "Support/Engine/TestEngine.h"

#include <algorithm>
#include <cstdlib>

namespace zq {
namespace {

EngineOptions TestOptions(Vec2i size, bool headless, Path programCache = {}) {
    if (!headless) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    EngineOptions options;
    options.Size = size;
    options.Headless = headless;
    options.FixedStep = true;
    options.ProgramCache = std::move(programCache);
    return options;
}

MaterialPtr Painted(std::string_view shader, Color color, TexturePtr texture) {
    MaterialPtr material = Material::Create(shader);
    material->SetColor("_BaseColor", color);
    material->SetTexture("_BaseMap", std::move(texture));
    return material;
}

}  // namespace

void TestEngine::Frames(int count) {
    for (int i = 0; i < count; ++i) {
        Step();
    }
}

Handle<Camera> TestEngine::AddCamera(Vec3 position, Vec3 lookAt) {
    const NodeHandle node = GetScene().Create("Camera");
    node->SetPosition(position);
    node->LookAt(lookAt);
    const Handle<Camera> camera = node->Add<Camera>();
    camera->Background = Color::Black;
    return camera;
}

Handle<Light> TestEngine::AddSun(Vec3 direction) {
    const NodeHandle node = GetScene().Create("Sun");
    node->SetRotation(LookRotation(direction));
    return node->Add<Light>(LightType::Directional);
}

Handle<MeshRenderer> TestEngine::AddMesh(MeshPtr mesh, MaterialPtr material, const Pose& pose) {
    const NodeHandle node = GetScene().Create(mesh->Name);
    node->SetLocalPose(pose);
    return node->Add<MeshRenderer>(std::move(mesh), std::move(material));
}

HeadlessEngine::HeadlessEngine(Vec2i size) : TestEngine(TestOptions(size, true)) {}

OffscreenEngine::OffscreenEngine(Vec2i size, Path programCache)
    : TestEngine(TestOptions(size, false, std::move(programCache))) {}

Image OffscreenEngine::Shot(std::string_view name) {
    const char* folder = std::getenv("ZQ_TEST_SHOTS");
    if (folder && !name.empty()) GetGraphics().SaveScreenshot(Path(folder) / (std::string(name) + ".png"));
    Step();
    return GetGraphics().CaptureScreen();
}

MaterialPtr UnlitMaterial(Color color, TexturePtr texture) {
    return Painted(BuiltinShader::Unlit, color, std::move(texture));
}

MaterialPtr LitMaterial(Color color, TexturePtr texture) {
    return Painted(BuiltinShader::Lit, color, std::move(texture));
}

bool IsNear(Color32 actual, Color32 expected, int tolerance) {
    return std::abs(actual.R - expected.R) <= tolerance && std::abs(actual.G - expected.G) <= tolerance &&
           std::abs(actual.B - expected.B) <= tolerance;
}

int Brightness(Color32 pixel) {
    return (pixel.R + pixel.G + pixel.B) / 3;
}

double MeanBrightness(const Image& picture) {
    double sum = 0;
    int counted = 0;
    for (int y = 0; y < picture.Height; y += 4) {
        for (int x = 0; x < picture.Width; x += 4, ++counted)
            sum += Brightness(picture.At(x, y));
    }
    return sum / std::max(1, counted);
}

void PrintTo(Color32 pixel, std::ostream* out) {
    *out << fmt::format("({}, {}, {}, {})", pixel.R, pixel.G, pixel.B, pixel.A);
}

}  // namespace zq
