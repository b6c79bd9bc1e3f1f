#pragma once

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Base/Bytes.h"
#include "Base/Signal.h"
#include "Engine/Canvas/Element.h"
#include "Net/Session/SessionTypes.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Lobby/LobbyHost.h"
#include "UI/Lobby/LobbyScene.h"
#include "UI/Lobby/LobbyTracks.h"
#include "UI/Lobby/ZqKeyboardHint.h"

namespace zq {

class CanvasImage;
class ZqDropdown;
class ZqUi;
class InputField;
class Label;

/// The way from the login screen to the world: a page machine that follows the current session's state, turns
/// clicks and keys into calls on the session or the host, and shows the login, world list, menu, select and
/// entering pages on the UI's screen, below everything else of it. The controller owns it for the whole run.
class ZqLobby {
public:
    enum class Page { None, Login, Worlds, Connecting, Menu, Credits, Select, Race, Attribute, Create, Entering };
    /// 3 asks with OK and Cancel, 4 tells with OK, 5 tells without buttons.
    enum class BoxType { Question = 3, Notice = 4, Wait = 5 };

    static constexpr double WorldRetrySec = 5;
    static constexpr int WorldRetryMax = 24;
    static constexpr int MaxWorldRows = 14;
    /// The colours of the lobby's labels.
    static Color Blue() { return ZqUiKit::Hex("#7FA9DC"); }
    static Color Light() { return ZqUiKit::Hex("#B9D0FF"); }
    static Color Grey() { return ZqUiKit::Hex("#D3D3D3"); }

    ZqLobby(LobbyHost& host, ZqUi& ui);
    ~ZqLobby();

    void Update();

    // What the buttons, keys and tours do; each checks its page and the session first.
    void TourLogin(std::string account, std::string password);
    void DoLogin();
    void ChooseWorld(int listIndex);
    void Start();
    void SelectSlot(int slot);
    void MoveSlot(int step);
    void ClickEnter();
    void ClickDelete();
    /// From the menu to the credits and back.
    void ShowCredits();

    // Character creation: the race, class, and name and looks pages. Each checks its page first.
    void ClickCreate();
    void ChooseRace(int race);
    void RaceOk();
    void RaceCancel();
    void ChooseClass(int button);
    void AttributeOk();
    void AttributeCancel();
    void SetGender(int gender);
    void SetPart(int part, int value);
    void SetName(std::string name);
    void CreateOk();
    void CreateCancel();
    void TourNext();
    void TourBack();
    /// The protocol's race and sex code: 4 for the single-bodied race.
    uint8_t RaceSex() const { return Race == 2 ? 4 : uint8_t(Race * 2 + Gender); }
    std::string ClassCode() const { return std::string(ClassCodes[size_t(Race)][size_t(ClassIndex)]); }
    /// The looks in nibbles, hair and face at the top.
    uint32_t BaseShape() const;
    static constexpr std::string_view ClassCodes[3][4] = {
        {"BWB0", "BRB0", "BFB0", "BSB0"}, {"CWB0", "CRB0", "CFB0", "CSB0"}, {"AWB0", "ARB0", "ASB0", "ASB0"}};
    int Race = 0;
    int Gender = 0;
    int ClassIndex = 0;
    std::array<int, 6> Parts{};
    void Quit();

    /// Whether the lobby's scene is built; the loading screen stays up until it is. Without a 3D picture there is
    /// nothing to wait for.
    bool SceneReady() const;
    /// Fixes the camera at an eye (server position) looking at a target; no eye gives the camera back to the flight.
    void SetCameraOverride(std::optional<glm::vec3> eye, glm::vec3 target, float fovDeg);
    static glm::vec3 SlotPosition(int slot) { return LobbyTracks::SlotPos[std::clamp(slot, 0, 2)]; }
    NodeHandle SlotModel(int slot) const { return _scene.SlotModel(slot); }
    NodeHandle PreviewHolder() const { return _scene.PreviewHolder(); }
    /// The chosen character's purse as the select page shows it.
    std::string MoneyShown() const;
    int LobbyModels() const { return _scene.LobbyModels; }
    const LobbyScene& Scene() const { return _scene; }
    /// The creation preview's turn in degrees, and which way it turns: 0 still, 1 left, 2 right.
    float PreviewYaw() const { return _previewYaw; }
    int Rotating() const { return _rotate; }
    /// Starts turning the preview, as a press on a turn button does: it turns while the button is held, and by at
    /// least one step.
    void PressTurn(int direction);
    static constexpr float TurnSpeedDeg = 60;
    static constexpr float TurnStepDeg = 45;

    Page Current = Page::None;
    int Slot = 0;
    bool WorldRetrying() const { return _worldRetryAt >= 0; }
    int WorldRetries() const { return _worldRetries; }
    /// The open box's text, or empty.
    std::string BoxText() const;
    bool BoxOpen() const { return _box && _box->Open(); }
    /// The open box with its text and type, or none.
    ZqUiKit::MessageBox* Box() const { return BoxOpen() ? _box.get() : nullptr; }
    /// Presses the box's OK or Cancel, as a click would.
    void AnswerBox(bool ok);

    static std::string LoginFailText(int loginCode, int pushCloseCode, const std::string& sessionError);
    /// The select page's people and class of a character, such as "Rivo Ranger".
    static std::string KindText(uint8_t raceSex, std::string_view classCode);
    /// The credits file's text in the chat code page, up to its first zero byte, with its line breaks kept and its
    /// carriage returns and other control bytes dropped.
    static std::string CreditsText(ByteView file);
    std::string Credits() const;
    /// Whether the title logo's picture was found.
    bool HasLogo() const;
    /// The race page's picture of the chosen race, and how far it has faded in.
    const Element* RaceArt() const { return _raceArt.Get(); }
    float RaceArtAlpha() const;
    /// The chosen people's few words on the race page.
    std::string RaceDescription() const;
    /// How full each of the class page's twelve gauges is drawn, 0 to 1.
    float GaugeFill(int gauge) const;
    /// The game data file that says how strong each class is in each row of the class page, from 0 to 10.
    static constexpr std::string_view CreationFile = "creation.json";
    using StatTable = std::map<std::string, std::array<float, 12>, std::less<>>;
    /// The root of the lobby's panels.
    const Element& Root() const { return *_root; }
    /// The login page's choice of language; null without the controller's UI.
    ZqDropdown* LanguageDropDown() const { return _language.get(); }
    /// The note beside the password field.
    const ZqKeyboardHint& KeyboardHint() const { return *_keyboard; }
    /// The camera flights and the track that plays.
    const LobbyTracks& Tracks() const { return _tracks; }
    bool TrackDone() const { return _tracks.TrackDone(); }

private:
    static constexpr int Common = 1;
    static constexpr int Login = 3;
    // The sounds of the lobby's buttons: a plain press, a choice, a confirmation and a step back.
    static constexpr int PressSound = 273002;
    static constexpr int ChooseSound = 273015;
    static constexpr int ConfirmSound = 273016;
    static constexpr int BackSound = 273017;

    void Go(Page page);
    /// The 3D part of a lobby frame: scene, models, preview, its turn and the camera (LobbyStage.cpp).
    void SceneStep(const ZqSession& session, SessionState state, float dt);
    void UpdatePreview();
    void TurnPreview(float dt);
    void FadeRaceArt(float dt);
    void StateStep(ZqSession& session, SessionState state);
    void EndOfSession(ZqSession& session, SessionState state);
    void WorldRetryNext(ZqSession& session);
    void ShowWorlds(const ZqSession& session);
    void UpdateSelect(const ZqSession& session);
    void Keys();
    void ShowCreation(Page page);
    void CreateFinished(const ZqSession& session);
    std::string EnterCreationTrack() const;
    /// Read from the game data on first use, as fills of 0 to 1.
    const StatTable& ClassStats();
    void Message(std::string text, BoxType type, std::function<void()> ok = {}, std::function<void()> cancel = {});
    void CloseBox();

    // The panels, built once and placed again when the screen changes (LobbyPanels.cpp, LobbyCredits.cpp,
    // LobbyCreation.cpp).
    void Build();
    void BuildLogin();
    void BuildMenu();
    void BuildSelect();
    void BuildLogo();
    void BuildCredits();
    void BuildLanguage(Element& login);
    void BuildRace();
    void BuildAttribute();
    void BuildCreate();
    void BuildTurnPanel();
    void Layout();
    void LayoutCreation(float sw, float sh);
    /// A sprite of a skin pack, tinted white with `alpha` below 1.
    Element& Spr(Element& parent, int pack, int group, int frame, float x, float y, float w, float h, float alpha = 1);
    /// A skin button: normal, hover and pressed frames of one group (below 0 for none), a label of a game text id
    /// when it is at least 1, a sound on the press and an action on the click.
    Element& Btn(Element& parent, int group, int normal, int hover, int down, float x, float y, float w, float h,
                 int text, Color colour, std::function<void()> click, int sound, int pack = Login);
    /// A hidden rect under the root.
    Element& Panel(std::string name, float x, float y, float w, float h);
    /// Plays the sheet of the image, a frame of the login pack's group 5, cell by cell.
    void Anim(Element& image, int cols, int rows, int frames);
    /// The label of the game-style text `text` placed from the top left.
    Label& Text(Element& parent, std::string_view text, float x, float y, float w, float h, TextAnchor alignment,
                Color colour, float px = 12);
    /// A pair of arrows around a centred text.
    Label& Spinner(Element& parent, float x, float y, float textWidth, std::function<void(int)> step);

    LobbyHost& _host;
    ZqUi& _ui;
    LobbyTracks _tracks;
    double _lastNow = -1;
    bool _enterFlight = false;
    bool _createPending = false;
    ElementHandle _root, _logo, _login, _worlds, _menu, _credits, _selTop, _selBottom;
    ElementHandle _raceTop, _raceBottom, _raceArt, _raceAbout, _attribute, _create, _turnPanel;
    Label* _raceText = nullptr;
    std::array<Element*, 4> _classButtons{};
    Label* _className = nullptr;
    Label* _classText = nullptr;
    Label* _combat = nullptr;
    Label* _genderText = nullptr;
    std::array<Label*, 6> _partTexts{};
    std::array<CanvasImage*, 12> _gauges{};
    std::optional<StatTable> _classStats;
    InputField* _name = nullptr;
    float _raceArtT = 0;
    std::unique_ptr<ZqKeyboardHint> _keyboard;
    std::shared_ptr<ZqDropdown> _language;
    Label* _creditsText = nullptr;
    /// The panel behind the credits, its padding around the words.
    ElementHandle _creditsBack;
    static constexpr float CreditsPad = 16;
    InputField* _account = nullptr;
    InputField* _password = nullptr;
    Label* _nameText = nullptr;
    Label* _levelText = nullptr;
    Label* _moneyText = nullptr;
    Label* _goldText = nullptr;
    Label* _kindText = nullptr;
    Label* _mapText = nullptr;
    Closers _boxes;
    std::shared_ptr<ZqUiKit::MessageBox> _box;
    BoxType _boxType = BoxType::Notice;
    std::vector<std::pair<int, std::string>> _worldsShown;  ///< What the world list was built for.
    LobbyScene _scene;
    float _previewYaw = 0;
    int _rotate = 0;
    float _turnLeft = 0;  ///< Degrees of the pressed step still to turn.
    float _lastW = -1, _lastH = -1;
    bool _menuPassed = false;
    bool _errorShown = false;
    bool _enterWhenChecked = false;
    double _worldRetryAt = -1;
    int _worldRetries = 0;
    int _inUseAsked = -1;          ///< The login, by generation, whose account-in-use question was asked.
    Subscriptions _subscriptions;  // last, so that it disconnects first
};

}  // namespace zq
