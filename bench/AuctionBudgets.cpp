// What the auction's buy window costs the main thread: its first opening, which builds the frame, the filters and
// the buttons, and a rebuild with a full page of ten listings, which every change of the auction model brings.

#include <memory>

#include "Budget.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Input/InputSystem.h"
#include "Game/Auction/ZqAuction.h"
#include "Game/Character/Step3Model.h"
#include "Support/Engine/TestEngine.h"
#include "Support/Game/GameData.h"
#include "Support/SampleGame.h"
#include "Support/UI/QuietAuction.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqUiSkin.h"
#include "UI/Windows/Auction/ZqAuctionWindows.h"

namespace zq {
namespace {

struct AuctionHall {
    GameData Data{{"--data", SampleGameFolder().string()}};
    HeadlessEngine Engine{{1280, 720}};
    InputSystem Input{Engine};
    CanvasSystem Canvases{Engine, Input};
    ZqUiSkin Skin{SampleGameFolder() / "Assets" / "out", false};
    std::unique_ptr<ZqHud> Hud;
    Step3Model Character{[] { return int64_t{0}; }};
    ZqAuction Auction;

    AuctionHall() {
        for (const std::string_view pack : ZqHud::HudPacks)
            Skin.Ensure(pack);
        Hud = std::make_unique<ZqHud>(Skin, "DejaVu Sans");
        Character.BagNum = 2;
        Auction.Options = market_options{.Ver = 1, .Flags = 3, .CoinRizazi = 1000, .CoinMaxPrice = 10000};
        // A page of ten weapons with their sockets, the second of three, one of them priced in credits.
        const ZqAuction::Key key{0, 0, 0, 0, 1};
        AuctionPage page{.Division = 0, .Page = 1, .Ver = 7, .MaxPage = 3};
        for (uint32_t i = 0; i < 10; ++i) {
            page.Items.push_back({.Regist = 100 + i,
                                  .Table = ServerItemTable::Weapon,
                                  .Index = static_cast<uint16_t>(i % 3),
                                  .Dur = 500,
                                  .Upt = 0x3FFFFF01,
                                  .Price = 1000 * (i + 1),
                                  .Owner = 9000 + i,
                                  .OwnerName = "Seller",
                                  .LeftSec = 3600});
        }
        Auction.CoinIds.insert(105);
        Auction.Division = Auction.Class = Auction.SubClass = Auction.Sort = 0;
        Auction.OnSearch(&page, key, 0);
    }

    std::unique_ptr<ZqAuctionWindows> Make() {
        return std::make_unique<ZqAuctionWindows>(Hud->Ui, *Hud->Root(), Auction, Character, QuietAuctionServices(),
                                                  QuietAuctionRequests());
    }
};

ZQ_BUDGET("auction") {
    AuctionHall hall;
    hall.Make()->OpenBuy();  // the first opening cuts the sprites, which the skin keeps
    const double open = BestWallMs([&] {
        const auto windows = hall.Make();
        windows->OpenBuy();
        KeepAlive(windows);
    });
    report.AtMost("auction: buy window first open", open, 10, "ms");

    const auto windows = hall.Make();
    windows->OpenBuy();
    const double rebuild = BestWallMs([&] { hall.Auction.Touch(); });
    report.AtMost("auction: buy window rebuild with a full page", rebuild, 3, "ms");
}

}  // namespace
}  // namespace zq
