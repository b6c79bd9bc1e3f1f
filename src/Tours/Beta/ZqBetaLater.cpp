/*
 * Plays the later steps of an automated tour of the game client: dying and reviving, a trip
 * through a portal and back, chat, party and trade with a second player, graphics presets and
 * language switches, then a logout and a login back in. The steps are coroutines that act through
 * the game's own commands, windows and chat, wait for the shared session and combat models to
 * change, and report through the tour's checks. Counters such as map changes, chat lines and
 * finished trades are read before an action and compared after it. The home map and spawn point
 * are read here and must be known before the revive and peer steps run.
 */
#include <algorithm>
#include <random>
#include <set>

#include <glm/geometric.hpp>

#include "App/Core/FeatureOf.h"
#include "App/Core/ZqGameApp.h"
#include "App/Features/ChatInput.h"
#include "App/Features/DarkHoleDoors.h"
#include "App/Features/OptionsFeature.h"
#include "App/Features/PortalPrompts.h"
#include "App/Features/ReviveFeature.h"
#include "App/Features/TradeWindowFeature.h"
#include "App/Play/OptionsLink.h"
#include "App/Session/ZoneDispatch.h"
#include "App/Startup/LoadingGate.h"
#include "Base/Text.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Canvas/EventSystem.h"
#include "Game/Navigation/ZqCoords.h"
#include "Game/Presentation/ZqEventQueue.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/ZqLang.h"
#include "Net/Connection/ZqConnection.h"
#include "Net/Session/ZqSession.h"
#include "Tours/Beta/ZqBetaTour.h"
#include "UI/Hud/HudEvents.h"
#include "UI/Hud/HudMenus.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Lobby/ZqLobby.h"
#include "UI/Options/ZqOptionWindow.h"
#include "UI/Windows/Trade/ZqTradeWindow.h"
#include "UI/Windows/ZqWindows.h"
#include "View/Map/Graphics/GraphicsOptions.h"

namespace zq {
namespace {

using Page = ZqLobby::Page;

/// The topmost UI element under a screen point, for a rectangle that the HUD hands out as numbers.
ElementHandle ElementAt(Vec2 at) {
    // Without a canvas, or with nothing under the point, the result is an empty handle, which the
    // caller must test before clicking.
    if (!CanvasSystem::Exists()) return {};
    const std::vector<ElementHandle> hits = CanvasSystem::Current().Events().RaycastAll(at);
    return hits.empty() ? ElementHandle() : hits.front();
}

// Searches just the chat lines added since the counter stood at `since`. The text must match
// exactly; a negative type accepts a line of any type.
bool HasLine(const CombatModel& combat, int since, std::string_view text, int type) {
    // The counter can run ahead of what the list still holds, so the smaller number wins. With
    // ChatLines 120, since 117 and 50 lines kept, the last 3 are searched; with 2 kept, those 2. A
    // counter below `since` gives a negative number, which the max below turns into an empty
    // range.
    const int fresh = std::min<int>(combat.ChatLines - since, static_cast<int>(combat.Chat.size()));
    for (auto line = combat.Chat.end() - std::max(fresh, 0); line != combat.Chat.end(); ++line) {
        if (line->Text == text && (type < 0 || line->Type == type)) return true;
    }
    return false;
}

}  // namespace

// Runs from death to a finished revive. Without a death there is nothing to revive from, so the
// step ends at that check; the later checks report their result and let the step go on.
Task<> ZqBetaTour::DeathRevive() {
    CombatModel& combat = Tour.Login().Combat;
    if (combat.Dead) {
        Tour.Info("5 death", "already dead from the fight");
    } else {
        // The kill is ordered just when the earlier fight has not done it already, so the step
        // starts from the same state either way.
        Tour.Admin(Format("/player kill {0}", Idx()));
        co_await Tour.Until([&combat] { return combat.Dead; }, 8);
    }
    if (!Tour.Check("5 death ((3,23))", combat.Dead)) co_return;
    Tour.Check("5 revive event ('!' icon)",
               co_await Tour.Until([this] { return _app.App.Events.Has(EventKind::Revive); }, 5));
    co_await Tour.Wait(1.8);
    // Stays null when there is no HUD; the uses below test it, so the step then reports failed
    // checks rather than crashing.
    HudEvents* events = _app.Hud ? _app.Hud->EventWin.get() : nullptr;
    if (Element* slot = events ? events->EventSlot(0) : nullptr; slot && CanvasSystem::Exists()) {
        const Vec2 at = TourHarness::Centre(*slot);
        // The pointer enters the first event slot without a press, since it is the bubble shown on
        // hover that carries the OK button.
        PointerEvent enter{.Button = PointerButton::Left, .Position = at, .PressPosition = at};
        CanvasSystem::Current().Events().Play(*slot, PointerEventKind::Enter, enter);
    }
    co_await Tour.Frames(2);
    // Asks for the rectangle anew at each use instead of keeping it, so the click goes where the
    // button is at that moment.
    const auto yes = [events] { return events ? events->BubbleYesRect() : std::nullopt; };
    Tour.Check("5 revive window (bubble with OK)", yes().has_value(),
               "text '" + (events ? events->BubbleText().value_or("") : std::string()) + "'");
    co_await Tour.Wait(0.5);
    co_await Tour.Shot("24_revive_window");
    ScanTexts("revive window");
    // Taken before the click, so a revive that completes at once still counts as new.
    const int revivals0 = combat.Revivals;
    const int changes0 = Tour.Session().MapChanges;
    // The rectangle holds x, y, width and height, and the click goes to its middle: (100, 40, 60,
    // 20) gives (130, 50). With no rectangle the handle stays empty and the revive command is run
    // directly below.
    const ElementHandle button =
        yes() ? ElementAt({(*yes()).x + (*yes()).z / 2, (*yes()).y + (*yes()).w / 2}) : ElementHandle();
    if (button) {
        co_await Tour.ClickUi(button, false);
    } else {
        _app.App.Commands.Run(Command::Revive);
    }
    co_await Tour.Until(
        [&] {
            // The revive counter alone is not enough: the map must be ready and the session back
            // in the world as well, or the position and HP read below could belong to a
            // half-finished change.
            return combat.Revivals > revivals0 && Tour.Session().State == SessionState::InWorld && _app.MapReady() &&
                   !combat.Dead;
        },
        60);
    co_await Tour.Wait(2);
    const glm::vec3 at = Tour.Local().Pos;
    // The verdict rests on being alive and on the home map; the distance from the spawn is printed
    // for the reader and decides nothing.
    Tour.Check(
        "5 revived at the HQ", !combat.Dead && MapIndex() == _homeMap,
        Format("HP {0}/{1}, map {2} (map changes {3}), at ({4:0} {5:0}), {6:0} from the spawn", combat.Hp, combat.MaxHp,
               MapCode(MapIndex()), Tour.Session().MapChanges - changes0, at.x, at.z, ZqCoords::DistXZ(at, _spawn)));
    Tour.Check("5 full HP after the revive", combat.Hp == combat.MaxHp, Format("{0}/{1}", combat.Hp, combat.MaxHp));
    co_await Tour.Shot("25_revived");
}

// Goes out through a portal that leads to another map and returns through one that leads to the
// starting map. If the way out failed, she is still at home and the way back is left out.
Task<> ZqBetaTour::PortalTrip() {
    const int home = MapIndex();
    co_await Nested([this, home] {
        return UsePortal([home](const ZqPortal& p) { return p.LinkMapIndex >= 0 && p.LinkMapIndex != home; }, "out");
    });
    if (MapIndex() == home) co_return;
    co_await Tour.Shot("26_other_map");
    co_await Tour.Wait(3);
    co_await Nested(
        [this, home] { return UsePortal([home](const ZqPortal& p) { return p.LinkMapIndex == home; }, "back"); });
    Tour.Check("6 back on the home map", MapIndex() == home, MapCode(MapIndex()));
}

// Walks into the nearest portal that `pick` accepts and waits for the map behind it. `key` labels
// the checks and the screenshot. The parameters are taken by value because the coroutine still
// needs them after its first suspension.
Task<> ZqBetaTour::UsePortal(std::function<bool(const ZqPortal&)> pick, std::string key) {
    const int start = MapIndex();
    PortalPrompts& portals = FeatureOf<PortalPrompts>(Tour.OfMap());
    const ZqPortal* chosen = nullptr;
    float best = 1e30f;
    for (const ZqPortal& p : portals.Portals) {
        // Portals without a box, or closed to this race and sex, are dropped before `pick` is
        // asked about the link.
        if (!p.HasBox || !p.Usable(Tour.Login().Step3.RaceSex) || !pick(p)) continue;
        // A portal that wants a higher level turns her away, as the server does the cauldron's below its level.
        if (!DarkHoleDoors::LevelAllows(p, Tour.Login().Combat.Level)) continue;
        // A portal without a known centre is put a million units away. It still beats the starting
        // 1e30, so it can be chosen, but loses to one with a centre nearby.
        const glm::vec3 centre = portals.PortalCentre(p.Index).value_or(glm::vec3(1000000));
        if (const float d = ZqCoords::DistXZ(centre, Tour.Local().Pos); d < best) {
            best = d;
            chosen = &p;
        }
    }
    if (!Tour.Check("6 portal " + key + " found", chosen != nullptr)) co_return;
    // The map's portals go with the map: what the walk needs is copied first.
    const ZqPortal portal = *chosen;
    const glm::vec3 c = portals.PortalCentre(portal.Index).value_or(glm::vec3(1000000));
    const int changes0 = Tour.Session().MapChanges;
    const double t0 = Tour.Now();
    // Watches the map change counter rather than the map index, so the walk can stop as soon as a
    // change is counted, before the new map has loaded.
    const auto changed = [this, changes0] { return Tour.Session().MapChanges != changes0; };
    const auto listOpen = [this] { return _app.Hud && _app.Hud->Menus && _app.Hud->Menus->MapMoveOpen(); };
    // Up to three tries, ended early by a map change. A portal may react to the walk alone or open
    // a list first, and each try handles both.
    for (int attempt = 0; attempt < 3 && !changed(); ++attempt) {
        // Someone already inside the box is led out first so that the next walk enters it afresh.
        // The target is half the width plus 25 beyond the centre: for a box from 100 to 140 with
        // its centre at 120, x becomes 165.
        if (portal.Contains(Tour.Local().Pos))
            co_await WalkTo({c.x + (portal.Max.x - portal.Min.x) / 2 + 25, c.y, c.z}, 60, 6, "out of the portal box");
        co_await WalkTo(c, 240, 4, "into portal " + portal.Name);
        co_await Tour.Until([&] { return changed() || listOpen(); }, 3);
        // The change is tested first, so no choice is sent once the portal has already worked. An
        // open list also proves that the HUD and its menus exist, which the call below relies on.
        if (!changed() && listOpen()) {
            co_await Tour.Shot("27_map_move_" + key);
            _app.Hud->Menus->ChooseMapMove(portal.Index);
        }
        co_await Tour.Until(changed, 10);
    }
    if (!Tour.Check("6 portal " + key + " accepted ((8,2))", changed(), portal.Name)) co_return;
    const double tc = Tour.Now();
    // Being in the world and having the map ready do not suffice; the loading screen must be gone
    // too.
    const auto loaded = [this] {
        return Tour.Session().State == SessionState::InWorld && _app.MapReady() && !_app.Gate.Visible();
    };
    co_await Tour.Until(loaded, 120);
    // The condition is evaluated once more after the wait, so a timeout fails the check, and so
    // does landing on the starting map. The two times split at the map change: loading after it,
    // walking before it.
    Tour.Check("6 portal " + key + ": new map loaded", TourHarness::SafeBool(loaded) && MapIndex() != start,
               Format("{0} -> {1} in {2:0.0} s (walk {3:0} s)", MapCode(start), MapCode(MapIndex()), Tour.Now() - tc,
                      tc - t0));
    co_await Tour.Wait(2);
}

// Needs a second character that answers. Chat comes first, then the party, then a trade of one
// potion, and a missing peer ends the step before any of it.
Task<> ZqBetaTour::Social() {
    if (Opt.Peer.empty()) {
        Tour.Info("6 social", "no -zqBetaPeer: skipped");
        co_return;
    }
    CombatModel& combat = Tour.Login().Combat;
    Step3Model& step3 = Tour.Login().Step3;
    co_await WalkTo(_spawn, 240, 30, "to the spawn point (peer)");
    co_await Tour.Until([this] { return Peer() != nullptr; }, 60);
    EntityRef peer = Peer();
    if (!Tour.Check("6 peer character in view", peer != nullptr, Opt.Peer)) co_return;
    co_await WalkTo(peer->Pos, 60, 30, "to the peer");

    std::mt19937 random(std::random_device{}());
    // A number from 100 to 998 goes into the texts of this run, so an answer to an earlier run's
    // line is unlikely to match. With 417 the whisper reads "ping шёпот 417".
    const int n = std::uniform_int_distribution(100, 998)(random);
    const std::string around = Format("ping Привіт, Ёлка {0}", n);
    // The type -1 accepts the answer in any kind of line, while the whisper and party rounds below
    // insist on types 2 and 3.
    Tour.Check("6 normal chat round trip (Cyrillic)", co_await ChatRound(around, PongOf(around), -1));
    const std::string whisper = Format("ping шёпот {0}", n);
    Tour.Check("6 whisper round trip", co_await ChatRound("/" + Opt.Peer + " " + whisper, PongOf(whisper), 2));

    ChatInput& chat = FeatureOf<ChatInput>(Tour.OfLogin());
    bool inParty = false;
    // An invite refused on the spot is a failed check without a wait; the party parts below are
    // then skipped, but the other chat lines and the trade still run.
    if (!chat.PartyInvite(peer)) {
        Tour.Check("6 party invite sent", false);
    } else {
        inParty = co_await Tour.Until([&step3] { return step3.Group.InParty(); }, 15);
        std::vector<std::string> names;
        for (const PartyMate& mate : step3.Group.Party)
            names.push_back(mate.Name);
        Tour.Check("6 party invite accepted", inParty, Join(names, ", "));
    }
    if (inParty) {
        const std::string party = Format("ping группа {0}", n);
        Tour.Check("6 party chat round trip", co_await ChatRound("/Party " + party, PongOf(party), 3));
        Tour.Windows().Toggle(ZqWindows::Kind::Party);
        co_await Tour.Wait(1);
        co_await Tour.Shot("28_party");
        ScanTexts("party");
        Tour.Windows().Toggle(ZqWindows::Kind::Party);
    }

    // No answer is awaited for these kinds of chat. The check passes if the connection is still
    // open afterwards; the packet and line counts are there for the reader. "/Race race" with 417
    // is sent as "/Race race 417" and listed as "/Race".
    for (const std::string_view word : {"/Race race", "/Map map", "/Whole all", "/Sell trade", "/Guild guild"}) {
        const std::string line = Format("{0} {1}", word, n);
        const int system0 = combat.SystemSeq;
        const int lines0 = combat.ChatLines;
        // Fetches the connection on each call and counts 0 when there is none, so no pointer is
        // kept across the wait.
        const auto packetsOut = [this] {
            const ZqConnection* link = Tour.Session().Zone.get();
            return link ? link->PacketsOut.load() : int64_t{0};
        };
        const int64_t out0 = packetsOut();
        _app.Zone.SubmitChat(line);
        co_await Tour.Wait(1.5);
        const ZqConnection* link = Tour.Session().Zone.get();
        Tour.Check(
            "6 chat " + std::string(word.substr(0, word.find(' '))), link && link->IsOpen(),
            Format("packets out {0}, chat lines in {1}, system '{2}'", packetsOut() - out0, combat.ChatLines - lines0,
                   combat.SystemSeq != system0 && !combat.System.empty() ? combat.System.back() : "-"));
    }
    if (_app.Hud) _app.Hud->ToggleChatWindow();
    co_await Tour.Wait(0.8);
    co_await Tour.Shot("29_chat");
    ScanTexts("chat");
    if (_app.Hud) _app.Hud->ToggleChatWindow();
    if (inParty) {
        chat.PartyLeave();
        Tour.Check("6 party leave", co_await Tour.Until([&step3] { return !step3.Group.InParty(); }, 10));
    }

    // Looks first for a potion with Dur above 1, then settles for any potion. With none in the bag
    // the trade cannot be tried and the step ends.
    HeldItem goods = Bag([](const InvItem& item) { return item.Table == ServerItemTable::Potion && item.Dur > 1; });
    if (!goods) goods = Bag([](const InvItem& item) { return item.Table == ServerItemTable::Potion; });
    if (!Tour.Check("6 potion to trade", goods != nullptr)) co_return;
    // The peer is looked up again, since much time has passed since the walk and the entity may
    // have left the view; the null test comes before its serial is read.
    peer = Peer();
    if (!Tour.Check("6 trade request sent",
                    peer && _app.App.Commands.Run(Command::TradeAsk, static_cast<int>(peer->Serial))))
        co_return;
    Step4Trade& trade = Tour.Login().Step4.Trade;
    if (!Tour.Check("6 trade window ((18,6))", co_await Tour.Until([&trade] { return trade.Trading; }, 10))) co_return;
    // Counted before anything is offered, so the final comparison covers the whole trade.
    const int potions0 = Potions();
    ZqTradeWindow* window = FeatureOf<TradeWindowFeature>(Tour.OfLogin()).Window();
    if (!window) throw std::logic_error("no trade window");
    window->OfferHeld(goods);
    // The quantity box does not have to appear. When it is open, one piece is confirmed, which
    // matches the one potion the last check expects to be gone.
    if (const auto& box = window->TradeQuantity(); box && box->Open()) {
        box->Set(1);
        box->PressOk();
    }
    Tour.Check("6 trade item offered", co_await Tour.Until([&trade] { return trade.MineCount() > 0; }, 10));
    co_await Tour.Wait(0.8);
    co_await Tour.Shot("30_trade");
    ScanTexts("trade");
    // Locking waits for the offer, and confirming waits for both sides to be locked; each stage is
    // checked before the next is started.
    trade.Lock(0, 0);
    Tour.Check("6 trade both locked",
               co_await Tour.Until([&trade] { return trade.PartnerLocked && trade.LockConfirmed; }, 10));
    const int done0 = trade.TradesDone;
    trade.Confirm();
    co_await Tour.Until([&] { return trade.TradesDone > done0 || trade.TradeCloses > 0; }, 15);
    co_await Tour.Wait(0.5);
    // Takes both a newly finished trade and exactly one potion fewer: from 12 to 11 passes, while
    // an unchanged 12 fails even if the trade was counted.
    Tour.Check("6 trade accomplished", trade.TradesDone > done0 && potions0 == Potions() + 1,
               Format("potions {0} -> {1}, closes {2}", potions0, Potions(), trade.TradeCloses));
}

// Sends a line and waits for the expected answer. The line counter is read before sending, so a
// quick reply is not missed and older lines with the same text are ignored.
Task<bool> ZqBetaTour::ChatRound(std::string sent, std::string answer, int type) {
    const int since = Tour.Login().Combat.ChatLines;
    _app.Zone.SubmitChat(sent);
    co_return co_await Tour.Until(
        [this, since, answer, type] { return HasLine(Tour.Login().Combat, since, answer, type); }, 10);
}

// Feeds the comparison with the texts on screen now and leaves its explanation in the member that
// the options step prints.
bool ZqBetaTour::SwitchShown(const std::string& before, const std::vector<ShownText>& earlier) {
    return SwitchSeen(before, earlier, VisibleTexts(), _switchDetail);
}

// Works on the lists it is given, apart from the language tables, and always fills `detail`. If
// "Bag" and "OK" were shown and now read "Tasche" and "OK", just "Tasche" is expected; finding it
// on screen gives "1 of 1 texts that change are shown in it: Tasche".
bool ZqBetaTour::SwitchSeen(std::string_view before, const std::vector<ShownText>& earlier,
                            const std::vector<ShownText>& now, std::string& detail) {
    if (before == ZqLang::Code()) {
        detail = "no switch: the language was already " + std::string(before);
        return false;
    }
    // The texts shown before that read otherwise in the new language; the switch shows when one of them is on screen
    // as the new language has it.
    std::set<std::string> expected;
    // Texts without a translation, or that read the same in both languages, prove nothing and are
    // left out. The set also merges repeated labels.
    for (const ShownText& shown : earlier) {
        if (const std::optional<std::string> then = ZqLang::Retranslate(shown.Text, before);
            then && *then != shown.Text)
            expected.insert(*then);
    }
    std::vector<std::string> seen;
    for (const ShownText& shown : now) {
        // A text shown several times counts once, so the number seen cannot exceed the number
        // expected.
        if (expected.contains(shown.Text) && std::ranges::find(seen, shown.Text) == seen.end())
            seen.push_back(shown.Text);
    }
    // At most three examples go into the report, fewer if fewer were seen.
    std::vector<std::string> first(seen.begin(), seen.begin() + std::min<size_t>(seen.size(), 3));
    detail = Format("{0} of {1} texts that change are shown in it{2}", seen.size(), expected.size(),
                    first.empty() ? std::string() : ": " + Join(first, ", "));
    // One changed text is enough. If nothing was expected, nothing can be seen, and the result is
    // false.
    return !seen.empty();
}

// Puts the current language last, so a run through the list ends where it began: en, ru, de with
// ru current gives en, de, ru. A current code that is not in the list is not added.
std::vector<std::string> ZqBetaTour::SwitchOrder(const std::vector<std::string>& codes, std::string_view current) {
    std::vector<std::string> order;
    for (const std::string& code : codes) {
        if (code != current) order.push_back(code);
    }
    if (std::ranges::find(codes, current) != codes.end()) order.emplace_back(current);
    return order;
}

Task<> ZqBetaTour::OptionsStep() {
    OptionsLink& options = _app.PlayerOptions;
    // A copy is needed because the presets below replace the live options, and this is what gets
    // restored afterwards.
    const GraphicsOptions kept = options.Gfx.Clone();
    const std::string lang = ZqLang::Code();
    OptionsFeature& feature = _app.OptionWindow;
    feature.MakeWindow();
    ZqOptionWindow* window = feature.Window();
    if (!window) throw std::logic_error("no options window");
    window->Show(true);
    window->ShowAdvanced(true);
    co_await Tour.Wait(1);
    co_await Tour.Shot("31_options");
    ScanTexts("options");
    for (const GraphicsPreset preset :
         {GraphicsPreset::Low, GraphicsPreset::Medium, GraphicsPreset::High, GraphicsPreset::Ultra}) {
        const double at = Tour.Now();
        options.ApplyGraphics(GraphicsOptions::For(preset));
        co_await Tour.Wait(2);
        // Reads the stored options back, so the check covers both the live preset and the saved
        // one.
        const GraphicsOptions saved = ZqGraphics::LoadSaved();
        // The fixed wait of 2 is taken off the measured time: 2.35 s in all is reported as 0.35 s.
        Tour.Check("7 graphics preset " + PresetName(preset), options.Gfx.preset == preset && saved.preset == preset,
                   Format("applied in {0:0.00} s + 2 s, saved {1}", Tour.Now() - at - 2, PresetName(saved.preset)));
        if (preset == GraphicsPreset::Low) co_await Tour.Shot("32_preset_low");
    }
    options.ApplyGraphics(kept);
    window->Show(false);
    for (const std::string& code : SwitchOrder(ZqLang::Codes(), lang)) {
        // What the inventory and the options show in the language before the switch, which tells what they must
        // read after it.
        const std::string before = ZqLang::Code();
        // Reached when the list holds no language but the current one; otherwise the order ensures
        // that each entry differs from the one before it, given distinct codes.
        if (code == before) {
            Tour.Info("7 language switch", "the game has no other language than " + code);
            continue;
        }
        // The inventory is opened by a toggle, so it must be closed at this point. Each pass
        // toggles it four times and leaves it closed for the next.
        Tour.Windows().Toggle(ZqWindows::Kind::Inventory);
        window->Show(true);
        co_await Tour.Wait(1);
        const std::vector<ShownText> earlier = VisibleTexts();
        window->Show(false);
        Tour.Windows().Toggle(ZqWindows::Kind::Inventory);
        // Both windows are closed during the switch and opened again after it, so the check reads
        // them as they open in the new language.
        ZqLang::Set(code);
        co_await Tour.Wait(1);
        Tour.Windows().Toggle(ZqWindows::Kind::Inventory);
        window->Show(true);
        co_await Tour.Wait(1);
        Tour.Check("7 language switch to " + code, ZqLang::Code() == code && SwitchShown(before, earlier),
                   Format("language {0}; {1}", ZqLang::Code(), _switchDetail));
        co_await Tour.Shot("33_lang_" + code);
        ScanTexts("options + inventory after the switch to " + code);
        window->Show(false);
        Tour.Windows().Toggle(ZqWindows::Kind::Inventory);
    }
    // The loop normally ends on this language already; this also covers a list of codes that does
    // not contain it.
    ZqLang::Set(lang);
    co_await Tour.Wait(0.5);
    Tour.Info("7 fullscreen / window",
              "not switched by the tour (it would take over the user's desktop); covered by ZqDisplay unit tests only");
}

// Notes the character's state, logs out and in again, and compares. Everything needed later is
// copied to locals first, because the models read here may not outlive the session.
Task<> ZqBetaTour::Relog() {
    const glm::vec3 pos = Tour.Local().Pos;
    const int map = MapIndex();
    const int level = Tour.Login().Combat.Level;
    const int potions = Potions();
    const size_t items = Tour.Login().Step3.Items.Size();
    const bool weapon = Tour.Login().Step3.Casting.EquippedOf(ServerItemTable::Weapon) != nullptr;
    Tour.Info("7 before logout", Format("map {0} at ({1:0} {2:0}), level {3}, potions {4}, items {5}, weapon {6}",
                                        MapCode(map), pos.x, pos.z, level, potions, items, weapon ? "True" : "False"));
    ZqSession* old = &Tour.Session();
    old->Logout();
    // The old session may go with its login: it is only compared, and read while it is still the current one.
    Tour.Check("7 logout", co_await Tour.Until(
                               [this, old] {
                                   // The comparison comes first, so a session that is gone
                                   // altogether ends the wait without being dereferenced.
                                   ZqSession* now = _app.Session();
                                   return now != old || now->State == SessionState::Closed ||
                                          now->State == SessionState::Offline;
                               },
                               15));
    const bool atLogin =
        co_await Tour.Until([this] { return Tour.Lobby().Current == Page::Login && Tour.Lobby().SceneReady(); }, 60);
    Tour.Check("7 back at the login screen", atLogin, "page " + LobbyPage());
    co_await Tour.Wait(2);
    Tour.Lobby().TourLogin(_app.App.Config.Account, _app.App.Password);
    const bool again = co_await Tour.Until([this] { return Tour.Session().State == SessionState::WorldSelect; }, 60);
    Tour.Check("7 login again", again, SessionText());
    Tour.Lobby().ChooseWorld(0);
    co_await Tour.Until([this] { return Tour.Lobby().Current == Page::Menu; }, 30);
    co_await Tour.Wait(1);
    Tour.Lobby().Start();
    co_await Tour.Until([this] { return Tour.Lobby().Current == Page::Select && Tour.Lobby().TrackDone(); }, 40);
    std::optional<CharacterSlot> slot;
    // Empty slots are skipped and the character is found by name, so her place in the list does
    // not matter. Without her there is nothing to enter with, and the step ends.
    for (const std::optional<CharacterSlot>& listed : Tour.Session().Characters) {
        if (listed && listed->Name == Opt.Name) slot = listed;
    }
    if (!Tour.Check("7 character listed after relog", slot.has_value())) co_return;
    Tour.Check("7 level persisted", slot->Level == level, Format("{0} (was {1})", slot->Level, level));
    Tour.Lobby().SelectSlot(slot->Slot);
    co_await Tour.Wait(2);
    Tour.Lobby().ClickEnter();
    const bool entered = co_await Tour.Until(
        [this] { return Tour.Session().State == SessionState::InWorld && _app.MapReady() && !_app.Gate.Visible(); },
        300);
    Tour.Check("7 enter the world again", entered, SessionText());
    // Being in the world does not mean the items and the hot bar have arrived. Comparing before
    // they load could show lost potions or an empty bar that are merely late.
    co_await Tour.Until(
        [this] {
            const Step3Model& s = Tour.Login().Step3;
            return s.CumLoaded && s.HotBar.LinkLoaded && ZqStep3Data::ItemsReady();
        },
        30);
    co_await Tour.Wait(3);
    const float apart = ZqCoords::DistXZ(Tour.Local().Pos, pos);
    // Some drift is allowed, as long as the map is the same: from (500, 300) to (512, 316) is 20
    // apart and passes, while 60 or more fails.
    Tour.Check("7 position persisted", MapIndex() == map && apart < 60,
               Format("map {0}, ({1:0} {2:0}) vs ({3:0} {4:0}): {5:0}", MapCode(MapIndex()), Tour.Local().Pos.x,
                      Tour.Local().Pos.z, pos.x, pos.z, apart));
    const bool weaponNow = Tour.Login().Step3.Casting.EquippedOf(ServerItemTable::Weapon) != nullptr;
    // Potions must match in number and the weapon slot in being filled or empty; the total item
    // count is printed but not compared.
    Tour.Check("7 items persisted", Potions() == potions && weaponNow == weapon,
               Format("potions {0} (was {1}), items {2} (was {3}), weapon {4}", Potions(), potions,
                      Tour.Login().Step3.Items.Size(), items, weaponNow ? "True" : "False"));
    // Just the code of the first link decides the check; the index is shown in the report.
    const auto [code, index] = Step3HotBar::LinkOf(Tour.Login().Step3.HotBar.Links[0]);
    Tour.Check("7 hot-key bar persisted", code == 0, Format("slot 1 link ({0} {1})", code, index));
    co_await Tour.Shot("34_after_relog");
}

}  // namespace zq
