#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Base/Signal.h"
#include "Engine/Render/Material.h"
#include "Engine/Scene/Component.h"

namespace zq {

class Renderer;

/// On a model: for each of its renderers the classic materials and, once built, the same list with modern
/// materials. Shows one or the other as the look asks, again after every change of the environment options, and
/// carries the glow colour of item upgrades to the modern shader. Made and filled by `ZqCharacterPbr::Attach`.
class ZqPbrSwitch final : public Component {
public:
    struct Entry {
        Handle<Renderer> R;
        std::vector<MaterialPtr> Original;
        std::optional<std::vector<MaterialPtr>> Modern;
        std::string Glb;
        bool Loading = false;
    };

    /// The last switch, or a build that finished while the look was on, showed modern materials somewhere.
    bool ModernActive = false;

    void Add(Handle<Renderer> renderer, std::string glb);
    void Apply();
    void SetGlow(Color glow);
    void ApplyGlow(Renderer& renderer) const;
    Color Glow() const { return _glow; }
    int Renderers() const { return int(_entries.size()); }
    bool Pending() const;
    const Entry* Find(const Renderer& renderer) const;

    /// Makes the renderer's layer match its materials again at once.
    static void Relayer(Renderer& renderer);
    /// Tones a classic material down, once for the whole process: rough at least 0.5, metal and gloss at most 0.5.
    static void ClampOriginal(const MaterialPtr& material);

    void OnEnable() override;
    void OnDisable() override;

private:
    Task<> Build(std::shared_ptr<Entry> entry);

    std::vector<std::shared_ptr<Entry>> _entries;
    Color _glow{0, 0, 0, 0};
    Subscription _changed;
};

}  // namespace zq
