#pragma once

#include <map>
#include <memory>
#include <vector>

#include "Engine/Render/Material.h"
#include "Engine/Render/PropertyBlock.h"
#include "Engine/Scene/Scene.h"

namespace zq {

class Renderer;

/// Fades a character model in over 0.45 s through translucent copies of its materials, from the frame it arrives;
/// modern character materials fade in place through their own dither. While the model's modern materials still
/// load it stays hidden, at most `WaitMax` seconds. Added to the model by the world view; destroys itself when done,
/// and never leaves the model hidden.
class ZqFadeIn final : public Component {
public:
    static constexpr float Seconds = 0.45f;
    static constexpr float WaitMax = 3;
    static inline int Started = 0;
    static inline int Finished = 0;

    bool Done() const { return _e.empty(); }
    bool Fading() const { return _t >= 0; }

    /// Hides the model and waits to fade it in; none for no model or one that already fades.
    static Handle<ZqFadeIn> Begin(NodeHandle model);
    /// Starts a waiting fade at once; false when there is none waiting.
    static bool Hurry(NodeHandle model);
    /// How many translucent material copies the fades and looks share now.
    static int ClearCopies();

    void Update() override { Step(GetScene().Time.Delta); }
    void Step(float dt);
    void OnDestroy() override;

private:
    struct Entry {
        Handle<Renderer> R;
        std::vector<MaterialPtr> Orig;
        std::vector<MaterialPtr> Fade;
        std::vector<bool> Dither;
        PropertyBlock Saved;
    };

    void StartFade();
    void Finish();

    /// Whether the modern materials above the model still load, and the wait for them is not over.
    bool Waiting() const;

    std::vector<Entry> _e;
    float _t = -1;
    double _born = 0;
};

}  // namespace zq
