// The HUD's labels that follow the world: names and plates over characters and damage numbers over the hit, on a
// headless engine whose camera looks at a few characters.
#include <cmath>
#include <functional>
#include <map>

#include <gtest/gtest.h>

#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Input/InputSystem.h"
#include "Game/Badges/ZqBadges.h"
#include "Game/Combat/CombatModel.h"
#include "Game/World/WorldModel.h"
#include "Support/Engine/TestEngine.h"
#include "Support/Game/GameData.h"
#include "Support/LogCapture.h"
#include "Support/SampleGame.h"
#include "Support/TempDir.h"
#include "Support/UI/PlainPlates.h"
#include "UI/Hud/HudCharNames.h"
#include "UI/Hud/HudDamage.h"
#include "UI/Hud/HudGauges.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqUiSkin.h"
#include "View/Characters/CharacterView.h"

namespace zq {
namespace {

// Each HUD here reads the world through the callbacks and pointers given to Bind. A test therefore
// changes the camera, a view, the pointer's entity or the combat state in place, runs Frames, and
// then looks at the plates and numbers the HUD built from them.
class HudWorld : public testing::Test {
protected:
    // HudDamage keeps static state that outlives one HUD, so it is reset before the first HUD of a
    // test is made and again after the last is gone.
    void SetUp() override {
        Camera = Engine.AddCamera({0, 2, -10}, {0, 1, 0});
        Avatar = MakeView({0, 0, 0});
        HudDamage::ForgetForTests();
        Make(SampleGameFolder() / "Assets" / "client");
    }
    // The HUD goes first, while the world, combat model and views it was bound to still exist. The
    // static Defs are cleared so that nothing is carried into the next test.
    void TearDown() override {
        Hud.reset();
        ZqUi::Defs.clear();
        HudDamage::ForgetForTests();
    }

    // Replaces the HUD but keeps the world, the views and the combat state, so entities added
    // earlier stay valid. The old HUD is reset first because assigning the new one directly would
    // have both alive for a moment. The extra step runs last before Bind and can override any
    // default; an empty client root gives a HUD without the damage sheet, and a null skin means
    // the fixture's own.
    void Make(const Path& clientRoot, std::function<void(HudLogin&)> more = {}, ZqUiSkin* skin = nullptr) {
        Hud.reset();
        Hud = std::make_unique<ZqHud>(skin ? *skin : Skin, "DejaVu Sans");
        Hud->ClientRoot = clientRoot;
        HudLogin login;
        PlainPlates(login);
        login.InWorld = [] { return true; };
        login.Combat = &Combat;
        login.World = &World;
        login.OwnName = [] { return std::string("Marta"); };
        login.AvatarSerial = [] { return 1u; };
        login.WorldCamera = [this] { return Camera.Get(); };
        login.AvatarView = [this] { return Avatar.Get(); };
        // An entity that was not given a view through Add yields null here.
        login.ViewOf = [this](const WorldEntity& e) -> const CharacterView* {
            const auto found = Views.find(e.Key());
            return found == Views.end() ? nullptr : found->second.Get();
        };
        Hud->Hovered = [this] { return Hovered.get(); };
        if (more) more(login);
        Hud->Bind(std::move(login));
    }

    Handle<CharacterView> MakeView(Vec3 scene) {
        const NodeHandle node = Engine.GetScene().Create("view");
        node->SetPosition(scene);
        return node->Add<CharacterView>();
    }

    // The entity has to appear in the world before TryGet can return it. Its view is stored under
    // the same key that ViewOf looks up, which is how the HUD finds where to put the plate.
    EntityRef Add(ObjKind kind, uint32_t serial, std::string name, Vec3 scene) {
        World.OnAppear({.Kind = kind, .Serial = serial});
        EntityRef entity = World.TryGet(kind, serial);
        entity->Name = std::move(name);
        Views[entity->Key()] = MakeView(scene);
        return entity;
    }

    // Counts frames, not seconds: the engine steps first, then the HUD with a sixtieth of a
    // second, so Frames(60) is one second of HUD time.
    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) {
            Engine.Frames(1);
            _now += 1.0 / 60;
            Hud->Frame(1.0f / 60, _now);
        }
    }

    /// The numbers that are shown, on the world's layer of the damage numbers.
    int Numbers() const {
        const Element* layer = Hud->Root()->Find("Damage");
        int shown = 0;
        // Without the layer the loop does not run and the result is 0. Hidden children are
        // skipped, so a number that has ended does not count even if its element remains.
        for (size_t i = 0; layer && i < layer->ChildCount(); ++i) {
            const Element& child = layer->Child(i);
            shown += child.Name == "Dmg" && child.ActiveSelf();
        }
        return shown;
    }

    // The pointer leads into the HUD's own map and is null when there is no plate. Look it up
    // again after Frames, since a frame may drop the entry.
    const HudCharNames::CharPlate* Plate(int64_t key) const {
        const auto found = Hud->CharNames->Plates.find(key);
        return found == Hud->CharNames->Plates.end() ? nullptr : &found->second;
    }
    static std::string NameOf(const HudCharNames::CharPlate& plate) {
        return plate.Name.Get()->As<zq::Label>()->Text();
    }

    GameData _data{{"--data", SampleGameFolder().string()}};
    // Declaration order matters: the input and canvas systems below are built from the engine, as
    // the combat model is from the world and clock.
    HeadlessEngine Engine{{1280, 720}};
    InputSystem Input{Engine};
    CanvasSystem Canvases{Engine, Input};
    ZqUiSkin Skin{SampleGameFolder() / "Assets" / "out", false};
    Handle<zq::Camera> Camera;
    Handle<CharacterView> Avatar;
    std::map<uint64_t, Handle<CharacterView>> Views;
    EntityRef Hovered;
    double _now = 0;

    GameClock Clock;
    WorldModel World{Clock};
    CombatModel Combat{World, Clock, [] { return int64_t{0}; }};
    // Declared last, so it is also destroyed before everything it points to.
    std::unique_ptr<ZqHud> Hud;
};

TEST_F(HudWorld, NamesShowOverPlayersAndTheOwnPlateCarriesItsBars) {
    Combat.Hp = 50;
    Combat.MaxHp = 100;
    const EntityRef ivo = Add(ObjKind::Player, 7, "Ivo <b>", {2, 0, 3});
    const EntityRef hog = Add(ObjKind::Monster, 8, "Hog", {-2, 0, 3});
    Frames();
    const HudCharNames::CharPlate* own = Plate(HudCharNames::AvatarNameKey);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(NameOf(*own), "Marta");
    ASSERT_TRUE(own->Bars);
    EXPECT_TRUE(own->Bars.Get()->ActiveSelf());
    EXPECT_FLOAT_EQ(own->Fill[0].Get()->As<CanvasImage>()->Fill().Amount, 0.5f);
    // The stamina bar is off until its switch is clicked.
    EXPECT_FALSE(own->Fill[2].Get()->ActiveSelf());
    const HudCharNames::CharPlate* other = Plate(static_cast<int64_t>(ivo->Key()));
    ASSERT_NE(other, nullptr);
    // Other people's names are plain text: their tags stay as typed.
    EXPECT_EQ(NameOf(*other), "Ivo <b>");
    EXPECT_FALSE(other->Name.Get()->As<zq::Label>()->Style().Rich);
    EXPECT_FALSE(Plate(static_cast<int64_t>(hog->Key())));

    // A monster under the pointer shows its name in the monster colour; the target never has a plate.
    Hovered = hog;
    Frames();
    const HudCharNames::CharPlate* hovered = Plate(static_cast<int64_t>(hog->Key()));
    ASSERT_NE(hovered, nullptr);
    EXPECT_EQ(hovered->Name.Get()->As<zq::Label>()->Style().Tint, Color::FromBytes(0xFF, 0xB0, 0x50, 255));
    // The pointer still rests on the hog, so this shows that being the target wins over being
    // hovered. The plate stays in the map and only its root is switched off.
    Combat.Target = hog;
    Frames();
    EXPECT_FALSE(Plate(static_cast<int64_t>(hog->Key()))->Root.Get()->ActiveSelf());

    // The two switches are independent: the names go off for Ivo while the own plate still turns
    // its third bar on.
    Hud->Gauges->PlateBarsOn[2] = true;
    Hud->CharNames->ShowCharNames = false;
    Frames();
    EXPECT_TRUE(Plate(HudCharNames::AvatarNameKey)->Fill[2].Get()->ActiveSelf());
    EXPECT_FALSE(Plate(static_cast<int64_t>(ivo->Key()))->Root.Get()->ActiveSelf());
}

TEST_F(HudWorld, AGuildShowsOnItsMembersPlateOnceItsNameIsKnownAndAsTyped) {
    // The guilds as the login's social topic knows them: a name once the server has answered, empty when it had none.
    std::map<uint32_t, std::string> known;
    std::map<uint32_t, int> asked;
    Make(SampleGameFolder() / "Assets" / "client", [&](HudLogin& login) {
        // Ivo is in guild 40 and Cid in 41; anyone else, such as Lone, gets 0, which means no
        // guild.
        login.GuildOf = [](const WorldEntity& e) { return e.Serial == 7 ? 40u : e.Serial == 8 ? 41u : 0u; };
        login.GuildNameOf = [&](uint32_t guild) -> std::optional<std::string> {
            const auto found = known.find(guild);
            return found == known.end() ? std::nullopt : std::optional(found->second);
        };
        login.WantGuildInfo = [&](uint32_t guild) { ++asked[guild]; };
        login.OwnGuild = [] { return std::string("Hearth <i>Keepers</i>"); };
    });
    const EntityRef ivo = Add(ObjKind::Player, 7, "Ivo", {2, 0, 3});
    const EntityRef cid = Add(ObjKind::Player, 8, "Cid", {-2, 0, 3});
    const EntityRef lone = Add(ObjKind::Player, 9, "Lone", {0, 0, 4});
    // A missing plate or guild element gives "-", so an expected empty string also proves that
    // both exist and only the text is empty.
    const auto guildLine = [&](int64_t key) -> std::string {
        const HudCharNames::CharPlate* plate = Plate(key);
        if (!plate || !plate->Guild) return "-";
        const zq::Label* label = plate->Guild.Get()->As<zq::Label>();
        EXPECT_FALSE(label->Style().Rich) << "a guild's name is other people's text";
        return label->Text();
    };
    Frames();
    EXPECT_EQ(guildLine(static_cast<int64_t>(ivo->Key())), "") << "no line while the name is asked";
    EXPECT_GE(asked[40], 1);
    EXPECT_GE(asked[41], 1);
    // Uses count because indexing the map would insert the key.
    EXPECT_EQ(asked.count(0), 0u) << "no guild, nothing to ask";
    const int askedBefore = asked[40];
    EXPECT_EQ(guildLine(HudCharNames::AvatarNameKey), "Hearth <i>Keepers</i>");

    // The callbacks hold this map by reference, so the next frame sees the answers without a new
    // Bind.
    known = {{40, "Oaks <b>"}, {41, ""}};
    Frames();
    EXPECT_EQ(guildLine(static_cast<int64_t>(ivo->Key())), "Oaks <b>");
    EXPECT_EQ(asked[40], askedBefore) << "a known guild is not asked again";
    EXPECT_EQ(guildLine(static_cast<int64_t>(cid->Key())), "") << "a guild without a name has no line";
    EXPECT_EQ(guildLine(static_cast<int64_t>(lone->Key())), "");
}

TEST_F(HudWorld, APlateGoesWithItsCharacterAndANonFiniteOneIsNeverPlaced) {
    const EntityRef ivo = Add(ObjKind::Player, 7, "Ivo", {2, 0, 3});
    const EntityRef lost = Add(ObjKind::Player, 9, "Lost", {2, 0, 3});
    // Moved before the first frame, so no plate can remain from an earlier, finite position.
    Views[lost->Key()]->GetNode().SetPosition({NAN, 0, 3});
    Frames();
    EXPECT_TRUE(Plate(static_cast<int64_t>(ivo->Key())));
    EXPECT_FALSE(Plate(static_cast<int64_t>(lost->Key())));
    // Behind the camera it is kept, hidden; gone from the world it is destroyed.
    Views[ivo->Key()]->GetNode().SetPosition({0, 0, -20});
    Frames();
    ASSERT_TRUE(Plate(static_cast<int64_t>(ivo->Key())));
    EXPECT_FALSE(Plate(static_cast<int64_t>(ivo->Key()))->Root.Get()->ActiveSelf());
    // The view stays in Views, so it is the entity's removal from the world that ends the plate.
    World.OnRemove({.Kind = ObjKind::Player, .Serial = 7});
    Frames();
    EXPECT_FALSE(Plate(static_cast<int64_t>(ivo->Key())));
    // Only the own plate is left: Ivo is gone and Lost has no place on the screen.
    EXPECT_EQ(Hud->CharNames->PlatesShown, 1);
}

TEST_F(HudWorld, ABadgeStandsOverItsCharacterAndAMissingImageIsWarnedAboutOnce) {
    ZqBadges badges;
    ASSERT_TRUE(badges.OnList(Bytes{1, 1, 0, 7, 0, 0, 0, ZqBadges::First}));
    const auto withBadges = [&badges](HudLogin& login) { login.Badges = &badges; };
    const EntityRef ivo = Add(ObjKind::Player, 7, "Ivo", {2, 0, 3});
    const auto badge = [&] {
        const HudCharNames::CharPlate* plate = Plate(static_cast<int64_t>(ivo->Key()));
        const Element* icon = plate ? plate->Badge[0].Get() : nullptr;
        return icon && icon->ActiveSelf();
    };
    {
        // The capture starts before Make so that warnings raised while binding count too, and the
        // scope ends it before the second capture begins.
        const ConsoleCapture console;
        Make(SampleGameFolder() / "Assets" / "client", withBadges);
        Frames(2);
        EXPECT_TRUE(badge());
        EXPECT_EQ(console.Count("[badge]"), 0) << console.Text();
    }
    TempDir empty;
    ZqUiSkin bare{empty.Root(), false};
    const ConsoleCapture console;
    Make(SampleGameFolder() / "Assets" / "client", withBadges, &bare);
    // Several frames, so that a warning repeated on each frame would push the count past one.
    Frames(3);
    EXPECT_FALSE(badge());
    EXPECT_EQ(console.Count("[badge] image ZqBadges/first missing"), 1) << console.Text();
    // The badges and the bare skin are locals that end with this body, before TearDown runs, so
    // the HUD using them has to go here.
    Hud.reset();
}

TEST_F(HudWorld, DamageDigitsComeFromTheSheetAndAreGoneAfterNineTenths) {
    // Taken after SetUp has already bound a HUD; the later count of one more shows that the sheet
    // is read when a number first needs it.
    const int reads = HudDamage::FontReads;
    Combat.Popups.Add({.Text = DamageText::From(123, false), .OnSelf = true});
    Frames();
    ASSERT_EQ(Numbers(), 1);
    ASSERT_EQ(Hud->Damage->Nums.size(), 1u);
    EXPECT_EQ(Hud->Damage->Nums.front().Len, 3);
    EXPECT_FALSE(Hud->Damage->Nums.front().Fixed);
    Combat.Popups.Add({.Text = DamageText::From(0, false), .OnSelf = true});
    Frames();
    EXPECT_EQ(Numbers(), 2);
    EXPECT_TRUE(Hud->Damage->Nums.back().Fixed);
    // Counted from the frame that first showed each, the numbers are now 53 and 52 frames old,
    // about 0.88 and 0.87 seconds. Three more frames make that 0.93 and 0.92, past the limit for
    // both.
    Frames(52);
    EXPECT_EQ(Numbers(), 2);
    Frames(3);
    EXPECT_EQ(Numbers(), 0);
    // The sheet is read once for a HUD, however many numbers it shows; a HUD made after the last one went (with
    // its renderer) reads it again and still draws digits, not text.
    EXPECT_EQ(HudDamage::FontReads, reads + 1);
    // Old popups are removed so that the new HUD has just the 5 to draw, which the size check
    // below relies on.
    Combat.Popups.Items.clear();
    Make(SampleGameFolder() / "Assets" / "client");
    Combat.Popups.Add({.Text = DamageText::From(5, false), .OnSelf = true});
    Frames();
    EXPECT_EQ(Numbers(), 1);
    EXPECT_EQ(Hud->Damage->Nums.size(), 1u) << "digits from the sheet";
    EXPECT_EQ(HudDamage::FontReads, reads + 2);
}

TEST_F(HudWorld, WithoutTheSheetDamageIsTextThatLastsLonger) {
    Make({});
    // No entity with serial 99 was added, so this popup has no character to stand over and only
    // the 9 becomes a text.
    Combat.Popups.Add({.Kind = CombatKind::Player, .Serial = 99, .Text = DamageText::From(40, true), .Style = 2});
    Combat.Popups.Add({.Text = DamageText::From(9, false), .OnSelf = true});
    Frames();
    ASSERT_EQ(Hud->Damage->Texts.size(), 1u);
    const zq::Label& text = *Hud->Damage->Texts.front().Text.Get()->As<zq::Label>();
    EXPECT_EQ(text.Text(), "9");
    // The text is now one second old, when digits from the sheet would be gone; 13 more frames
    // bring it to about 1.22 seconds, past its end.
    Frames(60);
    EXPECT_EQ(Numbers(), 1);
    Frames(13);
    EXPECT_EQ(Numbers(), 0);
}

}  // namespace
}  // namespace zq
