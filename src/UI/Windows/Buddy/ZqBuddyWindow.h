#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Base/Hook.h"
#include "Engine/Canvas/Element.h"
#include "Game/Party/ZqBuddyList.h"
#include "UI/Common/ZqPager.h"

namespace zq {

class InputField;
class Label;
class ZqUi;

/// The buddy window: the buddies and the guild members ten to a page, with their online state and map, and the
/// whisper, add and delete buttons and the add-by-name dialog. It shows the buddy list it is given and answers with
/// the functions of `Requests`. Owned by the buddy topic of the login, made on first use.
class ZqBuddyWindow {
public:
    static constexpr float W = 320, H = 447;
    static constexpr int RowsPerPage = 10;
    static constexpr ZqSpriteRef Background{4, 10, 0};
    static constexpr ZqSpriteRef NewMark{4, 10, 1};
    static constexpr ZqSpriteRef WideTitle{1, 4, 1};
    static constexpr ZqSpriteRef TabOffSprite{1, 9, 4}, TabOnSprite{1, 9, 5};
    static constexpr int TextTitle = 1662, TextBuddiesTab = 1663, TextGuildTab = 1350, TextThirdTab = 2386,
                         TextNameHeader = 1664, TextPlaceHeader = 1665, TextWhisper = 1666, TextAdd = 1160,
                         TextDelete = 1667, TextOffline = 1551, TextAskName = 1553, TextOk = 106, TextCancel = 107;

    struct Row {
        std::string Name;
        uint32_t Serial = 0;
        bool Online = false;
        std::string Location;
    };
    struct Member {
        std::string Name;
        uint32_t Serial = 0;
        bool Online = false;
        uint8_t Map = 255;
    };
    struct Requests {
        Hook<void(const std::string& name)> Whisper;
        Hook<void(const std::string& name)> AddByName;
        Hook<void(uint32_t serial)> Delete;
        /// The own guild's roster, empty without a guild.
        Hook<std::vector<Member>()> GuildMembers;
        Hook<std::string(uint8_t map)> MapName;
        Hook<uint32_t()> SelfSerial;
    };

    ZqBuddyWindow(ZqUi& ui, Element& root, const ZqBuddyList& list, Requests requests);
    ~ZqBuddyWindow();
    ZqBuddyWindow(const ZqBuddyWindow&) = delete;
    ZqBuddyWindow& operator=(const ZqBuddyWindow&) = delete;

    /// Builds it on first use, then shows page 0 of the current tab without a pick.
    void Show();
    /// Closes the add dialog and hides it.
    void Close();
    bool Open() const;
    Element* Root() const { return _w.Get(); }
    int Tab() const { return _tab; }
    void SetTab(int tab);
    void SetPage(int page);
    void Refresh();
    void Pick(int row);
    std::optional<Row> Picked() const;
    std::vector<Row> Entries() const;
    /// The add-by-name dialog, in front, with the input focus in its field.
    void AskAdd();
    bool AskOpen() const { return bool(_ask); }
    InputField* AskField() const { return _askField; }
    Element* AskOkButton() const { return _askOk; }
    /// The row of the current page, 0 to 9, when it lists somebody.
    Element* RowAt(int row) const;

    Element* WhisperButton() const { return _btnWhisper; }
    Element* AddButton() const { return _btnAdd; }
    Element* DeleteButton() const { return _btnDelete; }
    ZqPager* Pager() const { return _pager.get(); }
    int RowsShown = 0;

private:
    void Build();
    void CloseAsk();

    ZqUi& _ui;
    Element& _root;
    const ZqBuddyList& _list;
    Requests _requests;
    ElementHandle _w;
    ElementHandle _rows;
    Element* _tabs[3] = {};
    Label* _tabT[3] = {};
    Element* _btnWhisper = nullptr;
    Element* _btnAdd = nullptr;
    Element* _btnDelete = nullptr;
    std::unique_ptr<ZqPager> _pager;
    int _tab = 0;
    int _page = 0;
    int _pick = -1;
    ElementHandle _ask;
    InputField* _askField = nullptr;
    Element* _askOk = nullptr;
    Subscription _changed;
};

}  // namespace zq
