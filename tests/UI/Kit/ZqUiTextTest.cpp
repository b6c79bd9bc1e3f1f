#include <string>

#include <gtest/gtest.h>

#include "Base/Text.h"
#include "Support/UI/UiFixture.h"
#include "UI/Kit/ZqUiText.h"

namespace zq {
namespace {

constexpr float Least = 9;

/// The width that `text` takes at `px`, measured on a label of its own.
float WidthAt(ZqUi& ui, std::string_view text, float px) {
    Label& probe = ui.Label(ui.Screen, text, 0, 0, 400, 14, TextAnchor::UpperLeft, std::nullopt, px);
    const float width = ZqUiText::Width(probe);
    probe.Owner()->Destroy();
    return width;
}

TEST(ZqUiText, FitKeepsShrinksOrCutsWithAnEllipsis) {
    UiFixture ui;
    struct Case {
        std::string Why;
        std::string Text;
        float Width;
        float Px;  ///< The size it should settle on.
        bool Cut;
    };
    const std::string latin = "Heavy Armour Frame";
    const std::string cyrillic = "Тяжёлая броня рамы";
    const float latin12 = WidthAt(*ui.Ui, latin, 12), latin11 = WidthAt(*ui.Ui, latin, 11);
    const float latinLeast = WidthAt(*ui.Ui, latin, Least);
    ASSERT_LT(latin11, latin12) << "the font must draw a smaller size narrower";
    const Case cases[] = {
        {"fits as it stands", latin, latin12, 12, false},
        {"one size smaller fits", latin, latin11, 11, false},
        {"even the least size is too wide", latin, latinLeast / 2, Least, true},
        {"letters of two bytes are cut whole", cyrillic, WidthAt(*ui.Ui, cyrillic, Least) / 2, Least, true},
        {"nothing to fit", "", 10, 12, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Why);
        Label& label = ui.Ui->Label(ui.Ui->Screen, c.Text, 0, 0, 400, 14, TextAnchor::UpperLeft);
        ZqUiText::Fit(label, c.Width, Least);
        EXPECT_EQ(label.Style().Size, c.Px);
        const std::string shown = label.Text();
        if (!c.Cut) {
            EXPECT_EQ(shown, c.Text);
            if (!c.Text.empty()) EXPECT_LE(ZqUiText::Width(label), c.Width);
            continue;
        }
        EXPECT_LE(ZqUiText::Width(label), c.Width);
        ASSERT_TRUE(shown.ends_with(ZqUiText::Ellipsis)) << shown;
        const std::string kept = shown.substr(0, shown.size() - ZqUiText::Ellipsis.size());
        EXPECT_FALSE(kept.empty());
        EXPECT_TRUE(c.Text.starts_with(kept)) << shown;
        EXPECT_FALSE(kept.ends_with(' ')) << "no blank before the ellipsis";
        EXPECT_EQ(ToUtf8(ToUtf32(kept)), kept) << "no letter is split";
    }
}

TEST(ZqUiText, AFittedSizeHoldsWhenTheTextIsLaidOutAgain) {
    UiFixture ui;
    const std::string text = "Heavy Armour Frame";
    Label& label = ui.Ui->Label(ui.Ui->Screen, text, 0, 0, 400, 14, TextAnchor::UpperLeft);
    ZqUiText::Fit(label, WidthAt(*ui.Ui, text, 11), Least);
    ASSERT_EQ(label.Style().Size, 11);
    ZqUiText::Place(label, 20, 3, 14);
    for (int frame = 0; frame < 4; ++frame)
        ui.Frame();
    EXPECT_EQ(label.Style().Size, 11) << "the label's own shrinker must not set it back to its full size";
}

TEST(ZqUiText, APlacedTextIsSizedToItselfAndStandsLeftRightOrBetween) {
    UiFixture ui;
    Element& row = ZqUi::NewRect("row", ui.Ui->Screen, 0, 0, 300, 20);
    Label& text = ui.Ui->Label(row, "Armour", 0, 0, 1, 14, TextAnchor::MiddleCenter);
    const float w = ZqUiText::Width(text);
    Element& rect = *text.Owner();

    ZqUiText::Place(text, 20, 3, 14);
    EXPECT_EQ(rect.Layout().Position, Vec2(20, -3));
    EXPECT_EQ(rect.Layout().SizeDelta, Vec2(w, 14));
    EXPECT_EQ(text.Style().Alignment, TextAnchor::UpperLeft);
    EXPECT_EQ(ZqUiText::RightEdge(rect), 20 + w);

    ZqUiText::Place(text, 200, 3, 14, true);
    EXPECT_EQ(ZqUiText::RightEdge(rect), 200) << "right-aligned, it ends at x";

    ZqUiText::CentreBetween(text, 100, 100 + w + 40, 5, 14);
    EXPECT_EQ(rect.Layout().Position, Vec2(120, -5)) << "the same room on either side";
    ZqUiText::CentreBetween(text, 100, 100 + w + 40, 5, 14, -2);
    EXPECT_EQ(rect.Layout().Position.x, 118);
}

}  // namespace
}  // namespace zq
