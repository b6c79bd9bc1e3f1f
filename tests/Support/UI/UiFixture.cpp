/*
 * Generates sprite packs and plays a user's mouse against a UI on a simulated clock. Packs go to
 * disk first, then Remake builds the skin and the UI from them. The gestures turn UI points or
 * element centres into screen pixels, set the virtual mouse and call Frame, which lets the
 * canvases act on that input.
 */
#include "Support/UI/UiFixture.h"

#include <gtest/gtest.h>

#include "Base/Format.h"
#include "Engine/Render/Image.h"

namespace zq {

void PackFolder::WritePack(const std::string& name, Vec2i size, Color32 fill, const std::string& groups,
                           std::string_view root, std::string_view folder, float scale) const {
    const Image atlas(size.x, size.y, fill);
    // Relative to the root, not to the folder of the JSON that quotes it.
    const std::string file = Format("atlas/{0}.png", name);
    Folder.Write(Path(std::string(root)) / file, atlas.EncodePng());
    Folder.Write(Path(std::string(root)) / std::string(folder) / (name + ".json"),
                 Format(R"({{"scale": {0}, "atlases": [{{"file": "{1}"}}], "groups": {2}}})", scale, file, groups));
}

void PackFolder::WriteGradientPack(const std::string& name, Vec2i size, const std::string& groups) const {
    Image atlas(size.x, size.y);
    for (int y = 0; y < size.y; ++y) {
        for (int x = 0; x < size.x; ++x) {
            // Row 0 of an image is its bottom; the pack counts from the top.
            atlas.At(x, y) = {uint8_t(x * 255 / std::max(1, size.x - 1)),
                              uint8_t((size.y - 1 - y) * 255 / std::max(1, size.y - 1)), 0, 255};
        }
    }
    const std::string file = Format("atlas/{0}.png", name);
    Folder.Write(Path("out") / file, atlas.EncodePng());
    Folder.Write(Path("out") / "SpriteImage" / (name + ".json"),
                 Format(R"({{"atlases": [{{"file": "{0}"}}], "groups": {1}}})", file, groups));
}

UiFixture::UiFixture(Vec2i screen) {
    Canvases.SetScreenSize(screen);
    Remake();
}

// Remake finds SkinRoot filled in, so the skin reads the game's packs and not those in Packs.
UiFixture::UiFixture(Vec2i screen, const Path& game)
    : Data({"--data", game.string()}), SkinRoot(game / "Assets" / "out") {
    Canvases.SetScreenSize(screen);
    Remake();
}

UiFixture::~UiFixture() {
    Ui.reset();
    Skin.reset();
    // Defs is shared by the whole process, so it is emptied here lest the next fixture start with
    // this one's entries.
    ZqUi::Defs.clear();
}

void UiFixture::Remake() {
    // The old UI was built on the old skin, so it has to go before the skin is replaced.
    Ui.reset();
    Skin = std::make_unique<ZqUiSkin>(SkinRoot.empty() ? Packs.Out : SkinRoot, false);
    Ui = std::make_unique<ZqUi>(*Skin, "ZQ UI", 10, "");
}

void UiFixture::Frame() {
    Now += 1.0 / 60;
    Input.Settle();
    Canvases.Frame(Now);
}

// Scales UI units to pixels and flips y, as screen y counts from the bottom: at scale 1.5 on a
// screen 720 high, (100, 40) becomes (150, 660).
Vec2 UiFixture::At(Vec2 topLeft) const {
    const float scale = Ui->Scale();
    return {topLeft.x * scale, float(Canvases.ScreenSize().y) - topLeft.y * scale};
}

// Move, press and release all fall into one frame here, unlike in Click.
void UiFixture::ClickAt(Vec2 topLeft) {
    Input.MoveMouse(At(topLeft));
    Input.PressMouse(0);
    Input.ReleaseMouse(0);
    Frame();
}

void UiFixture::Click(const Element* element) {
    // A null element records a fatal failure and leaves this method, but the calling test runs on
    // unless it checks for that.
    ASSERT_NE(element, nullptr);
    Input.MoveMouse(element->ScreenRect().Center());
    Frame();
    Input.PressMouse(0);
    Frame();
    Input.ReleaseMouse(0);
    Frame();
}

void UiFixture::Drag(Vec2 from, Vec2 to, int steps) {
    Input.MoveMouse(At(from));
    Frame();
    Input.PressMouse(0);
    Frame();
    for (int step = 1; step <= steps; ++step) {
        // The first move already covers 1/steps of the way and the last one lands exactly on the
        // target.
        Input.MoveMouse(At(glm::mix(from, to, float(step) / float(steps))));
        Frame();
    }
    Input.ReleaseMouse(0);
    Frame();
}

void UiFixture::Pull(const Element* element, Vec2 by) {
    ASSERT_NE(element, nullptr);
    const Vec2 start = element->ScreenRect().Center();
    const float scale = Ui->Scale();
    Input.MoveMouse(start);
    Frame();
    Input.PressMouse(0);
    Frame();
    // Ten units down use up the slack before the real pull. At scale 2, a pull by (30, 0) puts the
    // mouse 20 pixels below the start, then 60 pixels to the right at that height.
    const Vec2 slack(0, 10);
    for (const Vec2& at : {slack, slack + by}) {
        Input.MoveMouse(start + Vec2(at.x, -at.y) * scale);
        Frame();
    }
    Input.ReleaseMouse(0);
    Frame();
}

}  // namespace zq
