/*
 * Shows the chat in one of two labels: a short log over the input strip, or the longer log of the
 * window while that is open. Update compares the model's line counter and the streamers' version
 * with the values it last saw and rebuilds the text only when one differs; setting `_chatSeen` to
 * -1 is how the other methods ask for a rebuild. The current tab picks the filter mask that both
 * the window's log and the popup's check boxes follow. Focus requests only start a countdown for
 * the caret, which CaretToEndAfterFocus works off on later calls.
 */
#include "UI/Hud/HudChat.h"

#include <algorithm>

#include "Base/Text.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Canvas/EventSystem.h"
#include "Engine/Canvas/InputField.h"
#include "Engine/Input/InputSystem.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Presentation/ZqHudRules.h"
#include "Game/Streamers/ZqStreamers.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/ZqLang.h"
#include "Platform/Device.h"
#include "Platform/Settings.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Input/ZqInput.h"
#include "UI/Kit/ZqLangUi.h"
#include "UI/Kit/ZqStacking.h"
#include "UI/Kit/ZqUiKit.h"

namespace zq {
namespace {

using namespace ZqChatRules;

// SetChatTab swaps between frame 5 and frame 6, the latter for the current tab.
constexpr ZqSpriteRef TabSprite{4, 2, 5};
constexpr ZqSpriteRef CheckOff{1, 9, 2};

// Without a font the nominal pixel size stands in, so the strip and its field still get a usable
// height.
float LineHeight(ZqUi& ui) {
    const FontPtr font = ui.Font();
    return font ? font->LineHeight(static_cast<int>(ZqUi::FontPx)) : ZqUi::FontPx;
}

// Anchored at the lower left, so the newest line sits at the bottom edge and older ones stack
// upwards. The style is edited as a copy and has to be handed back through SetStyle.
zq::Label& LogText(ZqUi& ui, Element& parent, float x, float y, float w, float h) {
    zq::Label& label = ui.RichLabel(parent, "", x, y, w, h, TextAnchor::LowerLeft, std::nullopt, 12);
    TextStyle style = label.Style();
    style.Wrap = true;
    style.TruncateHeight = true;
    label.SetStyle(style);
    return label;
}

// Counts UTF-8 characters by skipping continuation bytes, those of the form 10xxxxxx: "é" is two
// bytes but counts as 1. The caret is set in these units, so a byte length would overshoot on
// non-ASCII text.
size_t CodePoints(std::string_view text) {
    return static_cast<size_t>(
        std::ranges::count_if(text, [](char c) { return (static_cast<uint8_t>(c) & 0xC0) != 0x80; }));
}

bool TrimEnd(std::string& text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return true;
}

}  // namespace

// The strip exists before the window, and BuildTabs runs only once the window is there, since it
// hangs its elements on the window's root. The window ends up hidden to match `ChatOpen`, which
// starts false.
HudChat::HudChat(ZqHud& hud) : _hud(hud) {
    const float line = LineHeight(hud.Ui);
    Strip = hud.Win("CGUIChatInputWindow", 300, line + 12);
    ZqStacking::MarkWidget(Strip->Root);
    zq::Label& lines = LogText(hud.Ui, Strip->Root, LinesX, LinesY, LinesW, LinesH);
    lines.SetEffects({{GraphicEffect::Shadow, Color(0, 0, 0, 0.9f), {1, 1}}});
    lines.Owner()->Name = "lines";
    _stripLog = *lines.Owner();

    Element& field = ZqUi::NewRect("Input", Strip->Root, 5, 5, 272, line + 2);
    zq::Label& typed = hud.Ui.Label(field, "", 3, 0, 272 - 6, line + 2, TextAnchor::MiddleLeft);
    Input = &field.Attach<InputField>(*typed.Owner());
    Input->Limit = 128;
    Input->MultiLine = false;
    _editEnded = Input->EditEnded.Connect([this](const std::string& text) { OnEndEdit(text); });
    field.HitTarget = true;

    Window = hud.Win("CGUIChatWindow", WindowW, WindowH);
    ZqStacking::MarkWidget(Window->Root);
    Window->Button("close_button", [this] { SetChatOpen(false); });
    zq::Label& log = LogText(hud.Ui, Window->Root, LogX, LogY, LogW, 200);
    log.Owner()->Name = "log";
    _log = *log.Owner();
    Window->Root.Show<CanvasImage>(nullptr, Color(0, 0, 0, 0.25f));
    Window->Root.HitTarget = false;
    BuildTabs();
    Window->SetVisible(false);
}

void HudChat::BuildTabs() {
    // The saved masks are read before any check box is drawn; the SetChatTab call at the end
    // paints the boxes from them.
    ReadMasks(Settings::Current().GetString(ModeKey), ChatMasks);
    float x = 5;
    for (int k = 0; k < Tabs; ++k) {
        const std::string label = ZqStep3Data::Text(TabText[static_cast<size_t>(k)]);
        // Seven units for each UTF-16 unit plus 10 of padding, but at least 40: a label of 4 gives
        // 38 and becomes 40, one of 8 gives 66.
        const float w = std::max(7 * static_cast<float>(Utf16Length(label)) + 10, 40.0f);
        Element& tab = _hud.Ui.Sprite(Window->Root, TabSprite, x, 0, w, 16);
        tab.Name = "tab_" + std::to_string(k);
        tab.As<CanvasImage>()->SetEnabled(true);
        tab.HitTarget = true;
        _hud.Ui.Label(tab, label, 0, 0, w, 16, TextAnchor::MiddleCenter, Color(0.85f, 0.85f, 0.85f, 1), 12);
        ZqUiMouse::Of(tab).Left = [this, k](PointerEvent&) { SetChatTab(k); };
        _tabs.emplace_back(tab);
        x += w + 2;
    }
    if (Window->El("filter_button")) {
        ZqUiMouse& filter = Window->Mouse("filter_button");
        filter.Left = [this](PointerEvent&) { ToggleChatFilter(); };
    }
    Element& popup = ZqUi::NewRect("filter_popup", Window->Root, 22, 0, 280, 163);
    popup.Show<CanvasImage>(nullptr, Color::FromBytes(3, 3, 3, 208));
    popup.HitTarget = true;
    ZqUiMouse::Of(popup);
    zq::Label& title = _hud.Ui.Label(popup, "", 10, 8, 260, 14, TextAnchor::UpperLeft, ZqUiKit::Hex("#E8E8E8"), 12);
    title.Owner()->Name = "title";
    _filterTitle = *title.Owner();
    int n = 0;
    for (int bit = 0; bit < FilterBits; ++bit) {
        // Bit 8 gets no check box. `n` is not advanced for it, so the grid closes up without a
        // hole.
        if (bit == 8) continue;
        // Fills columns of seven from the top: n = 6 lands at (10, 144), n = 7 starts the second
        // column at (170, 30).
        const float bx = static_cast<float>(160 * (n / 7) + 10), by = static_cast<float>(19 * (n % 7) + 30);
        Element& box = _hud.Ui.Sprite(popup, CheckOff, bx, by, 12, 12);
        box.As<CanvasImage>()->SetEnabled(true);
        box.HitTarget = true;
        ZqUiMouse::Of(box).Left = [this, bit](PointerEvent&) { ToggleChatBit(bit); };
        const int text = FilterText[static_cast<size_t>(bit)];
        _hud.Ui.Label(popup, text < 1 ? std::string() : ZqStep3Data::Text(text), bx + 17, by - 1, 140, 14,
                      TextAnchor::UpperLeft, Color(0.9f, 0.9f, 0.9f, 1), 12);
        _filterChecks[bit] = box;
        ++n;
    }
    popup.SetActive(false);
    // Has to be set before SetChatTab, because RefreshChatFilter returns early on an empty handle
    // and would leave the title blank.
    FilterPopup = popup;
    SetChatTab(0);
}

// The strip and the window are placed first, as the log's height is worked out from both
// positions.
void HudChat::Layout() {
    const float sw = _hud.SW(), sh = _hud.SH();
    Strip->SetPos({5, sh - Strip->Size().y - 71});
    const float h = ZqHudRules::ChatHeight(sh);
    Window->SetSize({WindowW, h});
    Window->SetPos({0, sw >= 1024 ? sh - h - 62 : sh - h - 86});
    // The log's last line stays above the chat line, which the open window stands over.
    const float room = Strip->Pos().y - Window->Pos().y - LogY - LogGap;
    // With a screen 768 high and at least 1024 wide, h = 300 and a strip 24 high, the strip starts
    // at 673 and the window at 406, so room is 673 - 406 - 44 - 2 = 221, which wins over h - 70 =
    // 230. The lower bound of 0 keeps a cramped screen from giving a negative height.
    if (Element* log = _log.Get()) log->SetSize({LogW, std::max(0.0f, std::min(h - 70, room))});
    if (Window->El("bottom_strip")) ZqUi::Place(Window->Rect("bottom_strip"), 0, h - 63);
    if (Window->El("filter_button")) ZqUi::Place(Window->Rect("filter_button"), 2, h - 55);
    if (Window->El("top_strip")) ZqUi::Place(Window->Rect("top_strip"), 0, 0);
    for (ElementHandle& tab : _tabs) {
        // Only the height changes here; x stays as BuildTabs set it.
        if (Element* element = tab.Get()) ZqUi::Place(*element, element->Layout().Position.x, h - 14);
    }
    if (Element* popup = FilterPopup.Get()) ZqUi::Place(*popup, 22, h - 215);
}

void HudChat::FitLines(Vec4 bar) {
    Element* lines = _stripLog.Get();
    if (!lines) return;
    const Vec2 at = Strip->Pos() + Vec2(LinesX, LinesY);
    // Tests against the full width, not the current one. With the strip at x = 5 and 300 wide,
    // narrowed lines end at 305; a bar at 310 would no longer touch them, and the width would flip
    // back and forth from call to call. A bar of no size never cuts, nor does one that merely
    // touches an edge.
    const bool cut = bar.z > 0 && bar.w > 0 && bar.x < at.x + LinesW && bar.x + bar.z > at.x && bar.y < at.y + LinesH &&
                     bar.y + bar.w > at.y;
    const float w = cut ? Strip->Size().x - LinesX : LinesW;
    if (lines->Layout().SizeDelta.x != w) lines->SetSize({w, LinesH});
}

Vec4 HudChat::LogRect() const {
    const Element* log = _log.Get();
    return log ? Vec4(Window->Pos() + Vec2(LogX, LogY), log->Layout().SizeDelta) : Vec4(0);
}

Vec4 HudChat::LinesRect() const {
    const Element* lines = _stripLog.Get();
    const Vec2 at = Strip->Pos() + Vec2(LinesX, LinesY);
    return lines ? Vec4(at, lines->Layout().SizeDelta) : Vec4(0);
}

float HudChat::StripRight() const {
    return Strip->Pos().x + Strip->Size().x;
}

void HudChat::SetChatTab(int tab) {
    ChatTab = std::clamp(tab, 0, Tabs - 1);
    for (size_t k = 0; k < _tabs.size(); ++k) {
        if (Element* element = _tabs[k].Get())
            ZqUiKit::Set(_hud.Ui, element, TabSprite.WithFrame(static_cast<int>(k) == ChatTab ? 6 : 5));
    }
    _chatSeen = -1;
    RefreshChatFilter();
}

void HudChat::ToggleChatFilter() {
    if (Element* popup = FilterPopup.Get()) popup->SetActive(!popup->ActiveSelf());
    RefreshChatFilter();
}

// Flips one bit of the current tab's mask and saves at once: mask 5 with bit 1 becomes 7, and 5
// again on the next click. The tab's locked bit is left alone.
void HudChat::ToggleChatBit(int bit) {
    if (bit == TabLocked[static_cast<size_t>(ChatTab)]) return;
    ChatMasks[static_cast<size_t>(ChatTab)] ^= 1 << bit;
    Settings::Current().SetString(ModeKey, WriteMasks(ChatMasks));
    Settings::Current().Flush();
    _chatSeen = -1;
    RefreshChatFilter();
}

void HudChat::RefreshChatFilter() {
    if (!FilterPopup) return;
    if (Element* title = _filterTitle.Get())
        title->As<zq::Label>()->SetText(ZqStep3Data::Text(FilterTitleText + ChatTab));
    const int32_t mask = ChatMasks[static_cast<size_t>(ChatTab)];
    for (const auto& [bit, handle] : _filterChecks) {
        Element* box = handle.Get();
        if (!box) continue;
        // The shift binds tighter than `&`, so this reads (mask >> bit) & 1.
        ZqUiKit::Set(_hud.Ui, box, CheckOff.WithFrame((mask >> bit & 1) != 0 ? 3 : 2));
        const bool locked = bit == TabLocked[static_cast<size_t>(ChatTab)];
        box->As<CanvasImage>()->SetTint(locked ? Color(1, 0.45f, 0.26f, 1) : Color::White);
    }
}

// Just the strip's lines are hidden while the window is open; the input field stays. The rebuild
// is forced because the other label now has to be filled.
void HudChat::SetChatOpen(bool open) {
    ChatOpen = open;
    Window->SetVisible(open);
    if (Element* lines = _stripLog.Get()) lines->SetActive(!open);
    _chatSeen = -1;
}

// Marker, name and text are joined first and escaped together, so markup typed by a player shows
// as plain text; the colour tag goes on afterwards. `index` must lie within `c.Chat`.
std::string HudChat::LineText(const CombatModel& c, size_t index, const std::string& ownName) const {
    const ChatLine& line = c.Chat[index];
    std::string plain = Marker(line.Type);
    plain += ZqStreamers::ChatWho(line, c.SelfSerial, _hud.Login().Streamers, ownName);
    plain += line.Text;
    return "<color=" + std::string(LineColor(line.Type)) + ">" + Escape(plain) + "</color>\n";
}

void HudChat::Update(CombatModel& c) {
    const ZqStreamers* streamers = _hud.Login().Streamers;
    const int version = streamers ? streamers->Version : 0;
    if (_chatSeen == c.ChatLines && version == _streamersSeen) return;
    _chatSeen = c.ChatLines;
    _streamersSeen = version;
    const std::string ownName = _hud.Login().OwnName ? _hud.Login().OwnName() : std::string();
    _text.clear();
    if (ChatOpen) {
        std::vector<size_t> kept;
        // Walks from the newest line back, so the limit counts lines that pass the filter, not all
        // lines. The check comes before the decrement, which ends the unsigned loop properly at 0
        // and on an empty chat. The indices are then read in reverse to print the oldest first.
        for (size_t i = c.Chat.size(); i-- > 0 && kept.size() < WindowLines;) {
            if (VisibleInTab(c.Chat[i].Type, ChatTab, ChatMasks)) kept.push_back(i);
        }
        for (auto it = kept.rbegin(); it != kept.rend(); ++it)
            _text += LineText(c, *it, ownName);
    } else {
        // The strip ignores the tab filters. The comparison comes first because the unsigned
        // subtraction would wrap with fewer than StripLines lines.
        for (size_t i = c.Chat.size() > StripLines ? c.Chat.size() - StripLines : 0; i < c.Chat.size(); ++i)
            _text += LineText(c, i, ownName);
    }
    // Each line ends in a break; the last one would leave an empty row at the bottom.
    TrimEnd(_text);
    Element* target = (ChatOpen ? _log : _stripLog).Get();
    if (!target) return;
    zq::Label& label = *target->As<zq::Label>();
    label.SetText(_text);
    // The classic face has no Cyrillic, so English screens borrow the sans face for such lines.
    if (ZqLang::IsEnglish()) {
        // Chosen again on each rebuild, and before the measuring below, which depends on the font.
        if (const FontPtr sans = ZqLangUi::Sans()) label.SetFont(HasCyrillic(_text) ? sans : _hud.Ui.OriginalFont);
    }
    if (ChatOpen) return;
    // Lines that wrap take more room: the oldest give way, so that the newest stay in sight above the chat line.
    const Vec2 room = target->Layout().SizeDelta;
    // Each pass drops the text up to the first break and measures again. When no break is left the
    // loop ends, so a single message too tall for the strip is kept.
    for (size_t cut = _text.find('\n'); cut != std::string::npos && label.Measure(room.x).y > room.y;
         cut = _text.find('\n')) {
        _text.erase(0, cut + 1);
        label.SetText(_text);
    }
}

std::string HudChat::ShownText() const {
    const Element* target = (ChatOpen ? _log : _stripLog).Get();
    return target ? target->As<zq::Label>()->Text() : std::string();
}

bool HudChat::ChatFocused() const {
    return Input && Input->IsFocused();
}

void HudChat::FocusChat() {
    if (!Input) return;
    Input->Activate();
    _caretToEnd = 10;
}

// Falls back to plain FocusChat when there is no input system, no Enter press in it, or the field
// already has focus.
void HudChat::FocusChatByEnter() {
    InputSystem* keys = CanvasSystem::Exists() ? CanvasSystem::Current().Input() : nullptr;
    const std::optional<size_t> enter = keys ? keys->FirstPress(Key::Return, Key::PadEnter) : std::nullopt;
    if (!Input || !enter || Input->IsFocused()) return FocusChat();
    Input->ActivateAfter(*keys, *enter);
    _caretToEnd = 10;
}

void HudChat::BlurChat() {
    if (!Input) return;
    Input->Deactivate();
    if (CanvasSystem::Exists()) CanvasSystem::Current().Events().Focus(nullptr);
}

void HudChat::SetInput(std::string_view text) {
    if (!Input) return;
    Input->SetText(text, false);
    // Counted from what the field holds after the change, not from the argument, so the caret fits
    // the text actually kept.
    Input->SetCaret(CodePoints(Input->Text()));
}

// Tries on up to ten calls after a focus request, as the field may not have focus yet. The first
// success zeroes the counter, so the player's own caret moves are not overridden later.
void HudChat::CaretToEndAfterFocus() {
    if (_caretToEnd < 1 || !Input) return;
    --_caretToEnd;
    if (!Input->IsFocused()) return;
    Input->SetCaret(CodePoints(Input->Text()));
    _caretToEnd = 0;
}

// Enter submits text that isn't blank and puts whatever SubmitChat returns back into the field;
// blank text, or no handler, leaves it empty. Escape discards the text. An edit that ends any
// other way keeps what was typed. Focus is given up in every case.
void HudChat::OnEndEdit(const std::string& text) {
    const InputSystem* keys = CanvasSystem::Exists() ? CanvasSystem::Current().Input() : nullptr;
    if (keys) {
        const double now = CanvasSystem::Current().Now();
        if (keys->WasPressed(Key::Return) || keys->WasPressed(Key::PadEnter)) {
            const bool blank = IsBlank(text);
            std::string rest;
            if (!blank && _hud.Login().Ask.SubmitChat) rest = _hud.Login().Ask.SubmitChat(text);
            Input->SetText(blank ? std::string() : rest, false);
        } else if (ZqMobileBack::Esc(keys, Device::Current().IsPhone, now)) {
            Input->SetText("", false);
        }
    }
    BlurChat();
}

}  // namespace zq
