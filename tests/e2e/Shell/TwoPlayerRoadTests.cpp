// Two players in one world, each in a real window on a display of its own, against one stand-in: Marta is the client
// of this process, which the road's steps play; Kai is the client program beside it, the second player that accepts
// invitations and trades, takes the items of his mail and buys at the broker what he is whispered to, by itself. A new
// step between the two goes at the end of the road of the first test. What each sees is read from its display as a
// player sees it.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "App/Core/FeatureOf.h"
#include "App/Features/AuctionFeature.h"
#include "App/Features/ExchangeWindowFeature.h"
#include "App/Features/MailFeature.h"
#include "App/Features/NpcFeature.h"
#include "App/Features/PlayWindows.h"
#include "App/Features/ShopWindowFeature.h"
#include "App/Features/TradeWindowFeature.h"
#include "App/Integrity/ZqIntegrity.h"
#include "App/Session/ZoneDispatch.h"
#include "Base/Format.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Input/InputSystem.h"
#include "Game/Character/Step3Model.h"
#include "Game/Navigation/ZqCoords.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/World/WorldModel.h"
#include "Platform/Files.h"
#include "PlayRoad.h"
#include "PlayableKit.h"
#include "Pointing.h"
#include "Support/Engine/BareDisplay.h"
#include "Support/Net/ChildProcess.h"
#include "Support/e2e/RealDesk.h"
#include "Support/server/LocalServer.h"
#include "UI/Hud/HudChat.h"
#include "UI/Hud/HudMenus.h"
#include "UI/Hud/HudNpcDialog.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqUi.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Kit/ZqUiWindow.h"
#include "UI/Windows/Auction/ZqAuctionWindows.h"
#include "UI/Windows/Exchange/ZqExchangeWindow.h"
#include "UI/Windows/Inventory/InventoryWindow.h"
#include "UI/Windows/Mail/ZqMailWindows.h"
#include "UI/Windows/Shop/ZqShopWindow.h"
#include "UI/Windows/Trade/ZqTradeWindow.h"
#include "UI/Windows/ZqWindows.h"
#include "View/Characters/CharacterView.h"
#include "View/World/ZqWorldView.h"
#include "server/Core/ServerFeatures.h"
#include "server/World/WorldPresence.h"
#include "server/Zone/LobbyFeature.h"

namespace zq {
namespace {

/// A base shape with an upper look and a hair style of its own; the other fields keep the first look.
constexpr uint32_t ShapeOf(uint32_t upper, uint32_t hair) {
    return upper | hair << 16;
}

/// The two characters, made in the lobby before the road, of one people whose town they share. Marta, a woman, wears
/// the yellow upper (look 2), where a woman of the default looks wears red. Kai, a man, wears the green upper (look 2)
/// with dark hair (style 2), where a man of the default looks wears blue; Marta's client has not loaded the body of a
/// man when he comes.
struct Made {
    std::string Account, Name;
    uint8_t RaceSex;
    uint32_t Shape;
};
const Made Marta{"marta", "Marta", 1, ShapeOf(2, 2)};
const Made Kai{"kaipair", "Kai", 0, ShapeOf(2, 2)};

enum class Hue { Yellow, Green };

/// Whether a pixel shows the hue, by its angle on the colour wheel and its strength, which hold by day and by night,
/// when the light turns everything bluer and darker.
bool Is(Hue hue, Color32 c) {
    const float r = c.R / 255.0f, g = c.G / 255.0f, b = c.B / 255.0f;
    const float top = std::max({r, g, b}), bottom = std::min({r, g, b}), span = top - bottom;
    if (top < 0.18f || span < 0.25f * top || span < 0.08f) return false;
    const float angle = top == r   ? 60 * std::fmod((g - b) / span + 6, 6.0f)
                        : top == g ? 60 * ((b - r) / span + 2)
                                   : 60 * ((r - g) / span + 4);
    return hue == Hue::Yellow ? angle >= 33 && angle <= 70 : angle >= 85 && angle <= 185;
}

/// Pixels of the hue within the box (x, y, width, height from the picture's bottom left), cut to the picture.
int Count(const Image& picture, Hue hue, Vec4 box) {
    const int x0 = std::max(0, int(box.x)), y0 = std::max(0, int(box.y));
    const int x1 = std::min(picture.Width, int(box.x + box.z)), y1 = std::min(picture.Height, int(box.y + box.w));
    int count = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x)
            count += Is(hue, picture.At(x, y)) ? 1 : 0;
    }
    return count;
}

/// The part of a 1280x720 screen where the world shows between the gauges, the map and the bottom bar, from its
/// bottom left.
constexpr Vec4 WorldPart{240, 120, 800, 580};

/// The entries of a player's menu that the road chooses.
constexpr int TradeEntry = 1, PartyEntry = 2;

/// What Marta gives Kai in the trade: charms of her starting stack, and money typed into the trade's field.
constexpr uint32_t CharmsGiven = 2, RizaziGiven = 150;

/// What Marta buys at the merchant's with the rest of her purse, what of it she mails to Kai, what she lists at the
/// broker and for how much; the broker shelves the draughts among the potions.
constexpr uint8_t DraughtsBought = 5, DraughtsMailed = 2, DraughtsListed = DraughtsBought - DraughtsMailed;
constexpr uint32_t ListedFor = 1000;
constexpr int PotionsDivision = 7;
/// Seconds after a click on Kai that did not open his menu before it is given again.
constexpr double ClickAgainAfter = 3;
/// Pixels from the middle of Marta's screen within which a player stands in front of her camera, and the degrees that
/// her camera may turn between two frames and still be at rest.
constexpr float FacingWithin = 120, StillWithin = 0.05f;

/// A character's purse and its pieces of the homeward charm, as a client or the stand-in holds them.
struct Holding {
    uint32_t Rizazi = 0, Charms = 0;
    bool operator==(const Holding&) const = default;
};

/// The part of the looks that holds the weapon in the hand.
constexpr uint8_t HeldWeaponPart = 6;

/// Enough pixels of a hue to say that a body wears it: within a figure's own box, where a body in another colour shows
/// none, even a dim one seen at night; over the whole world part of a screen, where the townsfolk move a little.
constexpr int WornInItsBox = 25, WornOnTheScreen = 80;

void Keep(const Image& picture, const std::string& name) {
    if (const char* folder = std::getenv("ZQ_SHOT_DIR"); folder && !picture.IsEmpty()) {
        const std::vector<uint8_t> png = picture.EncodePng();
        Files::Write(Path(folder) / name, ByteView(png));
    }
}

/// Where a point of the client's picture (pixels from its bottom left) lies on its display, from the top left.
Vec2i OnDesk(Vec2 pixel) {
    const Window& window = Engine::Current().GetWindow();
    const Vec2i at = window.Position().value_or(Vec2i(0));
    return {at.x + int(pixel.x), at.y + window.Size().y - int(pixel.y)};
}

Vec2i OnDesk(const Element& element) {
    return OnDesk(element.ScreenRect().Center());
}

/// Kai's client: the second player's program, drawing in a window of the other display, logged in by itself.
class SecondClient {
public:
    SecondClient(LocalServer& server, const std::string& display) {
        _game.WriteList(
            ZqIntegrity::BuildManifest(SampleGameFolder() / "ZqData", SampleGameFolder() / "Assets" / "out"));
        ChooseThePlainestLook(_home);
        const ScopedVariable driver("SDL_VIDEODRIVER", "x11");
        const ScopedVariable name("DISPLAY", display);
        _program = std::make_unique<ChildProcess>(
            std::vector<std::string>{(SampleGameFolder() / "zqpeer").string(), "--size", "1280x720", "--home",
                                     _home.Root().string(), "--data", _game.Root().string(), "-zqHost", "127.0.0.1",
                                     "-zqPort", std::to_string(server.LoginPort()), "-zqAccount", Kai.Account,
                                     "-zqPassword", "pw", "-zqChar", Kai.Name},
            (_home / "client.out").string());
    }

    std::string Log() const { return Files::ReadText(_home / "client.out"); }
    bool Ended() const { return _program->Ended(); }

private:
    GameFolder _game;
    TempDir _home;
    std::unique_ptr<ChildProcess> _program;
};

/// The road of two players. Each step group adds its steps to the road; a new step of the two goes after the others.
class TwoPlayerRoad : public testing::Test {
protected:
    void SetUp() override {
        if (!_mine.Up() || !_theirs.Up()) GTEST_SKIP() << "no Xvfb to give the clients their displays";
        ASSERT_TRUE(_desk.Open() && _theirDesk.Open()) << "a display has no XTest";
        for (const Made* made : {&Marta, &Kai}) {
            HeadlessClient maker(server);
            maker.EnterWorld(made->Account, "pw", made->Name, made->RaceSex, made->Shape);
        }
    }

    /// Kai's avatar on the stand-in; null while he is not in the world.
    uint32_t KaiOnServer() {
        return server.With([](ServerContext&, ServerFeatures& features) {
            const ZoneClient* client = features.Clients.ByName(Kai.Name);
            return client && client->InWorld() ? client->AvatarSerial : 0u;
        });
    }

    /// Kai as Marta's client has him; null while he is not in her world.
    EntityRef KaiSeen(ZqGameApp& app) {
        const uint32_t serial = KaiOnServer();
        return serial ? app.Login()->Model.TryGet(ObjKind::Player, serial) : nullptr;
    }

    /// The box of Kai's body on Marta's screen, from its bottom left: from his feet to the top of his head, as wide as
    /// a third of that; none while he is behind her camera.
    std::optional<Vec4> KaiBox(ZqGameApp& app) {
        const EntityRef kai = KaiSeen(app);
        ZqWorldView* world = app.World();
        CharacterView* view = kai ? world->Views.ViewOf(kai.get()) : nullptr;
        Vec3 head, feet;
        if (!view || !world->Picker.HeadScreen(view, head, 0) || !world->Picker.HeadScreen(view, feet, -view->Height))
            return std::nullopt;
        const float tall = head.y - feet.y;
        return Vec4(head.x - tall / 6, feet.y, tall / 3, tall);
    }

    /// Where Marta's camera looks as she comes in, along the ground: where every client's camera looks on coming in.
    void NoteTheCamera(PlayRoad& road) {
        road.Then("Marta's camera as she came in", [this](ZqGameApp& app) {
            ZqWorldView* world = app.World();
            if (!world || !world->MainCamera()) return false;
            const Vec3 forward = ZqCoords::DirToServer(world->MainCamera()->GetNode().Forward());
            _forward = glm::normalize(Vec3(forward.x, 0, forward.z));
            return true;
        });
    }

    /// Where Kai stands in Marta's world; none while he is not in it.
    std::optional<Vec3> KaiAt(ZqGameApp& app) {
        const EntityRef kai = KaiSeen(app);
        return kai ? std::optional(kai->Pos) : std::nullopt;
    }

    /// Marta walks to the spot that `spot` gives from where Kai stands, and turns her camera to him once she is there.
    void WalkAndFaceKai(PlayRoad& road, const std::string& walk, const std::string& there,
                        std::function<Vec3(ZqGameApp&, Vec3 kai)> spot) {
        road.Then(walk,
                  [this, spot](ZqGameApp& app) {
                      const std::optional<Vec3> kai = KaiAt(app);
                      if (!kai) return false;
                      _ahead = spot(app, *kai);
                      app.Local()->MoveTo(_ahead);
                      return true;
                  })
            .Then(there, [this](ZqGameApp& app) {
                return !app.Local()->Moving() && ZqCoords::DistXZ(app.Local()->Pos, _ahead) < 6;
            });
        TurnTo(road, "Kai", [this](ZqGameApp& app) { return KaiAt(app); });
    }

    /// Marta walks to a spot ahead of Kai on his camera's line, a little aside, where he sees her in front of him,
    /// and turns her camera to him.
    void AheadOfKai(PlayRoad& road) {
        WalkAndFaceKai(road, "Marta walks ahead of Kai", "there", [this](ZqGameApp&, Vec3 kai) {
            _spawn = kai;
            return _spawn + _forward * 30.0f + Vec3(_forward.z, 0, -_forward.x) * 8.0f;
        });
    }

    /// Marta's camera turned with the Left key until `seen` stands in the middle of her screen, and stays there once
    /// the camera has come to rest. The key is held only until the camera starts to turn: a frame of a loaded machine
    /// turns it by up to a sixth of a circle, and the key's release reaches the client a frame or two after it is
    /// given, so a turn held until he showed in the middle would carry him on past the screen's edge. Each short turn
    /// is judged where the camera stops, and another follows until one stops on him.
    void TurnTo(PlayRoad& road, const std::string& what, std::function<std::optional<Vec3>(ZqGameApp&)> seen) {
        road.Then("her camera turned to " + what + " with the Left key", [this, seen](ZqGameApp& app) {
            const std::optional<Vec3> at = seen(app);
            ZqWorldView* world = app.World();
            if (!at) return false;
            const Vec3 forward = world->MainCamera()->GetNode().Forward();
            const bool still = glm::length(forward - _looked) < glm::radians(StillWithin);
            _looked = forward;
            if (_turning) {
                if (still) return false;
                _turning = false;
                _desk.Let("Left");
                _desk.Send();
                return false;
            }
            if (!still) return false;
            const Vec3 screen = world->MainCamera()->WorldToScreen(ZqCoords::ToVantor(*at) + Vec3(0, 1, 0));
            const float middle = float(Engine::Current().GetWindow().Size().x) / 2;
            if (screen.z > 0 && std::abs(screen.x - middle) < FacingWithin) return true;
            _turning = true;
            _desk.Hold("Left");
            _desk.Send();
            return false;
        });
    }

    /// Marta walks up to Kai from where she stands, to a few steps from him, and turns her camera to him.
    void BackToKai(PlayRoad& road) {
        WalkAndFaceKai(road, "Marta walks back to Kai", "near him", [](ZqGameApp& app, Vec3 kai) {
            const Vec3 from = app.Local()->Pos - kai;
            return kai + glm::normalize(Vec3(from.x, 0, from.z)) * 30.0f;
        });
    }

    /// Marta's display shows Kai's body in his green within his box.
    void MartaSeesKai(PlayRoad& road, const std::string& shot) {
        road.Then("Kai in Marta's world",
                  [this](ZqGameApp& app) {
                      if (!KaiSeen(app)) return false;
                      return true;
                  })
            .Then("Marta's screen shows Kai's body in his green upper",
                  [this, shot](ZqGameApp& app) {
                      if (++_frames % 10 != 0) return false;
                      const std::optional<Vec4> box = KaiBox(app);
                      if (!box) return false;
                      // Her camera came to rest on him: were he elsewhere now, no picture of it would show him.
                      const float aside = box->x + box->z / 2 - float(Engine::Current().GetWindow().Size().x) / 2;
                      if (std::abs(aside) > 2 * FacingWithin) {
                          ADD_FAILURE() << "Kai stands " << aside << " pixels aside of the middle of Marta's screen";
                          return true;
                      }
                      const Image picture = _desk.Picture();
                      _shown = Count(picture, Hue::Green, *box);
                      if (_shown < WornInItsBox) return false;
                      Keep(picture, shot);
                      return true;
                  })
            .Then("Kai wears his pieces anew on the stand-in, which gives his looks a new version",
                  [this](ZqGameApp& app) {
                      const EntityRef kai = KaiSeen(app);
                      _redressed = app.World()->Views.Redressed;
                      _asked = app.Zone.ShapeRequests;
                      _since = app.App.Clock.Real;
                      server.With([](ServerContext&, ServerFeatures& features) {
                          features.Looks.PartChanged(*features.Clients.ByName(Kai.Name), HeldWeaponPart);
                      });
                      return true;
                  })
            .Then("Marta's client keeps his body through three mentions of him, and asks for his looks no more",
                  [this](ZqGameApp& app) {
                      const bool waited = app.App.Clock.Real - _since > 3.5 * WorldPresence::MentionEveryMs / 1000.0;
                      const int built = app.World()->Views.Redressed - _redressed;
                      if (built != 0 || app.Zone.ShapeRequests != _asked) {
                          ADD_FAILURE() << "his body was built again " << built << " times, or his looks asked for "
                                        << app.Zone.ShapeRequests - _asked << " times";
                          return true;
                      }
                      return waited;
                  });
    }

    /// Kai's display shows Marta in her yellow ahead of him, and no longer once she has walked away behind him.
    void KaiSeesMarta(PlayRoad& road, const std::string& shot) {
        road.Then("Kai's screen shows Marta's body in her yellow upper",
                  [this, shot](ZqGameApp&) {
                      if (++_frames % 10 != 0) return false;
                      const Image picture = _theirDesk.Picture();
                      _shown = Count(picture, Hue::Yellow, WorldPart);
                      if (_shown < WornOnTheScreen) return false;
                      Keep(picture, shot);
                      _before = _shown;
                      return true;
                  })
            .Then("Marta walks away behind Kai",
                  [this](ZqGameApp& app) {
                      app.Local()->MoveTo(_spawn + (_spawn - _ahead) * 3.0f);
                      return true;
                  })
            .Then("Kai's screen shows that yellow no more", [this](ZqGameApp& app) {
                if (app.Local()->Moving() || ++_frames % 10 != 0) return false;
                _shown = Count(_theirDesk.Picture(), Hue::Yellow, WorldPart);
                return _before - _shown >= WornOnTheScreen;
            });
    }

    /// A click at a point of Marta's display, handed to her client at once.
    void ClickOn(Vec2i at) {
        _desk.MoveTo(at);
        _desk.Click();
        _desk.Send();
    }

    /// A tap of `key` with the pointer over the middle of Marta's world, where no window stands to take it.
    void TapOverTheWorld(const std::string& key) {
        _desk.MoveTo(OnDesk(Vec2(640, 400)));
        _desk.Tap(key);
        _desk.Send();
    }

    /// The bag opened by its key, unless it stands open.
    void OpenTheBag(ZqGameApp& app) {
        if (FeatureOf<PlayWindows>(*app.OfLogin()).Windows()->InventoryVisible()) return;
        _desk.Tap("i");
        _desk.Send();
    }

    /// The slot of Marta's draughts in her open bag; none while the bag is closed or holds none.
    const Element* DraughtsInTheBag(ZqGameApp& app) {
        const HeldItem draughts = InBag(app, _draught);
        InventoryWindow* bag = FeatureOf<PlayWindows>(*app.OfLogin()).Inventory();
        if (!FeatureOf<PlayWindows>(*app.OfLogin()).Windows()->InventoryVisible() || !draughts || !bag) return nullptr;
        return bag->BagSlotRect(draughts->Slot);
    }

    /// Marta opens the menu of a player on Kai by Ctrl and a click on him, and chooses its entry `entry` (whisper,
    /// trade, party, guild, buddy, follow) with a click.
    void ChooseOnKai(PlayRoad& road, int entry, const std::string& what) {
        const auto row = [entry](ZqGameApp& app) -> Element* {
            Element* menu = app.Hud ? app.Hud->Menus->MenuRoot() : nullptr;
            return menu ? menu->FindDeep("entry" + std::to_string(entry)) : nullptr;
        };
        // A click that a slow frame let land beside him, as he turned or stepped, is given again, as a player would.
        road.Then("Ctrl and a click on Kai open his menu, for " + what,
                  [this, row](ZqGameApp& app) {
                      if (row(app)) return true;
                      if (app.App.Clock.Real - _clicked < ClickAgainAfter) return false;
                      const EntityRef kai = KaiSeen(app);
                      const std::optional<Vec2> at = kai ? OnScreen(app, kai) : std::nullopt;
                      if (!at) return false;
                      _desk.MoveTo(OnDesk(*at));
                      _desk.Hold("Control_L");
                      _desk.Click();
                      _desk.Let("Control_L");
                      _desk.Send();
                      _clicked = app.App.Clock.Real;
                      return false;
                  })
            .Then("the menu's " + what + " clicked", [this, row](ZqGameApp& app) {
                Element* found = row(app);
                if (!found) return false;
                ClickOn(OnDesk(*found));
                return true;
            });
    }

    /// Marta asks Kai into a party through his menu, and he says yes.
    void Party(PlayRoad& road) {
        ChooseOnKai(road, PartyEntry, "party invitation");
        road.Then("both in one party", [](ZqGameApp& app) {
            const Step3Group& group = app.Login()->Step3.Group;
            return std::ranges::any_of(group.Party, [](const PartyMate& mate) { return mate.Name == Kai.Name; });
        });
    }

    /// What the stand-in holds of a character in the world.
    Holding OnServer(const std::string& name) {
        return server.With([&name](ServerContext&, ServerFeatures& features) {
            const ZoneClient* client = features.Clients.ByName(name);
            Holding holding;
            if (!client || !client->Character) return holding;
            holding.Rizazi = client->Character->Rizazi;
            for (const StoredItem& item : client->Character->Items)
                if (item.Storage == uint8_t(StorageCode::Bag) && item.Table == StarterKit::ReturnTable &&
                    item.Index == StarterKit::ReturnIndex)
                    holding.Charms += item.Dur;
            return holding;
        });
    }

    /// What Marta's client holds.
    static Holding OnClient(ZqGameApp& app) {
        const Step3Model& character = app.Login()->Step3;
        Holding holding{.Rizazi = character.Rizazi};
        character.Items.ForEach([&holding](const HeldItem& item) {
            if (item->Storage == StorageCode::Bag && item->Def() && item->Def()->Stackable())
                holding.Charms += item->Amount();
        });
        return holding;
    }

    /// Marta types a line into the chat line: Enter over the world opens it, the slash and the rest of the line that
    /// `line` gives as the step comes are typed, and Enter sends it.
    void Say(PlayRoad& road, const std::string& what, std::function<std::string()> line) {
        road.Then("Enter over the world opens the chat line for " + what,
                  [this](ZqGameApp& app) {
                      app.Hud->Menus->CloseCharMenu();
                      _lines = app.Login()->Combat.ChatLines;
                      TapOverTheWorld("Return");
                      return true;
                  })
            .Then("the chat line takes the keys; " + what + " typed and sent", [this, line](ZqGameApp& app) {
                if (!app.Hud->Chat->Input || !app.Hud->Chat->Input->IsFocused()) return false;
                app.Hud->Chat->Input->SetText("", false);
                // The hands type letters, digits and spaces; the slash is a key of its own.
                _desk.Tap("slash");
                _desk.Type(line().substr(1));
                _desk.Tap("Return");
                _desk.Send();
                return true;
            });
    }

    /// Marta whispers to Kai in the chat line, by "/Kai" and the text; Kai's client, which answers a "ping" with a
    /// "pong" to whoever whispered it, shows that it heard her with its answer to her.
    void Whisper(PlayRoad& road) {
        Say(road, "\"/Kai ping road\"", [] { return "/" + Kai.Name + " ping road"; });
        road.Then("Kai's client heard the whisper and whispers its answer back", [this](ZqGameApp& app) {
            if (_kai->Log().find("answered Marta with 'pong road'") == std::string::npos) return false;
            const CombatModel& combat = app.Login()->Combat;
            const int fresh = std::min<int>(combat.ChatLines - _lines, int(combat.Chat.size()));
            return std::any_of(combat.Chat.end() - std::max(fresh, 0), combat.Chat.end(), [](const ChatLine& line) {
                return line.Sender == Kai.Name && line.Text == "pong road";
            });
        });
    }

    /// Marta asks Kai for a trade through his menu; he says yes. In the bag beside the trade she picks up her charms
    /// and drops them on a slot of her offer, leaves one of them in the quantity box, types a bet into the money field,
    /// locks and confirms; Kai locks and confirms by himself. Both purses and bags move, on both clients and on the
    /// stand-in.
    void Trade(PlayRoad& road) {
        const auto window = [](ZqGameApp& app) { return FeatureOf<TradeWindowFeature>(*app.OfLogin()).Window(); };
        const auto trade = [](ZqGameApp& app) -> Step4Trade& { return app.Login()->Step4.Trade; };
        // What the two hold once the trade has given what it carries.
        const auto martaAfter = [this] {
            return Holding{_martaBefore.Rizazi - RizaziGiven, _martaBefore.Charms - CharmsGiven};
        };
        const auto kaiAfter = [this] {
            return Holding{_kaiBefore.Rizazi + RizaziGiven, _kaiBefore.Charms + CharmsGiven};
        };
        road.Then("what the two hold before", [this](ZqGameApp& app) {
            _martaBefore = OnServer(Marta.Name);
            _kaiBefore = OnServer(Kai.Name);
            return OnClient(app) == _martaBefore && _martaBefore.Charms > CharmsGiven &&
                   _martaBefore.Rizazi >= RizaziGiven;
        });
        ChooseOnKai(road, TradeEntry, "trade request");
        road.Then("Kai says yes: the trade opens with the bag beside it; the charms pressed in the bag",
                  [this, window](ZqGameApp& app) {
                      ZqTradeWindow* shown = window(app);
                      ZqWindows* windows = FeatureOf<PlayWindows>(*app.OfLogin()).Windows();
                      if (!shown || !shown->TradeVisible() || !windows->InventoryVisible()) return false;
                      const HeldItem charms = app.Login()->Step3.Items.FindIf([](const InvItem& item) {
                          return item.Storage == StorageCode::Bag && item.Def() && item.Def()->Stackable();
                      });
                      const Element* slot =
                          charms ? FeatureOf<PlayWindows>(*app.OfLogin()).Inventory()->BagSlotRect(charms->Slot)
                                 : nullptr;
                      if (!slot) return false;
                      _desk.MoveTo(OnDesk(*slot));
                      _desk.Press(1);
                      _desk.Send();
                      return true;
                  })
            .Then("held on the cursor; carried to a slot of her offer",
                  [this, window](ZqGameApp& app) {
                      if (!FeatureOf<PlayWindows>(*app.OfLogin()).Windows()->Holding()) return false;
                      _desk.MoveTo(OnDesk(*window(app)->MySlot(3)));
                      _desk.Send();
                      return true;
                  })
            .Then("over the slot; let go there",
                  [this, window](ZqGameApp& app) {
                      const Vec2 mouse = CanvasSystem::Current().Input()->Mouse().Position;
                      if (glm::distance(mouse, window(app)->MySlot(3)->ScreenRect().Center()) > 2) return false;
                      _desk.Release(1);
                      _desk.Send();
                      return true;
                  })
            .Then("the quantity box asks how many; one less, and OK",
                  [this, window](ZqGameApp& app) {
                      const auto& box = window(app)->TradeQuantity();
                      if (!box || !box->Open()) return false;
                      EXPECT_EQ(box->Value, int64_t(_martaBefore.Charms)) << "the box offers the whole stack";
                      ClickOn(OnDesk(box->Root.Get()->Child(4)));
                      return true;
                  })
            .Then("one less in the box; OK",
                  [this, window](ZqGameApp& app) {
                      const auto& box = window(app)->TradeQuantity();
                      if (!box || !box->Open() || box->Value != int64_t(CharmsGiven)) return false;
                      ClickOn(OnDesk(box->Root.Get()->Child(5)));
                      return true;
                  })
            .Then("the charms in her offer; the money field clicked and the bet typed",
                  [this, window, trade](ZqGameApp& app) {
                      if (!trade(app).Mine[0]) return false;
                      ClickOn(OnDesk(window(app)->RizaziBet().GetElement()));
                      _desk.Type(std::to_string(RizaziGiven));
                      _desk.Send();
                      return true;
                  })
            .Then("the bet in the field; the lock button clicked",
                  [this, window](ZqGameApp& app) {
                      if (window(app)->RizaziBet().Text() != std::to_string(RizaziGiven)) return false;
                      ClickOn(OnDesk(*window(app)->LockButton()));
                      return true;
                  })
            .Then("both locked, with her bet; Confirm clicked",
                  [this, window, trade](ZqGameApp& app) {
                      if (!trade(app).LockConfirmed || !trade(app).PartnerLocked) return false;
                      EXPECT_EQ(trade(app).BetRizazi, RizaziGiven);
                      Keep(_desk.Picture(), "two-trade-locked-marta.png");
                      ClickOn(OnDesk(*window(app)->ConfirmButton()));
                      return true;
                  })
            .Then("Kai confirms; the trade is over and what it gave has moved on the stand-in",
                  [this, window, trade, martaAfter, kaiAfter](ZqGameApp& app) {
                      return !trade(app).Trading && !window(app)->TradeVisible() &&
                             OnServer(Marta.Name) == martaAfter() && OnServer(Kai.Name) == kaiAfter();
                  })
            .Then("and on both clients", [this, martaAfter, kaiAfter](ZqGameApp& app) {
                const std::string told =
                    Format("trade over: {0} rizazi, {1} pieces in the bag", kaiAfter().Rizazi, kaiAfter().Charms);
                return OnClient(app) == martaAfter() && _kai->Log().find(told) != std::string::npos;
            });
    }

    /// The pieces of the draught in a character's bag and all the pieces there, on the stand-in.
    std::pair<uint32_t, uint32_t> DraughtsOnServer(const std::string& name) {
        return server.With([this, &name](ServerContext&, ServerFeatures& features) {
            const ZoneClient* client = features.Clients.ByName(name);
            std::pair<uint32_t, uint32_t> pieces{0, 0};
            for (const StoredItem& item :
                 client && client->Character ? client->Character->Items : std::vector<StoredItem>{}) {
                if (item.Storage != uint8_t(StorageCode::Bag)) continue;
                const uint32_t amount = std::max<uint32_t>(item.Dur, 1);
                pieces.second += amount;
                if (item.Table == _draught.Table && item.Index == _draught.Index) pieces.first += amount;
            }
            return pieces;
        });
    }

    /// A character's purse on the stand-in, as "rizazi N gold M".
    std::string PurseOnServer(const std::string& name) {
        return server.With([&name](ServerContext&, ServerFeatures& features) {
            const ZoneClient* client = features.Clients.ByName(name);
            return client && client->Character
                       ? Format("rizazi {0} gold {1}", client->Character->Rizazi, client->Character->Gold)
                       : std::string("gone");
        });
    }

    /// What Kai's client logs of its purse and bag after `what`, from what the stand-in holds of him.
    std::string KaiHolds(const std::string& what) {
        const uint32_t pieces = DraughtsOnServer(Kai.Name).second;
        return server.With([&what, pieces](ServerContext&, ServerFeatures& features) {
            const ZoneClient* client = features.Clients.ByName(Kai.Name);
            return client && client->Character ? Format("{0}: {1} rizazi, {2} gold, {3} pieces in the bag", what,
                                                        client->Character->Rizazi, client->Character->Gold, pieces)
                                               : std::string("gone");
        });
    }

    /// Marta walks up to the NPC that `find` chooses and clicks his dialog's button of `action`.
    void AtNpc(PlayRoad& road, const std::string& who, NpcAction action, std::function<EntityRef(ZqGameApp&)> find) {
        road.Then("Marta walks up to " + who,
                  [this, find](ZqGameApp& app) {
                      _npc = find(app);
                      return _npc && app.App.Commands.Run(Command::ClickNpc, int(_npc->Serial));
                  })
            .Then("his dialog opens; its button clicked", [this, action](ZqGameApp& app) {
                HudNpcDialog* dialog = app.Hud->NpcDialog.get();
                if (FeatureOf<NpcFeature>(*app.OfLogin()).Talking != _npc || !dialog || !dialog->DialogOpen())
                    return false;
                const auto button =
                    std::ranges::find(dialog->DialogButtons, MenuCode(*ZqTables::Store(_npc->StoreIndex), action));
                if (button == dialog->DialogButtons.end()) return false;
                ClickOn(OnDesk(dialog->Window->Rect("menu_button", int(button - dialog->DialogButtons.begin()))));
                return true;
            });
    }

    /// A click with Shift held on the element that `find` gives, once the client sees Shift down; Shift is let go once
    /// `done` holds. The key and the click go in turns, since the client reads the keys' state as the click comes.
    void ShiftClick(PlayRoad& road, const std::string& what, std::function<const Element*(ZqGameApp&)> find,
                    std::function<bool(ZqGameApp&)> done) {
        road.Then("Shift held for " + what,
                  [this](ZqGameApp&) {
                      _desk.Hold("Shift_L");
                      _desk.Send();
                      return true;
                  })
            .Then("Shift down; " + what + " clicked",
                  [this, find](ZqGameApp& app) {
                      const Element* target = find(app);
                      if (!CanvasSystem::Current().Input()->Shift() || !target) return false;
                      ClickOn(OnDesk(*target));
                      return true;
                  })
            .Then(what + " taken; Shift let go", [this, done](ZqGameApp& app) {
                if (!done(app)) return false;
                _desk.Let("Shift_L");
                _desk.Send();
                return true;
            });
    }

    /// Clicks the OK of the newest message box once it is open, and goes on once that box has closed: the next one
    /// may already stand in its place.
    void CloseTheBox(PlayRoad& road, const std::string& what) {
        road.Then(what + ": OK clicked",
                  [this](ZqGameApp&) {
                      _box = ZqUiKit::LastMessage;
                      if (!_box || !_box->Open() || !BoxOk()) return false;
                      ClickOn(OnDesk(*BoxOk()));
                      return true;
                  })
            .Then(what + ": closed", [this](ZqGameApp&) { return !_box->Open(); });
    }

    /// Marta buys draughts at the merchant's with her purse, by Shift and a click on them, the amount typed into the
    /// quantity box, and the shop's OK.
    void BuyDraughts(PlayRoad& road) {
        const auto shop = [](ZqGameApp& app) { return FeatureOf<ShopWindowFeature>(*app.OfLogin()).Window(); };
        AtNpc(road, "the merchant of draughts", NpcAction::Shop, [this](ZqGameApp& app) {
            _draughts = Purchase{.Item = _draught};
            return _draughts.Find(app) ? _draughts.Npc : nullptr;
        });
        ShiftClick(
            road, "the draughts in the shop",
            [this, shop](ZqGameApp& app) -> const Element* {
                ZqShopWindow* window = shop(app);
                if (!window || !window->ShopVisible() || window->ShopStore() != _draughts.Npc->StoreIndex)
                    return nullptr;
                const auto& goods = window->Goods();
                const auto good = std::ranges::find(goods, uint32_t(_draughts.Number), &ZqShopWindow::Good::Serial);
                const int k = int(good - goods.begin());
                return good == goods.end() || k >= ZqShopWindow::Slots ? nullptr : window->SlotRect(k);
            },
            [](ZqGameApp&) { return ZqUiKit::LastQuantity && ZqUiKit::LastQuantity->Open(); });
        HowMany(road, [](ZqGameApp&) { return ZqUiKit::LastQuantity; }, DraughtsBought);
        road.Then("the draughts in the cart; the shop's OK clicked",
                  [this, shop](ZqGameApp& app) {
                      if (ZqUiKit::LastQuantity && ZqUiKit::LastQuantity->Open()) return false;
                      ClickOn(OnDesk(shop(app)->Frame().Rect("ok_button")));
                      return true;
                  })
            .Then("the draughts in her bag, as on the stand-in", [this](ZqGameApp& app) {
                return AmountInBag(app, _draught) == DraughtsBought &&
                       DraughtsOnServer(Marta.Name).first == DraughtsBought &&
                       ClientPurse(app) == PurseOnServer(Marta.Name);
            });
    }

    /// Marta buys the gold of the postage at the exchange of the Armorsmith, by a click on its slider, Exchange and OK.
    void BuyGold(PlayRoad& road) {
        const auto window = [](ZqGameApp& app) { return FeatureOf<ExchangeWindowFeature>(*app.OfLogin()).Window(); };
        AtNpc(road, "the Armorsmith for gold", NpcAction::Exchange,
              [](ZqGameApp& app) { return NearestNpcWith(app, NpcAction::Exchange); });
        road.Then("the exchange opens; a click on its slider",
                  [this, window](ZqGameApp& app) {
                      ZqExchangeWindow* shown = window(app);
                      if (!shown || !shown->Open() || shown->SliderMax() <= 0) return false;
                      EXPECT_EQ(app.Login()->Step3.Gold, 0u) << "a new character has no gold";
                      const Rect bar = shown->Slider()->ScreenRect();
                      ClickOn(OnDesk(Vec2(bar.X + bar.Width * 0.85f, bar.Y + bar.Height / 2)));
                      return true;
                  })
            .Then("enough gold for the postage planned; Exchange clicked",
                  [this, window](ZqGameApp& app) {
                      if (window(app)->Planned().first < int64_t(ZqMail::PostFee)) return false;
                      ClickOn(OnDesk(*window(app)->ExchangeButton()));
                      return true;
                  })
            .Then("asked to confirm; OK clicked",
                  [this, window](ZqGameApp& app) {
                      if (!window(app)->ConfirmOpen() || !BoxOk()) return false;
                      ClickOn(OnDesk(*BoxOk()));
                      return true;
                  })
            .Then("the gold in her purse, as on the stand-in", [this](ZqGameApp& app) {
                return app.Login()->Step3.Gold >= ZqMail::PostFee && ClientPurse(app) == PurseOnServer(Marta.Name);
            });
    }

    /// The quantity box that `boxOf` finds asks how many: its offer rubbed out, `amount` typed, and its OK clicked.
    void HowMany(PlayRoad& road, std::function<std::shared_ptr<ZqUiKit::NumInput>(ZqGameApp&)> boxOf, int amount) {
        road.Then("the quantity box asks how many; its offer rubbed out and the amount typed",
                  [this, boxOf, amount](ZqGameApp& app) {
                      const std::shared_ptr<ZqUiKit::NumInput> box = boxOf(app);
                      if (!box || !box->Open()) return false;
                      for (int i = 0; i < 6; ++i)
                          _desk.Tap("BackSpace");
                      _desk.Type(std::to_string(amount));
                      _desk.Send();
                      return true;
                  })
            .Then("the amount in the box; its OK clicked", [this, boxOf, amount](ZqGameApp& app) {
                const std::shared_ptr<ZqUiKit::NumInput> box = boxOf(app);
                if (!box || !box->Open() || box->Value != amount) return false;
                ClickOn(OnDesk(box->Root.Get()->Child(5)));
                return true;
            });
    }

    /// Marta writes Kai a letter by the mailbox's key, Write, the fields typed and some of her draughts put on its
    /// slot, and sends it with the postage; Kai's client opens it by itself and takes the draughts. The draughts and
    /// the postage move on the stand-in and on both clients, and the letter on the stand-in is read and empty.
    void Mail(PlayRoad& road) {
        BuyDraughts(road);
        BuyGold(road);
        const auto mail = [](ZqGameApp& app) { return FeatureOf<MailFeature>(*app.OfLogin()).MailWindows(); };
        const auto typeInto = [this, mail](const char* id, std::string text) {
            return [this, mail, id, text](ZqGameApp& app) {
                if (!mail(app) || !mail(app)->WriteOpen()) return false;
                ClickOn(OnDesk(mail(app)->WriteField(id)->GetElement()));
                _desk.Type(text);
                _desk.Send();
                return true;
            };
        };
        const auto holds = [mail](const char* id, std::string text) {
            return [mail, id, text](ZqGameApp& app) { return mail(app)->WriteField(id)->Text() == text; };
        };
        road.Then("the mailbox by its key",
                  [this](ZqGameApp&) {
                      TapOverTheWorld("k");
                      return true;
                  })
            .Then("its Write clicked",
                  [this, mail](ZqGameApp& app) {
                      if (!mail(app) || !mail(app)->ListOpen()) return false;
                      ClickOn(OnDesk(*mail(app)->ListButton("write_button")));
                      return true;
                  })
            .Then("the receiver typed", typeInto("receiver", Kai.Name))
            .Then("typed the receiver", holds("receiver", Kai.Name))
            .Then("the title typed", typeInto("mail_title", "Draughts"))
            .Then("typed the title", holds("mail_title", "Draughts"))
            .Then("the text typed", typeInto("content", "For the road"))
            .Then("typed the text; the bag open",
                  [this, holds](ZqGameApp& app) {
                      if (!holds("content", "For the road")(app)) return false;
                      OpenTheBag(app);
                      return true;
                  })
            .Then("the draughts clicked in the bag",
                  [this](ZqGameApp& app) {
                      const Element* slot = DraughtsInTheBag(app);
                      if (!slot) return false;
                      ClickOn(OnDesk(*slot));
                      return true;
                  })
            .Then("held on the cursor; the letter's slot clicked", [this, mail](ZqGameApp& app) {
                if (!FeatureOf<PlayWindows>(*app.OfLogin()).Windows()->Holding()) return false;
                ClickOn(OnDesk(*mail(app)->WriteSlot()));
                return true;
            });
        HowMany(road, [mail](ZqGameApp& app) { return mail(app)->AttachBox(); }, DraughtsMailed);
        road.Then("the draughts on the letter; Send clicked", [this, mail](ZqGameApp& app) {
            ZqMailWindows* windows = mail(app);
            if (!windows->Attach || windows->AttachAmount != DraughtsMailed) return false;
            _gold = app.Login()->Step3.Gold;
            Keep(_desk.Picture(), "two-mail-written-marta.png");
            ClickOn(OnDesk(*windows->WriteButton("send_button")));
            return true;
        });
        CloseTheBox(road, "the postage asked");
        road.Then("the letter gone: its draughts and the postage left her bag and purse, as on the stand-in",
                  [this](ZqGameApp& app) {
                      const uint32_t left = DraughtsBought - DraughtsMailed;
                      return app.Login()->Step3.Gold == _gold - ZqMail::PostFee && AmountInBag(app, _draught) == left &&
                             DraughtsOnServer(Marta.Name).first == left &&
                             ClientPurse(app) == PurseOnServer(Marta.Name);
                  });
        CloseTheBox(road, "the letter sent");
        road.Then("the mailbox closed by its key",
                  [this](ZqGameApp&) {
                      TapOverTheWorld("k");
                      return true;
                  })
            .Then("Kai's client opened the letter and took the draughts, which the stand-in gave him",
                  [this](ZqGameApp&) {
                      if (DraughtsOnServer(Kai.Name).first != DraughtsMailed) return false;
                      return _kai->Log().find(KaiHolds("took the mail of Marta")) != std::string::npos;
                  })
            .Then("the letter on the stand-in is read and holds nothing more", [this](ZqGameApp& app) {
                const std::vector<std::string> letters = server.With([](ServerContext& context, ServerFeatures&) {
                    std::vector<std::string> found;
                    SqlStatement& row =
                        context.State.Read()
                            .Prepare("SELECT item_index, dur, gold, read FROM mail WHERE sender_name = ?")
                            .Bind(Marta.Name);
                    while (row.Step())
                        found.push_back(Format("item {0} x{1} gold {2} read {3}", row.Get<uint32_t>(0),
                                               row.Get<uint32_t>(1), row.Get<uint32_t>(2), row.Get<uint32_t>(3)));
                    return found;
                });
                EXPECT_EQ(letters, std::vector<std::string>{Format("item {0} x0 gold 0 read 1", MailFeature::NoItem)});
                EXPECT_FALSE(FeatureOf<MailFeature>(*app.OfLogin()).MailWindows()->AnyOpen());
                Keep(_theirDesk.Picture(), "two-mail-taken-kai.png");
                return true;
            });
    }

    /// Marta lists the rest of her draughts at the broker by Shift and a click on them in the bag, the amount and the
    /// price typed, and OK; she whispers Kai to buy them. His client walks to the broker, picks the potions in the
    /// division list, searches, finds her listing and buys it. The draughts and the money move on the stand-in and on
    /// both clients.
    void Auction(PlayRoad& road) {
        const auto windows = [](ZqGameApp& app) { return FeatureOf<AuctionFeature>(*app.OfLogin()).Windows(); };
        const auto auction = [](ZqGameApp& app) -> ZqAuction& {
            return FeatureOf<AuctionFeature>(*app.OfLogin()).Auction();
        };
        AtNpc(road, "the broker", NpcAction::AuctionRegister,
              [](ZqGameApp& app) { return NearestNpcWith(app, NpcAction::AuctionRegister); });
        road.Then("her listings open; the bag open", [this, windows, auction](ZqGameApp& app) {
            if (!windows(app) || !windows(app)->RegisterOpen() || auction(app).Busy) return false;
            OpenTheBag(app);
            return true;
        });
        ShiftClick(
            road, "the draughts in the bag", [this](ZqGameApp& app) { return DraughtsInTheBag(app); },
            [windows](ZqGameApp& app) { return windows(app)->DialogId() == ZqAuctionWindows::DialogNew; });
        road.Then("the price dialog asks; the amount and the price typed",
                  [this, windows](ZqGameApp& app) {
                      ZqAuctionWindows* shown = windows(app);
                      if (shown->DialogId() != ZqAuctionWindows::DialogNew) return false;
                      for (int i = 0; i < 3; ++i)
                          _desk.Tap("BackSpace");
                      _desk.Type(std::to_string(DraughtsListed));
                      _desk.Send();
                      ClickOn(OnDesk(shown->DialogPriceField()->GetElement()));
                      _desk.Type(std::to_string(ListedFor));
                      _desk.Send();
                      return true;
                  })
            .Then("typed; OK clicked",
                  [this, windows](ZqGameApp& app) {
                      ZqAuctionWindows* shown = windows(app);
                      if (shown->DialogPriceText() != ZqUi::Money(ListedFor)) return false;
                      _purse = PurseOnServer(Marta.Name);
                      ClickOn(OnDesk(*shown->DialogOkButton()));
                      return true;
                  })
            .Then("the listing stands with its fee paid, as on the stand-in",
                  [this, auction](ZqGameApp& app) {
                      if (auction(app).Own.size() != 1 || auction(app).Busy) return false;
                      EXPECT_EQ(auction(app).Own[0]->Price, ListedFor);
                      EXPECT_EQ(server.Command("/auction show"),
                                Format("lot {0} seller Marta item {1}.{2} x{3} price {4} state 0\n",
                                       auction(app).Own[0]->Regist, _draught.Table, _draught.Index, DraughtsListed,
                                       ListedFor));
                      _kaiRizazi = OnServer(Kai.Name).Rizazi;
                      _martaRizazi = OnServer(Marta.Name).Rizazi;
                      return ClientPurse(app) == PurseOnServer(Marta.Name) && ClientPurse(app) != _purse;
                  })
            .Then("her listings closed by Esc",
                  [this](ZqGameApp&) {
                      _desk.Tap("Escape");
                      _desk.Send();
                      return true;
                  })
            .Then("closed", [windows](ZqGameApp& app) { return !windows(app)->RegisterOpen(); });
        Say(road, "Kai's errand, the draughts and their division", [this] {
            const ItemDef* draught = ZqStep3Data::ItemOf(ServerItemTable{_draught.Table}, _draught.Index);
            return Format("/{0} buy {1} in {2}", Kai.Name, draught ? draught->Name() : "?",
                          ZqStep3Data::Text(ZqAuction::DivisionTexts[PotionsDivision]));
        });
        road.Then(
                "Kai's client found her listing by the division and bought it: the draughts and the money moved on "
                "the stand-in",
                [this](ZqGameApp&) {
                    if (DraughtsOnServer(Kai.Name).first != DraughtsMailed + DraughtsListed ||
                        DraughtsOnServer(Marta.Name).first != 0 || server.Command("/auction show") != "none")
                        return false;
                    EXPECT_EQ(OnServer(Kai.Name).Rizazi, _kaiRizazi - ListedFor) << "Kai pays the price";
                    EXPECT_GT(OnServer(Marta.Name).Rizazi, _martaRizazi) << "Marta is paid for the sale";
                    return true;
                })
            .Then("the money too, and both clients show it", [this, auction](ZqGameApp& app) {
                if (ClientPurse(app) != PurseOnServer(Marta.Name) || AmountInBag(app, _draught) != 0 ||
                    !auction(app).Own.empty())
                    return false;
                const ItemDef* draught = ZqStep3Data::ItemOf(ServerItemTable{_draught.Table}, _draught.Index);
                if (_kai->Log().find(KaiHolds("bought " + draught->Name() + " of Marta at the auction")) ==
                    std::string::npos)
                    return false;
                EXPECT_EQ(_kai->Log().find("waited too long"), std::string::npos) << "Kai's client had to try again";
                Keep(_desk.Picture(), "two-auction-sold-marta.png");
                Keep(_theirDesk.Picture(), "two-auction-bought-kai.png");
                return true;
            });
    }

    /// Runs the road in Marta's real window; the name of the step that did not come, with what the screens showed.
    void Play(PlayRoad& road) {
        const ScopedVariable driver("SDL_VIDEODRIVER", "x11");
        const ScopedVariable name("DISPLAY", _mine.Name());
        road.Patience = PlayRoad::LongestPatience;
        const std::string missed = road.Play();
        _desk.Let("Left");
        _desk.Send();
        if (!missed.empty()) {
            const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
            Keep(_desk.Picture(), name + "-marta.png");
            Keep(_theirDesk.Picture(), name + "-kai.png");
        }
        EXPECT_EQ(missed, "") << "pixels of the hue last counted: " << _shown << "\n"
                              << road.Log.Text() << "\nKai:\n"
                              << (_kai ? _kai->Log() : std::string());
        EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
    }

    /// The stand-in with the purse that the game gives a new character.
    LocalServer server{[](ServerOptions& options) { options.StartMoney = ServerOptions{}.StartMoney; }};
    BareDisplay _mine{"1280x720x24"}, _theirs{"1280x720x24"};
    RealDesk _desk{_mine.Up() ? _mine.Name() : std::string()};
    RealDesk _theirDesk{_theirs.Up() ? _theirs.Name() : std::string()};
    std::unique_ptr<SecondClient> _kai;
    Holding _martaBefore, _kaiBefore;
    ServerContent::ItemName _draught = ItemCoded(server, "ipbhp01");
    Purchase _draughts;
    EntityRef _npc;
    std::shared_ptr<ZqUiKit::MessageBox> _box;
    uint32_t _gold = 0, _kaiRizazi = 0, _martaRizazi = 0;
    std::string _purse;
    int _lines = 0;
    Vec3 _forward{0, 0, 1}, _spawn{0}, _ahead{0}, _looked{0};
    bool _turning = false;
    int _frames = 0, _shown = 0, _before = 0, _asked = 0, _redressed = 0;
    double _since = 0;
    double _clicked = -1e9;
};

/// Marta is in the world first and Kai comes in later: her screen draws his body in the looks he was made with, at
/// once and for good, and his draws her, who was there as he came; then she asks him into a party through his menu.
TEST_F(TwoPlayerRoad, APlayerWhoComesInLaterIsDrawnAsMadeAndSeesTheOneWhoWasThere) {
    PlayRoad road(server, Marta.Account, "1280x720");
    NoteTheCamera(road);
    road.Then("Kai comes in", [this](ZqGameApp&) {
        _kai = std::make_unique<SecondClient>(server, _theirs.Name());
        return true;
    });
    AheadOfKai(road);
    MartaSeesKai(road, "two-later-marta-1280.png");
    KaiSeesMarta(road, "two-later-kai-1280.png");
    BackToKai(road);
    Party(road);
    Trade(road);
    Whisper(road);
    Mail(road);
    Auction(road);
    Play(road);
}

/// Kai is in the world first and Marta comes in later: she sees him, who was there as she came, and he sees her
/// come, both in the looks they were made with.
TEST_F(TwoPlayerRoad, APlayerWhoComesInSeesTheOneWhoWasThereAndIsSeenAsMade) {
    _kai = std::make_unique<SecondClient>(server, _theirs.Name());
    ASSERT_TRUE(Eventually([this] { return KaiOnServer() != 0 || _kai->Ended(); }) && !_kai->Ended()) << _kai->Log();
    PlayRoad road(server, Marta.Account, "1280x720");
    NoteTheCamera(road);
    AheadOfKai(road);
    MartaSeesKai(road, "two-first-marta-1280.png");
    KaiSeesMarta(road, "two-first-kai-1280.png");
    Play(road);
}

}  // namespace
}  // namespace zq
