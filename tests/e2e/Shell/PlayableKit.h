#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "App/Core/FeatureOf.h"
#include "App/Core/ZqGameApp.h"
#include "App/Features/NpcFeature.h"
#include "App/Features/PlayWindows.h"
#include "App/Features/PortalPrompts.h"
#include "App/Features/ShopWindowFeature.h"
#include "Base/Format.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/Tables/ItemDef.h"
#include "Game/Tables/TableRecords.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Tables/ZqTables.h"
#include "Game/World/WorldModel.h"
#include "Hand.h"
#include "NpcVisit.h"
#include "PlayRoad.h"
#include "Pointing.h"
#include "RoadWalks.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Kit/ZqUiWindow.h"
#include "UI/Windows/Inventory/InventoryWindow.h"
#include "UI/Windows/Shop/ZqShopWindow.h"
#include "UI/Windows/ZqWindows.h"
#include "server/People/KillExperience.h"
#include "server/People/StoreFeature.h"
#include "server/Zone/EntryFeature.h"

// What the roads of a new character share: the hunt that earns her money, the walk to a merchant and the purchase
// there, and the bag as she sees it.
namespace zq {

inline float Flat(glm::vec3 a, glm::vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

/// The stand-in as `zqserver` starts by default, with the starting money of a new character.
inline void AsPlayed(ServerOptions& options) {
    options.StartMoney = ServerOptions{}.StartMoney;
}

/// The purse as the client and as the server have it, as "rizazi N gold M".
inline std::string ClientPurse(ZqGameApp& app) {
    return Format("rizazi {0} gold {1}", app.Login()->Step3.Rizazi, app.Login()->Step3.Gold);
}
inline std::string ServerPurse(LocalServer& server, ZqGameApp& app) {
    const uint32_t avatar = app.Session()->AvatarSerial;
    return server.With([avatar](ServerContext&, ServerFeatures& features) {
        const ZoneClient* client = features.Clients.ByAvatar(avatar);
        return client ? Format("rizazi {0} gold {1}", client->Character->Rizazi, client->Character->Gold)
                      : std::string("gone");
    });
}

/// The avatar's points as the client's gauges and as the server have them, as "hp N/M fp N/M sp N/M".
inline std::string ClientPoints(ZqGameApp& app) {
    const CombatModel& c = app.Login()->Combat;
    return Format("hp {0}/{1} fp {2}/{3} sp {4}/{5}", c.Hp, c.MaxHp, c.Fp, c.MaxFp, c.Sp, c.MaxSp);
}
inline std::string ServerPoints(LocalServer& server, ZqGameApp& app) {
    const uint32_t avatar = app.Session()->AvatarSerial;
    return server.With([avatar](ServerContext&, ServerFeatures& features) {
        const ZoneClient* client = features.Clients.ByAvatar(avatar);
        if (!client) return std::string("gone");
        const CharacterRecord& c = *client->Character;
        const int top = EntryFeature::MaxPoints(c.Level);
        return Format("hp {0}/{1} fp {2}/{1} sp {3}/{1}", c.Hp, top, c.Fp, c.Sp);
    });
}

/// Where the first herd of the player's map grazes, as the sample game places it.
inline std::optional<glm::vec3> HerdOf(LocalServer& server, ZqGameApp& app) {
    const int map = app.Session()->Base.MapIndex;
    return server.With([map](ServerContext& context, ServerFeatures&) -> std::optional<glm::vec3> {
        const MapPlace* place = context.Content.Map(map);
        if (!place || place->Fields.empty()) return std::nullopt;
        const Point3& at = place->Fields.front().At;
        return glm::vec3(at[0], at[1], at[2]);
    });
}

/// Sets the avatar walking to the first herd of her map; false while the map is not known.
inline bool GoToTheHerd(LocalServer& server, ZqGameApp& app) {
    const std::optional<glm::vec3> herd = HerdOf(server, app);
    if (!herd) return false;
    app.Local()->MoveTo(glm::vec3(herd->x, app.Local()->Pos.y, herd->z));
    return true;
}

/// The living monster nearest the avatar, or null.
/// The force list's tab that shows a force to a character of the first race: the first tab holds the forces of the
/// character's own race (group 1 for the first race), each further tab the group after it.
inline int WindowTab(const SfDef& force) {
    return force.Tab >= 2 ? force.Tab - 1 : 0;
}

inline EntityRef NearestMonster(ZqGameApp& app) {
    EntityRef nearest;
    const glm::vec3 at = app.Local()->Pos;
    for (const EntityRef& entity : app.Login()->Model.Entities()) {
        if (entity->Kind != ObjKind::Monster || entity->Dead) continue;
        if (!nearest || Flat(entity->Pos, at) < Flat(nearest->Pos, at)) nearest = entity;
    }
    return nearest;
}

/// A monster's level as the client's monster table gives it, as the target frame reads it; 1 without an entry.
inline int MonsterLevel(const WorldEntity& monster) {
    const MonsterEntry* entry = ZqTables::Monster(monster.RecIndex);
    return entry ? std::max(entry->level, 1) : 1;
}

/// How far above her own level a hunter takes on a monster: a fight with one three above costs about half her
/// points.
constexpr int TakenAbove = 3;

/// The living monster nearest the avatar that is at most `TakenAbove` levels above her, or null.
inline EntityRef NearestTakeable(ZqGameApp& app) {
    EntityRef nearest;
    const glm::vec3 at = app.Local()->Pos;
    const int level = std::max(app.Login()->Combat.Level, 1);
    for (const EntityRef& entity : app.Login()->Model.Entities()) {
        if (entity->Kind != ObjKind::Monster || entity->Dead || MonsterLevel(*entity) > level + TakenAbove) continue;
        if (!nearest || Flat(entity->Pos, at) < Flat(nearest->Pos, at)) nearest = entity;
    }
    return nearest;
}

/// Once the avatar stands and a monster that she can take is seen, a click of the hand on it, which follows it as it
/// moves; its serial goes to `prey`, which must outlive the hand's steps. False while there is none to click.
inline bool ClickNearestTakeable(ZqGameApp& app, Hand& hand, uint32_t& prey) {
    const EntityRef monster = NearestTakeable(app);
    if (app.Local()->Moving() || !monster || !OnScreen(app, monster)) return false;
    prey = monster->Serial;
    hand.ClickPoint([&app, &prey] {
        const EntityRef seen = app.Login()->Model.TryGet(ObjKind::Monster, prey);
        return seen ? OnScreen(app, seen) : std::nullopt;
    });
    return true;
}

/// The prey of a hunter who climbs: of the monsters in view that she can take and that still teach her, the
/// nearest of the strongest kind; null when none does.
inline EntityRef StrongestTeaching(ZqGameApp& app) {
    EntityRef best;
    const glm::vec3 at = app.Local()->Pos;
    const int level = std::max(app.Login()->Combat.Level, 1);
    for (const EntityRef& entity : app.Login()->Model.Entities()) {
        if (entity->Kind != ObjKind::Monster || entity->Dead) continue;
        const int of = MonsterLevel(*entity);
        if (of > level + TakenAbove || KillExperience::GreyFrom(of) <= level) continue;
        const int bestOf = best ? MonsterLevel(*best) : 0;
        if (!best || of > bestOf || (of == bestOf && Flat(entity->Pos, at) < Flat(best->Pos, at))) best = entity;
    }
    return best;
}

/// Fells monsters of the field one after another with the client's attack and takes each one's loot, until `kills`
/// have fallen and their boxes are taken. `prey` chooses the next monster, null while there is none to take.
class Hunt {
public:
    using Prey = std::function<EntityRef(ZqGameApp&)>;
    explicit Hunt(int kills, Prey prey = NearestTakeable) : _kills(kills), _choose(std::move(prey)) {}

    bool operator()(ZqGameApp& app) {
        SessionScope& login = *app.Login();
        if (_taken == _kills) return true;
        if (login.Combat.Dead) {
            // A dead hunter attacks nothing: the road ends here and says so rather than choosing its prey again and
            // again until its patience runs out.
            ADD_FAILURE() << "the hunter died at level " << login.Combat.Level << " fighting a monster of level "
                          << (_prey ? MonsterLevel(*_prey) : 0);
            app.App.Quit(1);
            return false;
        }
        if (_prey && !_prey->Dead && login.Model.TryGet(ObjKind::Monster, _prey->Serial)) {
            if (!login.Combat.Attacking) {
                login.Combat.Select(_prey);
                login.Combat.AutoAttack = true;
                login.Combat.StartAttack();
            }
            return false;
        }
        if (_prey) {
            // The prey fell: its box is taken once it lies on the ground.
            if (!app.App.Commands.Run(Command::LootNearest, 0)) return false;
            _prey = nullptr;
            ++_taken;
            return false;
        }
        _prey = _choose(app);
        return false;
    }

    /// No prey is chosen: the last one's loot is taken.
    bool Idle() const { return !_prey; }

private:
    int _kills;
    Prey _choose;
    int _taken = 0;
    EntityRef _prey;
};

/// Hunts as `Hunt` does until `enough` holds, the loot of the last kill taken: a road hunts for what it needs,
/// whatever order the loot comes in.
class HuntUntil {
public:
    using Enough = std::function<bool(ZqGameApp&)>;
    explicit HuntUntil(Enough enough, Hunt::Prey prey = NearestTakeable)
        : _enough(std::move(enough)), _hunt(std::numeric_limits<int>::max(), std::move(prey)) {}

    bool operator()(ZqGameApp& app) {
        if (_hunt.Idle() && _enough(app)) return true;
        _hunt(app);
        return false;
    }

private:
    Enough _enough;
    Hunt _hunt;
};

/// Hunts until the purse holds `rizazi` of the race currency and `gold` of gold.
inline HuntUntil Earn(uint32_t rizazi, uint32_t gold = 0) {
    return HuntUntil([rizazi, gold](ZqGameApp& app) {
        return app.Login()->Step3.Rizazi >= rizazi && app.Login()->Step3.Gold >= gold;
    });
}

/// The steps from the home town to the first herd of the map: the avatar sets out once the world has told the purse
/// (`setOut` sees the client as she leaves), and is there when a monster is in view.
inline void ToTheHerd(PlayRoad& road, LocalServer& server, std::function<void(ZqGameApp&)> setOut = {}) {
    road.Then("to the herd",
              [&server, setOut = std::move(setOut)](ZqGameApp& app) {
                  if (app.Login()->Step3.Rizazi == 0 || !HerdOf(server, app)) return false;
                  if (setOut) setOut(app);
                  return GoToTheHerd(server, app);
              })
        .Then("near the herd", [](ZqGameApp& app) { return NearestMonster(app) != nullptr; });
}

/// Walks the avatar to an NPC whose shop sells the item and buys one there through the client's shop, as the
/// steps that follow on from the returned ones do; `Held` counts the item's pieces in the bag before.
struct Purchase {
    ServerContent::ItemName Item;
    EntityRef Npc;
    int Number = -1;
    uint8_t Amount = 1;
    /// What else the seller must offer, such as the smelter's ore processing.
    NpcAction Also = NpcAction::Shop;
    /// The count typed into the quantity box of a good that stacks; without it, Enter takes what the box offers.
    std::optional<uint32_t> Count;
    size_t Held = 0;

    /// The nearest NPC that sells the item, its good's number, and the walk and talk to it.
    bool FindAndWalk(ZqGameApp& app) {
        return Find(app) && app.App.Commands.Run(Command::ClickNpc, static_cast<int>(Npc->Serial));
    }
    /// The nearest NPC that sells the item and its good's number, for a road that clicks him itself.
    bool Find(ZqGameApp& app) {
        const glm::vec3 at = app.Local()->Pos;
        for (const EntityRef& entity : app.Login()->Model.Entities()) {
            const StoreEntry* store = entity->Kind == ObjKind::Npc ? ZqTables::Store(entity->StoreIndex) : nullptr;
            if (!store || MenuCode(*store, NpcAction::Shop) < 0 || MenuCode(*store, Also) < 0) continue;
            for (uint32_t number = 0; number < store->goods.size() / 2; ++number) {
                const StoreFeature::Good good = StoreFeature::GoodOf(*store, number);
                if (!good.Def || TableNumber(good.Table) != Item.Table || good.Def->Index != Item.Index) continue;
                if (!Npc || Flat(entity->Pos, at) < Flat(Npc->Pos, at)) Npc = entity, Number = int(number);
            }
        }
        if (!Npc) return false;
        Held = Pieces(app);
        return true;
    }
    bool Talking(ZqGameApp& app) const {
        return FeatureOf<NpcFeature>(*app.OfLogin()).Talking == Npc &&
               app.App.Commands.Run(Command::NpcMenu, MenuCode(*ZqTables::Store(Npc->StoreIndex), NpcAction::Shop));
    }
    bool Buy(ZqGameApp& app) const {
        ZqWindows* windows = FeatureOf<PlayWindows>(*app.OfLogin()).Windows();
        if (!windows || !windows->IsOpen(ZqWindows::Kind::Shop)) return false;
        return app.Login()->Step3.Store.Buy(Npc->StoreIndex, static_cast<uint32_t>(Number), ServerItemTable{Item.Table},
                                            Item.Index, Amount);
    }
    /// Has the hand put the good into the open shop's cart with a Shift-press and press OK, as a player buys a
    /// thing that does not stack; false while the shop is not up.
    bool BuyByHand(ZqGameApp& app, Hand& hand) const {
        ZqShopWindow* shop = FeatureOf<ShopWindowFeature>(*app.OfLogin()).Window();
        if (!shop || !shop->ShopVisible() || shop->ShopStore() != Npc->StoreIndex) return false;
        const auto& goods = shop->Goods();
        const auto good = std::ranges::find(goods, static_cast<uint32_t>(Number), &ZqShopWindow::Good::Serial);
        const int k = static_cast<int>(good - goods.begin());
        if (good == goods.end() || k >= ZqShopWindow::Slots) return false;
        hand.Click([shop, k] { return shop->SlotRect(k); }, 0, Key::LeftShift);
        // A good that stacks asks how many first, offering what the purse buys; Enter takes that.
        if (good->Def && good->Def->Overlap()) {
            hand.Do([] { return ZqUiKit::LastQuantity && ZqUiKit::LastQuantity->Open(); });
            if (Count) {
                for (int i = 0; i < 6; ++i)
                    hand.Tap(Key::Backspace);
                hand.Steps.push_back(
                    [count = *Count](InputSystem& in) { return in.Type(std::to_string(count)), true; });
                hand.Do([count = *Count] { return ZqUiKit::LastQuantity->Value == count; });
            }
            hand.Tap(Key::Return);
        }
        hand.Click([shop] { return &shop->Frame().Rect("ok_button"); });
        return true;
    }
    /// The bag holds more of the item than before: loot that comes in meanwhile does not count.
    bool Bought(ZqGameApp& app) const { return Pieces(app) > Held; }
    size_t Pieces(ZqGameApp& app) const {
        size_t pieces = 0;
        for (const HeldItem& held : app.Login()->Step3.Inventory.InStorage(StorageCode::Bag))
            pieces += TableNumber(held->Table) == Item.Table && held->Index == Item.Index ? held->Amount() : 0;
        return pieces;
    }
};

inline ServerContent::ItemName ItemCoded(LocalServer& server, std::string_view code) {
    return server.With([code](ServerContext& context, ServerFeatures&) { return context.Content.ItemByCode(code); })
        .value();
}

/// Chooses the first destination of the map-move prompt once it shows.
inline bool ChooseTheMove(ZqGameApp& app) {
    PortalPrompts& portals = FeatureOf<PortalPrompts>(*app.OfMap());
    return !portals.Prompt.empty() && app.App.Commands.Run(Command::ChoosePortal, portals.Prompt.front().Index);
}

/// The bag's item of that table and index, or null; and the amount that the bag holds of it.
inline HeldItem InBag(ZqGameApp& app, ServerContent::ItemName item) {
    for (const HeldItem& held : app.Login()->Step3.Inventory.InStorage(StorageCode::Bag))
        if (TableNumber(held->Table) == item.Table && held->Index == item.Index) return held;
    return nullptr;
}
inline uint32_t AmountInBag(ZqGameApp& app, ServerContent::ItemName item) {
    uint32_t sum = 0;
    for (const HeldItem& held : app.Login()->Step3.Inventory.InStorage(StorageCode::Bag))
        sum += TableNumber(held->Table) == item.Table && held->Index == item.Index ? held->Dur : 0;
    return sum;
}

/// Opens the bag unless it is open already (a shop opens it beside itself); true at once.
inline bool OpenTheBag(ZqGameApp& app, Hand& hand) {
    ZqWindows* windows = FeatureOf<PlayWindows>(*app.OfLogin()).EnsureWindows();
    if (!windows->InventoryVisible()) hand.Tap(Key::I);
    return true;
}

/// Talks to the NPC again, once (`asked` remembers it), and chooses the action from his dialog when it is open;
/// false until it is chosen.
inline bool ChooseAt(ZqGameApp& app, const EntityRef& npc, NpcAction action, bool& asked) {
    if (FeatureOf<NpcFeature>(*app.OfLogin()).Talking != npc) {
        if (!std::exchange(asked, true)) app.App.Commands.Run(Command::ClickNpc, static_cast<int>(npc->Serial));
        return false;
    }
    asked = false;
    return app.App.Commands.Run(Command::NpcMenu, MenuCode(*ZqTables::Store(npc->StoreIndex), action));
}

/// A step that has the hand right-click the bag's item of `item` in the open inventory, as a player uses it.
inline auto UseFromBag(Hand& hand, ServerContent::ItemName item) {
    return [&hand, item](ZqGameApp& app) {
        InventoryWindow* inventory = FeatureOf<PlayWindows>(*app.OfLogin()).Inventory();
        const HeldItem held = InBag(app, item);
        if (!inventory || !inventory->BagSlotRect(0) || !held) return false;
        hand.Click([inventory, slot = held->Slot] { return inventory->BagSlotRect(slot); }, 1);
        return true;
    };
}

/// A herd of the player's map as the sample game places it, and the level of its monsters.
struct Herd {
    glm::vec3 At;
    int Level = 1;
};

/// Where a hunter climbs fastest: of the herds of her map whose monsters she can take and that still teach her, the
/// herd of the strongest kind, the nearest one where several graze; none when no herd teaches her any more.
inline std::optional<Herd> ClimbingHerdOf(LocalServer& server, ZqGameApp& app) {
    const int map = app.Session()->Base.MapIndex;
    const int level = std::max(app.Login()->Combat.Level, 1);
    const glm::vec3 at = app.Local()->Pos;
    return server.With([map, level, at](ServerContext& context, ServerFeatures&) -> std::optional<Herd> {
        const MapPlace* place = context.Content.Map(map);
        if (!place) return std::nullopt;
        std::optional<Herd> best;
        for (const MonsterField& field : place->Fields) {
            const MonsterKind* kind = context.Content.Monster(field.Monster);
            const int of = kind ? std::max(kind->Level, 1) : 0;
            if (!kind || of > level + TakenAbove || KillExperience::GreyFrom(of) <= level) continue;
            const glm::vec3 herd(field.At[0], field.At[1], field.At[2]);
            if (!best || of > best->Level || (of == best->Level && Flat(herd, at) < Flat(best->At, at)))
                best = Herd{herd, of};
        }
        return best;
    });
}

/// Sets the avatar walking to a point of her map unless she is there or on her way; true once she stands near it.
inline bool WalkNear(ZqGameApp& app, glm::vec3 point, float near) {
    if (Flat(app.Local()->Pos, point) < near) return true;
    if (!app.Local()->Moving()) app.Local()->MoveTo(glm::vec3(point.x, app.Local()->Pos.y, point.z));
    return false;
}

/// A road from the home town to the nearest herd, a hunt until the purse holds `rizazi`, and the walk back. A hunter
/// who must reach `level` first climbs to it herd by herd: she walks to the herd of the strongest monsters that she
/// can take and that still teach her, and each kill there is of the strongest of them in view. A weaker monster on
/// the way teaches her a fraction of what they do, so she passes it by. She then earns the money at the home herd,
/// whose monsters her levels make short work of.
inline void EarnAtTheHerd(PlayRoad& road, LocalServer& server, glm::vec3& home, uint32_t rizazi, int level = 1) {
    if (level > 1) {
        road.Then("to the herd that teaches her most",
                  [&server, &home](ZqGameApp& app) {
                      if (app.Login()->Step3.Rizazi == 0 || !ClimbingHerdOf(server, app)) return false;
                      home = app.Local()->Pos;
                      return true;
                  })
            .Then(Format("level {0} by climbing", level),
                  HuntUntil([level](ZqGameApp& app) { return app.Login()->Combat.Level >= level; },
                            [&server](ZqGameApp& app) {
                                const std::optional<Herd> herd = ClimbingHerdOf(server, app);
                                const EntityRef prey = StrongestTeaching(app);
                                if (!prey || (herd && MonsterLevel(*prey) < herd->Level)) {
                                    if (herd) WalkNear(app, herd->At, 40);
                                    return EntityRef();
                                }
                                // A picture of each step of the climb, for a run that keeps them.
                                PlayRoad::Shot(Format("climb-{0}.png", MonsterLevel(*prey)));
                                return prey;
                            }))
            .Then("at the home herd", [&server](ZqGameApp& app) {
                CombatModel& combat = app.Login()->Combat;
                combat.AutoAttack = false;
                if (combat.Attacking) combat.StopAttack();
                const std::optional<glm::vec3> herd = HerdOf(server, app);
                return herd && WalkNear(app, *herd, 60);
            });
    } else {
        ToTheHerd(road, server, [&home](ZqGameApp& app) { home = app.Local()->Pos; });
    }
    road.Then(Format("the purse at {0} by hunting", rizazi),
              HuntUntil([rizazi](ZqGameApp& app) { return app.Login()->Step3.Rizazi >= rizazi; }))
        .Then("back in town", [&home](ZqGameApp& app) {
            // A monster of the herd may still be after her: she leaves it be and walks on.
            CombatModel& combat = app.Login()->Combat;
            combat.AutoAttack = false;
            if (combat.Attacking) combat.StopAttack();
            return WalkNear(app, home, 8);
        });
}

/// The merchant of the purchase, seen again once the avatar is back, is talked to and his shop opened; the good is
/// bought by hand from the shop window.
inline void BuyFromTheMerchant(PlayRoad& road, Purchase& good, Hand& hand) {
    const auto played = [&hand](ZqGameApp&) { return hand.Frame(*CanvasSystem::Current().Input()); };
    road.Then("to the merchant", [&good](ZqGameApp& app) { return good.FindAndWalk(app); })
        .Then("his shop", [&good](ZqGameApp& app) { return good.Talking(app); })
        .Then("the good put in the cart and OK pressed",
              [&good, &hand](ZqGameApp& app) { return good.BuyByHand(app, hand); })
        .Then("pressed", played)
        .Then("bought; Esc until the shop is shut", [&good, &hand](ZqGameApp& app) {
            if (!good.Bought(app) || !hand.Frame(*CanvasSystem::Current().Input())) return false;
            if (!FeatureOf<ShopWindowFeature>(*app.OfLogin()).Window()->ShopVisible()) return true;
            hand.Tap(Key::Escape);
            return false;
        });
}

/// The item's price in the client's item table; 0 for an item that it lacks.
inline uint32_t PriceOf(ServerContent::ItemName item) {
    const ItemDef* def = ZqStep3Data::ItemOf(ServerItemTable(item.Table), item.Index);
    return def ? uint32_t(def->Price) : 0;
}

}  // namespace zq
