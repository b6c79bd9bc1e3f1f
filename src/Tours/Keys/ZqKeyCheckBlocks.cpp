#include "App/Core/ZqGameApp.h"
#include "App/Features/OptionsFeature.h"
#include "Base/Text.h"
#include "Net/Session/ZqSession.h"
#include "Tours/Keys/ZqKeyCheck.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqDisplay.h"
#include "UI/Options/ZqDisplayPage.h"
#include "UI/Options/ZqOptionWindow.h"

namespace zq {

Task<> ZqKeyCheck::CharInfoCheck() {
    // The ability rows are read from the character information window, which this client does not have yet.
    Check("character info window exists", false);
    co_return;
}

Task<> ZqKeyCheck::DisplayChecks() {
    const Vec2 start = Screen();
    const auto isSize = [this](Vec2 size) { return Screen() == size; };
    const auto sizeText = [this] { return Format("{0}x{1}", int(Screen().x), int(Screen().y)); };
    const auto showGraphics = [this]() -> Task<> {
        if (ZqOptionWindow* options = _app.App.OptionWindow) options->ShowAdvanced(true);
        co_await Frames(5);
    };
    const auto apply = [this](int width, int height) {
        ZqDisplayPage* page = _app.OptionWindow.Display();
        if (!page) return;
        if (!page->Pending()) page->Pending() = ZqDisplay::Snapshot();
        page->Pending()->mode = 2;
        page->Pending()->winW = width;
        page->Pending()->winH = height;
        page->ApplyPending();
    };

    co_await Press(Key::O);
    co_await showGraphics();
    ZqDisplayPage* page = _app.OptionWindow.Display();
    const bool shown = Check("display page shown with the graphics page", page && page->Visible());
    if (!shown) co_return;
    co_await Shot("keys_display.png");
    co_await Press(Key::I);
    co_await Press(Key::C);

    const Vec2 small{1024, 640};
    apply(int(small.x), int(small.y));
    co_await _tour.Until([&] { return isSize(small); }, 5);
    co_await Frames(10);
    Check("display: windowed 1024x640 applied", isSize(small), sizeText());
    page = _app.OptionWindow.Display();
    Check("display: the confirm box is open", page && page->ConfirmOpen());
    co_await Shot("keys_display_confirm.png");
    co_await Frames(5);

    const Element* root = _app.Hud ? _app.Hud->Root() : nullptr;
    const std::vector<std::string> outside = root ? OutsideScreen(*root, Screen()) : std::vector<std::string>{};
    Check("display: every HUD window inside 1024x640", outside.empty(), Join(outside, ", "));
    co_await Shot("keys_display_small.png");

    co_await Press(Key::Escape);
    co_await _tour.Until([&] { return isSize(start); }, 5);
    page = _app.OptionWindow.Display();
    Check("display: Esc on the confirm box reverts", isSize(start) && !(page && page->ConfirmOpen()), sizeText());

    co_await Press(Key::F12);
    co_await Press(Key::O);
    co_await showGraphics();
    apply(1100, 700);
    co_await Wait(2);
    const bool applied = Screen().x == 1100;
    co_await Wait(ZqDisplayPage::ConfirmSeconds);
    co_await Frames(10);
    Check("display: no answer within 15 s reverts", applied && isSize(start),
          Format("applied {0}, now {1}", Bool(applied), sizeText()));
    if (ZqOptionWindow* options = _app.App.OptionWindow) options->Show(false);
}

}  // namespace zq
