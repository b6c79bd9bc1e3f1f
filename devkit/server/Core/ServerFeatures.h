/*
 * Holds the features by value, so the order of the members is the order in which they are made,
 * and the reverse is the order in which they are destroyed. A feature may be handed a reference to
 * one above it and use it from its constructor to its destructor; one below it is not built yet.
 * Handlers that refer to a feature hold good only while this struct lives, so the network has to
 * stop first, as its `Stop` still runs the close handlers.
 */
#pragma once

#include "server/Admin/AdminCommands.h"
#include "server/Admin/AdminFeature.h"
#include "server/Login/LoginFeature.h"
#include "server/People/AuctionHouse.h"
#include "server/People/BagFeature.h"
#include "server/People/BattlePassFeature.h"
#include "server/People/BuddyFeature.h"
#include "server/People/ChatFeature.h"
#include "server/People/CombiningFeature.h"
#include "server/People/CreditShopFeature.h"
#include "server/People/CreditsFeature.h"
#include "server/People/DailyEventsFeature.h"
#include "server/People/GuildFeature.h"
#include "server/People/HotBarFeature.h"
#include "server/People/ItemFeature.h"
#include "server/People/LooksFeature.h"
#include "server/People/MailboxFeature.h"
#include "server/People/MakingFeature.h"
#include "server/People/MoneyDeskFeature.h"
#include "server/People/PartyFeature.h"
#include "server/People/QuestGiverFeature.h"
#include "server/People/RaceOfficeFeature.h"
#include "server/People/SmeltingFeature.h"
#include "server/People/StoreFeature.h"
#include "server/People/TradeFeature.h"
#include "server/People/TrunkFeature.h"
#include "server/People/TrunkHintFeature.h"
#include "server/People/TrunkSortFeature.h"
#include "server/People/UpgradeFeature.h"
#include "server/Voice/VoiceRelayFeature.h"
#include "server/World/BattleUnitFeature.h"
#include "server/World/CastFeature.h"
#include "server/World/CombatFeature.h"
#include "server/World/DarkHoleFeature.h"
#include "server/World/EffectFeature.h"
#include "server/World/FarmFeature.h"
#include "server/World/ForceFeature.h"
#include "server/World/HolyWarFeature.h"
#include "server/World/MonsterHerds.h"
#include "server/World/MoveFeature.h"
#include "server/World/PortalFeature.h"
#include "server/World/RadarFeature.h"
#include "server/World/RecallFeature.h"
#include "server/World/ShipFeature.h"
#include "server/World/SpeedCheckFeature.h"
#include "server/World/StreamerRoster.h"
#include "server/World/StrikeFeature.h"
#include "server/World/WorldPresence.h"
#include "server/Zone/EntryFeature.h"
#include "server/Zone/LobbyFeature.h"
#include "server/Zone/ZoneClients.h"

namespace zq {

/// Every feature of the server, in the order in which they sign in. A new feature is one member here.
struct ServerFeatures {
    // When one feature's constructor throws, for instance over an opcode that a router already
    // holds, those made before it are destroyed in reverse order and the whole construction fails.
    explicit ServerFeatures(ServerContext& context);

    // Made first and destroyed last, so it is there for the whole life of every other feature.
    ZoneClients Clients;
    AdminCommands Commands;
    LoginFeature Login;
    LobbyFeature Lobby;
    WorldPresence World;
    MonsterHerds Monsters;
    RadarFeature Radar;
    EntryFeature Entry;
    MoveFeature Moves;
    SpeedCheckFeature SpeedCheck;
    PortalFeature Portals;
    RecallFeature Recalls;
    DarkHoleFeature DarkHole;
    ShipFeature Ship;
    StreamerRoster Streamers;
    LooksFeature Looks;
    ItemFeature Items;
    CombatFeature Combat;
    BattleUnitFeature Units;
    PartyFeature Party;
    EffectFeature Effects;
    CastFeature Casts;
    ForceFeature Forces;
    FarmFeature Farm;
    StrikeFeature Strikes;
    HolyWarFeature HolyWar;
    // Place in this list also decides the turn of handlers added during construction: a close
    // handler added here would run after one from `Party` and before one from `Guilds`, since
    // `OnClosed` walks its list in the order of adding.
    TradeFeature Trade;
    StoreFeature Stores;
    MoneyDeskFeature MoneyDesk;
    RaceOfficeFeature RaceOffice;
    /// The one credit balance of each account, which the auction, the cash shop and the season pass spend.
    CreditsFeature Credits;
    // Stays below `Credits`, as `CreditShop` and `Pass` do, so that the balance exists before its
    // spenders and outlives them.
    AuctionHouse Auction;
    QuestGiverFeature Quests;
    TrunkFeature Trunk;
    TrunkSortFeature TrunkSort;
    TrunkHintFeature TrunkHint;
    UpgradeFeature Upgrades;
    MakingFeature Making;
    CombiningFeature Combining;
    SmeltingFeature Smelting;
    BagFeature Bags;
    HotBarFeature HotBar;
    GuildFeature Guilds;
    ChatFeature Chat;
    BuddyFeature Buddies;
    MailboxFeature Mailbox;
    VoiceRelayFeature Voice;
    DailyEventsFeature Daily;
    CreditShopFeature CreditShop;
    BattlePassFeature Pass;
    // Made last, when every other feature is complete, and destroyed first.
    AdminFeature Admin;
};

}  // namespace zq
