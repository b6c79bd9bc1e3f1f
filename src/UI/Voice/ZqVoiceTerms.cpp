// The box that asks for the voice terms: while the player has switched voice on but has not accepted them for the
// account, voice stays off (no hello, no microphone) and this box waits on the screen for the answer.
#include "Engine/Canvas/Element.h"
#include "Engine/Canvas/Label.h"
#include "Game/Text/ZqLang.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqStacking.h"
#include "UI/Voice/ZqVoiceHud.h"
#include "UI/Voice/ZqVoiceLook.h"
#include "Voice/Client/VoiceClient.h"
#include "Voice/Settings/VoiceSettings.h"

namespace zq {

void ZqVoiceHud::ConsentTick(ZqHud& hud) {
    const VoiceClient* client = Client();
    const bool consented = _source.Consented && _source.Consented();
    const uint32_t account = _source.Account ? _source.Account() : 0;
    const bool wanted = VoiceSettings::Current().enabled && !consented && InWorld() && client &&
                        client->ServerEnabled() && hud.Visible() && account != 0;
    if (wanted && !_consentBox) {
        ShowConsentBox(hud);
    } else if (!wanted && _consentBox) {
        CloseConsentBox();
    } else if (Element* box = _consentBox.Get()) {
        // A question waits in front of the windows, the voice page that asked it among them, until it is answered.
        ZqStacking::KeepInFrontOfWindows(*box);
    }
}

void ZqVoiceHud::ShowConsentBox(ZqHud& hud) {
    using namespace ZqVoice;
    ZqUi& ui = hud.Ui;
    Element& box = Panel("VoiceConsent", *hud.Root(), ZqUi::Round((hud.SW() - TermsW) / 2),
                         ZqUi::Round(hud.SH() * 0.3f), TermsW, TermsH);
    _consentBox = box;
    Icon(box, 12, 10, 16, MicSprite(), MicIdle);
    ui.Label(box, ZqLang::T(901920, "Voice chat"), 34, 8, 296, 20, TextAnchor::MiddleLeft, TextSel);
    zq::Label& text = ui.Label(
        box,
        ZqLang::T(901921, "The server does not record voice. By turning voice chat on you accept the rules (item 9)."),
        14, 32, 312, 48, TextAnchor::UpperLeft, BoxText);
    TextStyle style = text.Style();
    style.Wrap = true;
    text.SetStyle(style);
    Button(ui, box, "consent_enable", 40, 87, 110, 21, ZqLang::T(901922, "Enable"), TextOn,
           [this] { AnswerConsent(true); });
    Button(ui, box, "consent_later", 190, 87, 110, 21, ZqLang::T(901923, "Not now"), TextOn,
           [this] { AnswerConsent(false); });
    box.SetAsLastSibling();
    if (_requests.Log)
        _requests.Log("voice terms window shown: voice stays off (no HELLO, no microphone) until the player accepts");
}

void ZqVoiceHud::CloseConsentBox() {
    if (Element* box = _consentBox.Get()) box->Destroy();
    _consentBox = {};
}

void ZqVoiceHud::AnswerConsent(bool accept) {
    CloseConsentBox();
    if (_requests.AnswerConsent) _requests.AnswerConsent(accept);
}

}  // namespace zq
