#include "UI/Hud/ZqHud.h"

#include "Engine/Canvas/Element.h"

namespace zq {

ZqHud::ZqHud(ZqUiSkin& skin, std::string_view fontFace) : Ui(skin, "ZQ UI", SortOrder, fontFace) {
    Element& root = ZqUi::NewRect("HUD", Ui.Screen, 0, 0, 0, 0);
    root.SetLayout(
        {.AnchorMin = {0, 0}, .AnchorMax = {1, 1}, .Pivot = {0.5f, 0.5f}, .Position = {0, 0}, .SizeDelta = {0, 0}});
    root.SetActive(false);
    _root = root;
}

bool ZqHud::Visible() const {
    const Element* root = Root();
    return root && root->ActiveSelf();
}

void ZqHud::SetVisible(bool shown) {
    Element* root = Root();
    if (root && root->ActiveSelf() != shown) root->SetActive(shown);
}

}  // namespace zq
