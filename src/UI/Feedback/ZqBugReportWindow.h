#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Base/Hook.h"
#include "Base/Signal.h"
#include "Engine/Canvas/Element.h"
#include "Engine/Render/Resource.h"
#include "Game/Feedback/ZqBugAuto.h"
#include "Game/Feedback/ZqBugLink.h"
#include "Game/Feedback/ZqBugPayload.h"
#include "Game/Feedback/ZqBugResult.h"

namespace zq {

class CanvasImage;
class InputField;
class Label;
class ZqUi;
namespace ZqBrand {
struct Button;
}

/// The window in which the player completes a bug report that the game prepared: how to report and what will be
/// sent on the left, the type, title, description and Send on the right. It checks the report, hands the payload
/// to its owner and shows the portal's answer. Its owner keeps it and the preview textures; main thread only.
class ZqBugReportWindow {
public:
    struct Shot {
        ZqBugFile File;
        TexturePtr Preview;
        std::string Label;
        bool CloseUp = false;
    };

    struct Draft {
        ZqBugAuto Auto;
        ZqBugLink Link = ZqBugLink::Current();
        std::vector<Shot> Shots;
        std::optional<ZqBugFile> Log;
        int32_t LogLines = 0;
        bool Ready = true;
        std::string TargetName;
        std::string TargetKind;
    };

    static constexpr float W = 840, H = 640, LX = 16, LW = 400, RX = 432, RW = 392, TopY = 68;

    ZqBugReportWindow(ZqUi& ui, Element& root, std::shared_ptr<Draft> draft, std::string keyName);
    ~ZqBugReportWindow();

    Hook<void(const ZqBugPayload&)> Send{"ZqBugReportWindow.Send"};
    /// The seconds left before the next report may go; the report flow binds it.
    Hook<int32_t()> CooldownLeft{"ZqBugReportWindow.CooldownLeft"};
    Hook<void()> Closed{"ZqBugReportWindow.Closed"};

    void Show();
    void Focus();
    void Close();
    void Destroy();
    void SetCategory(int32_t index);
    void SetTitle(std::string_view text);
    void SetDescription(std::string_view text);
    void SetReady();
    ZqBugPayload Payload() const;
    void PressSend();
    void ShowResult(std::optional<ZqBugResult> result);
    void OnLanguage();

    static std::string CategoryName(int32_t index);
    /// A wait in the player's words: minutes and seconds, or hours and minutes from an hour on.
    static std::string Wait(int32_t seconds);

    Draft& Data() { return *_draft; }
    bool Open() const;
    Element* Root() const { return _win.Get(); }
    int32_t Category() const { return _category; }
    bool Sending() const { return _sending; }
    std::string StatusText() const;
    std::string SummaryText() const;
    std::string TitleText() const;
    std::string SendLabel() const;
    bool SendEnabled() const;
    std::string TotalText() const;

private:
    struct Check {
        CanvasImage* Box;
        Element* Tick;
        ZqBugFile* File;
        Label* Size;
    };

    void Build();
    void BuildLeft(Element& win);
    void BuildRight(Element& win);
    float FileRow(Element& parent, float y, ZqBugFile& file, const std::string& label, const TexturePtr& preview);
    InputField& Edit(Element& parent, const std::string& name, float x, float y, float w, float h, size_t max,
                     bool multi, const std::string& placeholder, ElementHandle& hint);
    /// The fields' placeholders show only while their field is empty.
    void ShowHints();
    /// A wrapped paragraph; answers the y below it.
    float Para(Element& parent, const std::string& s, float x, float y, float w, float size, bool bold, bool gold,
               std::string name);
    void Place();
    void Refresh();
    void Tick();
    void SetStatus(std::string_view key);
    std::string SummaryLines() const;
    bool Locked() const { return _sending || _done; }

    ZqUi& _ui;
    Element& _root;
    std::shared_ptr<Draft> _draft;
    std::string _key;
    ElementHandle _win;
    Label* _summary = nullptr;
    Label* _status = nullptr;
    Label* _total = nullptr;
    InputField* _title = nullptr;
    InputField* _text = nullptr;
    ElementHandle _titleHint, _textHint;
    std::string _titleSaved, _textSaved;
    std::array<std::shared_ptr<ZqBrand::Button>, 4> _cats;
    std::shared_ptr<ZqBrand::Button> _send, _close;
    std::vector<Check> _checks;
    int32_t _category = 0;
    bool _sending = false;
    bool _done = false;
    std::optional<std::string> _statusKey;
    int32_t _lastLeft = -1;
    Subscription _language;
    Subscriptions _fields;
};

}  // namespace zq
