#pragma once

#include <string>

#include "Base/Signal.h"
#include "Engine/Canvas/Graphic.h"
#include "Engine/Canvas/TextLayout.h"

namespace zq {

/// Shows a text. The text is shown as it stands unless its style turns rich text on, so a name from a server or a
/// player can go in as it is.
class Label final : public Graphic {
public:
    /// After the text was set again into the rect: a new text, style, size or place.
    Signal<> Relaid;

    explicit Label(std::string text = {}, TextStyle style = {});

    const std::string& Text() const { return _text; }
    void SetText(std::string_view text);
    const TextStyle& Style() const { return _style; }
    void SetStyle(const TextStyle& style);
    void SetTint(Color tint);
    void SetSize(float size);
    void SetAlignment(TextAnchor alignment);
    void SetFont(FontPtr font);

    /// The size that the text takes, at most `maxWidth` wide when wrapping; works on a hidden or new label and
    /// without a window.
    Vec2 Measure(float maxWidth = 0) const;
    /// Set as in the label's rect and place as of the last layout, with best fit and truncation applied.
    TextLayoutResult Fit() const;
    /// Of the last build.
    const TextLayoutResult& LastLayout() const { return _last; }

    void Build(ElementMesh& mesh, const GraphicPlace& place) override;
    std::optional<Vec2> PreferredSize() const override { return Measure(); }
    std::string_view ShownText() const override { return _text; }

private:
    template <class T>
    void SetStyleField(T TextStyle::* field, T value) {
        TextStyle style = _style;
        style.*field = std::move(value);
        SetStyle(style);
    }

    std::string _text;
    TextStyle _style;
    TextLayoutResult _last;
};

}  // namespace zq
