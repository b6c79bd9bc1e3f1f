/*
 * Builds the voice parts on the HUD's root and refreshes them once a frame from the hooks in
 * `_source`, while clicks go out through `_requests`. UiTick drives it: it rebuilds the parts when
 * the HUD has changed, hides them when voice has nothing to show, and otherwise updates them in a
 * fixed order. PlaceWidget comes first because it sets `_widgetAt`, from which the talk list and
 * the popup take their place. UpdateTalking then fills `_talking`, which HeadIcons reads in the
 * same frame. Parts are held by handles that are tested before use, since the HUD can go away
 * between frames.
 */
#include "UI/Voice/ZqVoiceHud.h"

#include <algorithm>

#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/Element.h"
#include "Engine/Canvas/Label.h"
#include "Game/Character/Step3Model.h"
#include "Game/Text/ZqLang.h"
#include "Game/World/WorldModel.h"
#include "UI/Common/HudProjection.h"
#include "UI/Hud/HudChat.h"
#include "UI/Hud/HudLinkBar.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqStacking.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Kit/ZqUiMouse.h"
#include "UI/Kit/ZqUiWindow.h"
#include "UI/Voice/ZqVoiceLook.h"
#include "View/Characters/CharacterView.h"
#include "View/Sound/ZqSound.h"
#include "Voice/Capture/VoiceCapture.h"
#include "Voice/Client/VoiceClient.h"
#include "Voice/Playback/VoicePlayback.h"
#include "Voice/Settings/VoiceSettings.h"

namespace zq {
namespace {

using namespace ZqVoice;

// Race lines get a tag colour of their own; the other channels in the talk list share ChannelTag.
constexpr Color RaceTag = Color::FromBytes(0xFF, 0xB2, 0x5A);
constexpr Color ChannelTag = Color::FromBytes(0x9F, 0xD9, 0x8F);
constexpr Color ListShadow{0, 0, 0, 0.9f};

// Null both when the element is gone and when it is not a label, so SetText needs just one check.
zq::Label* TextOf(const ElementHandle& handle) {
    Element* element = handle.Get();
    return element ? element->As<zq::Label>() : nullptr;
}

// Called every frame for most texts, so the label is written to only where the text or the tint
// differs from what it already has.
void SetText(const ElementHandle& handle, std::string_view text, Color tint) {
    zq::Label* label = TextOf(handle);
    if (!label) return;
    if (label->Text() != text) label->SetText(text);
    if (label->Style().Tint != tint) label->SetTint(tint);
}

void Tint(const ElementHandle& handle, Color tint) {
    Element* element = handle.Get();
    CanvasImage* image = element ? element->As<CanvasImage>() : nullptr;
    if (image && image->Tint() != tint) image->SetTint(tint);
}

// Empties the handle as well, so PopupOpen and CallBoxOpen answer false straight away. A second
// call on the same handle does nothing.
void DestroyHandle(ElementHandle& handle) {
    if (Element* element = handle.Get()) element->Destroy();
    handle = {};
}

}  // namespace

ZqVoiceHud::ZqVoiceHud(Source source, Requests requests) : _source(std::move(source)), _requests(std::move(requests)) {}

// The mouse and click handlers on the parts capture `this`, so the parts have to go before the
// object does.
ZqVoiceHud::~ZqVoiceHud() {
    DropHud();
}

void ZqVoiceHud::DropHud() {
    // `_hud` is a plain pointer and cannot tell whether its HUD still exists. The root's handle
    // can, so both are tested before the HUD is called.
    if (_hud && _hudRoot) _hud->HideTip(this, "voice");
    for (ElementHandle* part : {&_widget, &_popup, &_callBox, &_callBar, &_talkList, &_icons, &_consentBox})
        DestroyHandle(*part);
    // The rows and marks are children of the parts just destroyed. If their handles stayed,
    // RebuildTalkList and HeadIcon would count them as usable and make no new ones.
    _talkLines.clear();
    _headIcons.clear();
    _headUsed = 0;
    CallBoxFor = 0;
    _hud = nullptr;
    _hudRoot = {};
}

// Starts from DropHud, so a rebuild never leaves a second set of parts behind. It takes the line
// height from the font, and the widget and the talk rows are sized from that.
void ZqVoiceHud::BuildHud(ZqHud& hud) {
    DropHud();
    _hud = &hud;
    _hudRoot = hud.Root();
    ZqUi& ui = hud.Ui;
    Element& root = *hud.Root();
    const FontPtr font = ui.Font();
    _lineH = font ? font->LineHeight(int(ZqUi::FontPx)) : ZqUi::FontPx;
    // PlaceWidget works out the same height again when it places the widget, so the two formulas
    // must stay equal.
    const float h = _lineH + 2;

    Element& widget = Panel("VoiceWidget", root, 0, 0, WidgetW, h);
    ZqStacking::MarkWidget(widget);
    _widget = widget;
    // Centres the 14 pixel icon: with a line height of 14 the widget is 16 high and the icon
    // starts at 1.
    const float iconY = ZqUi::Round((h - 14) / 2);
    _widgetMic = Icon(widget, 2, iconY, 14, MicSprite(), MicOff);
    // Lies exactly over the microphone; PlaceWidget shows it only while the player is muted with
    // voice on.
    _widgetSlash = Icon(widget, 2, iconY, 14, SlashSprite(), MicMuted);
    _widgetText = ui.Label(widget, "", 18, 0, 72, h, TextAnchor::MiddleLeft, TextOn).Owner();
    ZqUiMouse& mouse = ZqUiMouse::Of(widget);
    mouse.Left = [this](PointerEvent&) { TogglePopup(); };
    mouse.Enter = [this](PointerEvent&) {
        if (_hud && _widget) _hud->ShowTip(this, "voice", WidgetTip(), *_widget);
    };
    mouse.Exit = [this](PointerEvent&) {
        if (_hud) _hud->HideTip(this, "voice");
    };

    // The list has no panel: its lines stand over the world with a shadow, and the pointer goes through them.
    Element& list = ZqUi::NewRect("VoiceTalking", root, 0, 0, TalkListW, TalkListH);
    list.HitTarget = false;
    ZqStacking::MarkSeeThrough(list);
    _talkList = list;

    Element& bar = Panel("VoiceCallBar", root, 0, 0, CallBarW, CallBarH);
    _callBar = bar;
    ZqStacking::MarkWidget(bar);
    _callBarText = ui.Label(bar, "", 22, 0, 130, CallBarH, TextAnchor::MiddleLeft, TextOn).Owner();
    Icon(bar, 4, 6, 14, MicSprite(), MicTalk);
    Button(ui, bar, "hangup", 156, 3, 70, 20, ZqLang::T(901029, "Hang up"), TextOn, [this] {
        if (_requests.Hangup) _requests.Hangup();
    });

    // The marks over heads lie in the world, under every other part of the HUD.
    _icons = ZqStacking::WorldLayer(root, "VoiceHeadIcons", ZqStacking::World::HeadMarks);

    // Hidden until UiTick has placed and filled them, so nothing shows at the corner where they
    // are made.
    for (Element* part : {&widget, &list, &bar})
        part->SetActive(false);
}

// Runs on every frame in which the widget is hidden, so each step must bear being repeated. The
// popup and the call box are destroyed, while the bar, the list and the marks are only hidden and
// get used again.
void ZqVoiceHud::HideAll() {
    DestroyHandle(_popup);
    CloseCallBox();
    ZqUi::Show(_callBar.Get(), false);
    ZqUi::Show(_talkList.Get(), false);
    Listed.clear();
    // Forgetting the signature makes the list rebuild at once when the same speakers come back,
    // without waiting for the next refresh of names.
    _talkSig = 0;
    for (size_t i = 0; i < _headIcons.size(); ++i)
        ZqUi::Show(_headIcons[i].Get(), false);
    _headUsed = 0;
    HeadMarksShown = 0;
}

// The built parts stay on the HUD, so the next session's first UiTick can show them again without
// a rebuild.
void ZqVoiceHud::UiReset() {
    HideAll();
    CloseConsentBox();
    ZqUi::Show(_widget.Get(), false);
    if (_hud && _hudRoot) _hud->HideTip(this, "voice");
    if (_requests.PageDirty) _requests.PageDirty();
}

void ZqVoiceHud::UiTick(ZqHud* hud, double now) {
    if (!hud || !hud->Root()) return;
    // A different HUD, a root that has gone or a lost widget each call for a full rebuild. The
    // steps below dereference `_hud` and `_widget` without a check and rely on this line.
    if (hud != _hud || !_hudRoot || !_widget) BuildHud(*hud);
    // Stands before the visibility test, so it also runs while the widget is hidden.
    ConsentTick(*hud);
    VoiceClient* client = Client();
    const bool show = InWorld() && client && client->ServerEnabled() && hud->Visible();
    ZqUi::Show(_widget.Get(), show);
    if (!show) {
        HideAll();
        return;
    }
    PlaceWidget(*client);
    if (const std::optional<VoiceCall>& incoming = client->Incoming()) {
        // The call's id is compared as well, so a new caller replaces the box of the one before,
        // while the same call leaves its box alone from frame to frame.
        if (!_callBox || CallBoxFor != incoming->CallId) ShowCallBox(*incoming);
    } else {
        CloseCallBox();
    }
    UpdateCallBar(*client);
    UpdateTalking(now);
    HeadIcons();
}

// The size is multiplied by the window's scale to give what it covers on screen. Callers test for
// a width above zero to learn whether there is a bar at all.
Vec4 ZqVoiceHud::LinkBarRect() const {
    const ZqUiWindow* link = _hud->LinkBar ? _hud->LinkBar->Link.get() : nullptr;
    if (!link || !link->Root.IsActive()) return Vec4(0);
    const Vec2 size = link->Size() * link->Root.Layout().Scale;
    return {link->Pos(), size};
}

void ZqVoiceHud::PlaceWidget(const VoiceClient& client) {
    // Right of the chat line and level with it, where the player looks for the talk channel when typing.
    const float h = _lineH + 2;
    // Used when there is no chat strip to stand beside. On a HUD 768 high with a line height of 14
    // this gives y = 768 - 26 - 71 + 5 = 676.
    _widgetAt = {286, ZqUi::Round(_hud->SH() - (_lineH + 12) - 71 + 5)};
    if (const ZqUiWindow* strip = _hud->Chat ? _hud->Chat->Strip.get() : nullptr) {
        const Vec2 size = strip->Size() * strip->Root.Layout().Scale;
        // Two pixels right of the strip and centred on its height: a strip at y 700 that is 20
        // high puts a widget of 16 at 702.
        _widgetAt = {ZqUi::Round(strip->Pos().x + size.x + 2), ZqUi::Round(strip->Pos().y + (size.y - h) / 2)};
    }
    // Where the quick-link bar reaches that far down, the widget sits just above it.
    if (const Vec4 bar = LinkBarRect();
        bar.z > 0 && _widgetAt.x < bar.x + bar.z && _widgetAt.x + WidgetW > bar.x && _widgetAt.y + h > bar.y)
        _widgetAt.y = ZqUi::Round(bar.y - h - 2);
    ZqUi::Place(*_widget, _widgetAt.x, _widgetAt.y);
    const VoiceSettings& settings = VoiceSettings::Current();
    const auto talk = VoiceChannel(settings.talk);
    const bool on = VoiceOn();
    WidgetText = on ? ChannelName(talk) : ZqLang::T(901051, "Off");
    SetText(_widgetText, WidgetText, on && client.CanSpeak(talk) ? TextOn : TextOff);
    // The microphone keeps the off colour unless voice is on and the client is connected. After
    // that being muted wins over sending, and sending wins over idle.
    Color mic = MicOff;
    if (on && client.State() == VoiceClient::Status::Connected) {
        const VoiceCapture* capture = Capture();
        mic = client.Muted() ? MicMuted : capture && capture->Sending ? MicTalk : MicIdle;
    }
    Tint(_widgetMic, mic);
    ZqUi::Show(_widgetSlash.Get(), on && client.Muted());
}

std::string ZqVoiceHud::NearbyTip() const {
    return ZqVoice::NearbyTip(Client());
}

std::string ZqVoiceHud::WidgetTip() const {
    const VoiceClient* client = Client();
    if (!client) return {};
    const VoiceSettings& settings = VoiceSettings::Current();
    const auto talk = VoiceChannel(settings.talk);
    std::string tip = ZqLang::T(901000, "Voice");
    tip += "\n" + ZqLang::T(901019, "Talk channel") + ": " + ChannelName(talk);
    if (talk == VoiceChannel::Nearby) tip += "\n" + NearbyTip();
    // Mode 1 is voice activation; any other value is described as push to talk, together with its
    // key.
    if (settings.mode == 1) {
        tip += "\n" + ZqLang::T(901005, "Voice activation");
    } else {
        tip += "\n" + ZqLang::T(901004, "Push to talk") + ": " + BindingName(settings.pttKey);
    }
    // One line at most is added here, and being muted takes precedence over the connection's
    // status.
    if (client->Muted()) {
        tip +=
            "\n" + ZqLang::F(901039, "You are muted in voice chat for %d min.", (client->MutedSecondsLeft() + 59) / 60);
    } else if (client->State() != VoiceClient::Status::Connected) {
        tip += "\n" + StatusText(client);
    }
    return tip;
}

// Made afresh on each opening, so the colours, rights and tips are those of that moment and do not
// change while the popup stays open.
void ZqVoiceHud::TogglePopup() {
    if (_popup) return DestroyHandle(_popup);
    if (!_hud || !_widget) return;
    ZqUi& ui = _hud->Ui;
    const VoiceClient* client = Client();
    const auto n = static_cast<float>(Order.size());
    // One row more than there are channels, for the settings button, and 4 pixels of margin above
    // and below. Five channels would give 6 * 22 + 8 = 140.
    const float h = (n + 1) * RowStep + 8;
    // Opens upward from the widget with a gap of 2, but never above the top of the screen.
    Element& popup = Panel("VoiceChannels", *_hud->Root(), _widgetAt.x, std::max(0.0f, _widgetAt.y - h - 2), PopupW, h);
    _popup = popup;
    const int talk = VoiceSettings::Current().talk;
    for (size_t i = 0; i < Order.size(); ++i) {
        const VoiceChannel channel = Order[i];
        const bool right = client && client->Rights(channel);
        // The chosen channel keeps its colour even without the right to speak there; its button is
        // still disabled below.
        const Color colour = int(channel) == talk ? TextSel : right ? TextOn : TextOff;
        Element& button =
            Button(ui, popup, "channel_" + std::string(VoiceChannelKey(channel)), 4,
                   static_cast<float>(i) * RowStep + 4, 124, 20, ChannelName(channel), colour, [this, channel] {
                       VoiceSettings& settings = VoiceSettings::Current();
                       settings.talk = int(channel);
                       settings.Save();
                       DestroyHandle(_popup);
                       if (_requests.PageDirty) _requests.PageDirty();
                   });
        if (!right) ZqUiKit::SetEnabled(&button, false);
        // The other channels have no tip, so their buttons need no hover handlers.
        if (channel != VoiceChannel::Race && channel != VoiceChannel::Nearby) continue;
        const std::string tip = channel == VoiceChannel::Race
                                    ? ZqLang::T(901050,
                                                "Race channel: only the Archon and the commanders speak, in the HQ "
                                                "and the mine.")
                                    : NearbyTip();
        ZqUiMouse& mouse = ZqUiMouse::Of(button);
        Element* near = &button;
        ChainHandler(mouse.Enter, [this, tip, near](PointerEvent&) {
            if (_hud) _hud->ShowTip(this, "chan", tip, *near);
        });
        ChainHandler(mouse.Exit, [this](PointerEvent&) {
            if (_hud) _hud->HideTip(this, "chan");
        });
    }
    Button(ui, popup, "voice_settings", 4, n * RowStep + 4, 124, 20, ZqLang::T(901054, "Voice settings"), TextOn,
           [this] {
               DestroyHandle(_popup);
               if (_requests.OpenVoicePage) _requests.OpenVoicePage();
           });
    popup.SetAsLastSibling();
}

// Expects `_hud` to be set, which UiTick sees to. Any earlier box is closed first, so there is one
// at most.
void ZqVoiceHud::ShowCallBox(const VoiceCall& incoming) {
    CloseCallBox();
    ZqUi& ui = _hud->Ui;
    Element& box = Panel("VoiceIncomingCall", *_hud->Root(), ZqUi::Round((_hud->SW() - CallBoxW) / 2),
                         ZqUi::Round(_hud->SH() * 0.22f), CallBoxW, CallBoxH);
    _callBox = box;
    Icon(box, 12, 14, 16, MicSprite(), MicTalk);
    // The caller's name is filled into the text, which is shown as it stands: a name is never markup.
    zq::Label& text = ui.Label(box, ZqLang::F(901023, "%s is calling you", incoming.Name), 34, 8, 256, 28,
                               TextAnchor::MiddleLeft, BoxText);
    // Wrapping keeps a long name from running past the label's right edge.
    TextStyle style = text.Style();
    style.Wrap = true;
    text.SetStyle(style);
    // The click only sends the answer. The box closes in a later UiTick, once the client no longer
    // reports an incoming call.
    const auto answer = [this](uint8_t code) {
        return [this, code] {
            if (_requests.Answer) _requests.Answer(code);
        };
    };
    Button(ui, box, "accept", 9, 59, 88, 21, ZqLang::T(901024, "Accept"), TextOn, answer(VoiceProto::AnswerAccept));
    Button(ui, box, "decline", 106, 59, 88, 21, ZqLang::T(901025, "Decline"), TextOn,
           answer(VoiceProto::AnswerDecline));
    Button(ui, box, "block", 203, 59, 88, 21, ZqLang::T(901026, "Block"), TextOn, answer(VoiceProto::AnswerBlock));
    box.SetAsLastSibling();
    // Must follow CloseCallBox, which sets it to 0. UiTick compares it with the waiting call, so
    // without it the box would be rebuilt and the sound played again on every frame.
    CallBoxFor = incoming.CallId;
    ZqSound::Play(ZqUiKit::OpenSound, 1);
}

void ZqVoiceHud::CloseCallBox() {
    DestroyHandle(_callBox);
    CallBoxFor = 0;
}

void ZqVoiceHud::UpdateCallBar(const VoiceClient& client) {
    const std::optional<VoiceCall>& call = client.Call();
    ZqUi::Show(_callBar.Get(), call.has_value());
    if (!call) return;
    // The bar starts 32 above the call box's top edge and is 26 high, so 6 pixels stay free
    // between them when both are up.
    ZqUi::Place(*_callBar, ZqUi::Round((_hud->SW() - CallBarW) / 2), ZqUi::Round(_hud->SH() * 0.22f - 32));
    SetText(_callBarText,
            call->State == VoiceCall::Phase::Active ? ZqLang::F(901028, "Call with %s", call->Name)
                                                    : ZqLang::F(901027, "Calling %s...", call->Name),
            TextOn);
}

// The one test for whether a speaker counts here, shared by the signature, the talk list and the
// head marks. A channel turned down to zero silences its speakers just as muting them does.
bool ZqVoiceHud::Heard(const VoiceSpeaker& speaker) const {
    return !IsMuted(speaker.Serial) && VoiceSettings::Current().Gain(speaker.Channel()) > 0;
}

void ZqVoiceHud::UpdateTalking(double now) {
    // Emptied before the playback is asked, so that without a playback nobody from the last frame
    // stays on the list or keeps a mark.
    _talking.clear();
    if (const VoicePlayback* playback = Playback()) playback->Talking(_talking);
    // A running hash over the speakers that will be listed, in their order. One speaker with
    // serial 10 on a channel of value 1 gives 17 * 31 + 70 + 1 = 598. The sum is done unsigned,
    // where overflow wraps instead of being undefined.
    int64_t signature = 17;
    int taken = 0;
    for (const auto& speaker : _talking) {
        // Only heard speakers use up a place. RebuildTalkList picks by the same rule, so the
        // signature covers just the lines that are shown.
        if (taken == MaxListed) break;
        if (!Heard(*speaker)) continue;
        ++taken;
        const uint32_t mixed = speaker->Serial * 7u;
        signature = int64_t(uint64_t(signature) * 31u + mixed + uint64_t(speaker->Channel()));
    }
    ZqUi::Show(_talkList.Get(), taken > 0);
    if (taken == 0) {
        Listed.clear();
        _talkSig = 0;
        return;
    }
    // Names are not part of the signature, so the list is also rebuilt once a second. A speaker
    // first shown as an ellipsis gets a name that way once one is known.
    if (signature != _talkSig || now >= _talkNamesAt) {
        _talkSig = signature;
        _talkNamesAt = now + 1;
        RebuildTalkList();
    }
    // Stacked up from just above the widget, clear of the quick-link bar.
    float bottom = _widgetAt.y - 2;
    if (const Vec4 bar = LinkBarRect(); bar.z > 0 && _widgetAt.x < bar.x + bar.z && _widgetAt.x + TalkListW > bar.x)
        bottom = std::min(bottom, bar.y - 2);
    // The list has a fixed height, so its top follows from the bottom edge: with the widget at y
    // 676 the bottom is 674 and the list starts at 610.
    ZqUi::Place(*_talkList, _widgetAt.x, ZqUi::Round(bottom - TalkListH));
}

void ZqVoiceHud::RebuildTalkList() {
    Listed.clear();
    for (const auto& speaker : _talking) {
        if (Listed.size() == MaxListed) break;
        if (Heard(*speaker)) Listed.emplace_back(speaker->Channel(), NameOf(speaker->Serial).value_or("\u2026"));
    }
    ZqUi& ui = _hud->Ui;
    // Rows are made on demand and kept for reuse, so there are never more than MaxListed of them;
    // those left over are hidden below.
    while (_talkLines.size() < Listed.size()) {
        Element& row = ZqUi::NewRect("line", *_talkList, 0, 0, TalkListW, _lineH);
        row.HitTarget = false;
        TalkLine line{.Row = row};
        line.Channel = ui.Label(row, "", 0, 0, TalkListW, _lineH, TextAnchor::MiddleLeft, ChannelTag).Owner();
        line.Name = ui.Label(row, "", 0, 0, TalkListW, _lineH, TextAnchor::MiddleLeft, TextOn).Owner();
        for (Element* part : {line.Channel.Get(), line.Name.Get()})
            part->As<zq::Label>()->SetEffects({{GraphicEffect::Shadow, ListShadow, {1, 1}}});
        _talkLines.push_back(line);
    }
    // The lines stack upward from the list's bottom edge, the first speaker on top. The channel tag and the name are
    // two plain texts side by side, so a name is shown as it stands and can never colour or resize anything.
    const size_t n = Listed.size();
    for (size_t i = 0; i < _talkLines.size(); ++i) {
        TalkLine& line = _talkLines[i];
        ZqUi::Show(line.Row.Get(), i < n);
        if (i >= n) continue;
        const auto& [channel, name] = Listed[i];
        // With two speakers and a line height of 14, the first row lies at 64 - 28 = 36 and the
        // second at 50.
        ZqUi::Place(*line.Row, 0, TalkListH - static_cast<float>(n - i) * _lineH);
        SetText(line.Channel, "[" + ChannelName(channel) + "]", channel == VoiceChannel::Race ? RaceTag : ChannelTag);
        // Measured after the tag's text is set, because the name starts where this tag ends.
        // Rounding up keeps that start on a whole pixel.
        const float tagW = std::ceil(TextOf(line.Channel)->Measure().x);
        SetText(line.Name, name, TextOn);
        ZqUi::Place(*line.Name, tagW + 4, 0);
        line.Name->SetSize({std::max(0.0f, TalkListW - tagW - 4), _lineH});
    }
}

// Asks the world first, then the party, then the running call. An empty name counts as unknown and
// falls through to the next source, so a party member who is not in the world can still be named.
std::optional<std::string> ZqVoiceHud::NameOf(uint32_t serial) const {
    const HudLogin* login = _hud ? &_hud->Login() : nullptr;
    if (login && login->World)
        if (const EntityRef player = login->World->TryGet(ObjKind::Player, serial); player && !player->Name.empty())
            return player->Name;
    if (login && login->Step3)
        for (const PartyMate& mate : login->Step3->Group.Party)
            if (mate.Serial == serial && !mate.Name.empty()) return mate.Name;
    if (const VoiceClient* client = Client(); client && client->Call() && client->Call()->Peer == serial)
        return client->Call()->Name;
    return std::nullopt;
}

// Grows the pool up to index i and shows that mark. It needs `_icons` to exist, which HeadIcons
// checks beforehand.
Element& ZqVoiceHud::HeadIcon(size_t i) {
    while (_headIcons.size() <= i)
        _headIcons.emplace_back(Icon(*_icons, 0, 0, MarkSize, MicSprite(), MicTalk));
    Element& mark = *_headIcons[i];
    ZqUi::Show(&mark, true);
    return mark;
}

// Marks every heard speaker who has a drawn view, not just the MaxListed of the talk list. Without
// a camera or a world the count stays 0 and all marks are hidden.
void ZqVoiceHud::HeadIcons() {
    const HudLogin& login = _hud->Login();
    const Camera* camera = login.WorldCamera ? login.WorldCamera() : nullptr;
    size_t used = 0;
    if (camera && login.World && _icons) {
        const HudProjection projection(*camera, _hud->CanvasScale(), _hud->SH());
        const auto mark = [&](const CharacterView& view) {
            // A view that is not drawn (still being built, or hidden) has no head to mark.
            if (!view.IsEnabled() || !view.GetNode().IsActiveInHierarchy()) return;
            const Vec3 anchor = view.GetNode().Position() + Vec3(0, (view.Height + 6) * 0.1f, 0);
            const std::optional<HudPoint> at = projection.ToHud(anchor);
            // A point at or behind the camera has no place on the screen.
            if (!at || at->Depth <= 0) return;
            // The index advances only for a view that passed every test, so the marks in use are
            // always the first ones of the pool. Half the mark's size is taken off to centre it on
            // the point.
            ZqUi::Place(HeadIcon(used++), ZqUi::Round(at->X - MarkSize / 2), ZqUi::Round(at->Y - MarkSize / 2));
        };
        for (const auto& speaker : _talking) {
            if (!Heard(*speaker)) continue;
            const EntityRef player = login.World->TryGet(ObjKind::Player, speaker->Serial);
            const CharacterView* view = player && login.ViewOf ? login.ViewOf(*player) : nullptr;
            if (view) mark(*view);
        }
        const VoiceCapture* capture = Capture();
        const CharacterView* avatar = login.AvatarView ? login.AvatarView() : nullptr;
        // The player's own avatar is marked from the capture, while it runs and sends, not from
        // the playback's speakers.
        if (capture && capture->Running() && capture->Sending && avatar) mark(*avatar);
    }
    // With three marks in the last frame and one in this, marks 1 and 2 are hidden here and kept
    // for later.
    for (size_t i = used; i < _headIcons.size(); ++i)
        ZqUi::Show(_headIcons[i].Get(), false);
    _headUsed = used;
    HeadMarksShown = static_cast<int>(used);
}

void ZqVoiceHud::PartyMember(ZqUiWindow& row, uint32_t serial) {
    Element* mic = row.Root.Find("voice_mic");
    if (!mic) {
        mic = &Icon(row.Root, 134, 2, 13, MicSprite(), MicTalk);
        // Icon gives every icon the same general name. This one is what Find looks for on the next
        // call; without it each call would add another microphone to the row.
        mic->Name = "voice_mic";
    }
    const VoiceClient* client = Client();
    const VoicePlayback* playback = Playback();
    const std::shared_ptr<VoiceSpeaker> speaker = playback ? playback->Speaker(serial) : nullptr;
    // Set on every call, so the microphone also goes away when the member falls silent, is muted
    // by the player or voice is switched off on the server.
    ZqUi::Show(mic,
               client && client->ServerEnabled() && speaker && speaker->Talking(client->NowMs()) && !IsMuted(serial));
}

}  // namespace zq
