/*
 * Checks the wording a bug report is filled with, and then the way in to its window. The wording
 * tests call static helpers of BugReportFeature on plain values, so they need no running
 * application. The last test starts a whole controller without a canvas and follows the command
 * and the chat line to the point where they are consumed locally, with no capture begun and
 * nothing sent.
 */
#include <gtest/gtest.h>

#include "App/Core/ZqGameApp.h"
#include "App/Features/BugReportFeature.h"
#include "App/Session/ZoneDispatch.h"
#include "Engine/Render/Graphics.h"
#include "Game/World/WorldEntity.h"
#include "Support/Game/GameData.h"
#include "Support/LogCapture.h"

namespace zq {
namespace {

TEST(BugReportFeature, GraphicsSummaryNamesEveryChoiceAndClampsTheTextureStep) {
    // Default options print as the High preset, so changing a default value breaks this text just
    // as changing the wording does.
    EXPECT_EQ(BugReportFeature::GraphicsSummary(GraphicsOptions{}),
              "High, scale 1.00 Stp, textures 1/1, shadows 120, view 1500, vsync on, hdr on, ui hd on, map hd on");
    // The scale is printed with two decimals and the shadow distance with none, so 0.755 reads
    // 0.76 and 60.4 reads 60. The limit of 7 ends at the 1/8 step.
    GraphicsOptions custom{.preset = GraphicsPreset::Custom,
                           .renderScale = 0.755f,
                           .upscaler = GraphicsOptions::Fsr,
                           .textureMipLimit = 7,
                           .shadowDistance = 60.4f,
                           .viewDistance = 800,
                           .vSync = false,
                           .hdr = false,
                           .uiHd = true,
                           .mapHd = false};
    EXPECT_EQ(BugReportFeature::GraphicsSummary(custom),
              "Custom, scale 0.76 Fsr, textures 1/8, shadows 60, view 800, vsync off, hdr off, ui hd on, map hd off");
    // A limit below zero reads as full size. The comma in the searched text matters: without it a
    // step such as 1/16 would match too.
    custom.textureMipLimit = -2;
    EXPECT_NE(BugReportFeature::GraphicsSummary(custom).find("textures 1/1,"), std::string::npos);
}

TEST(BugReportFeature, TheGraphicsCardsMemoryIsToldOrSaidToBeUnknown) {
    DeviceInfo card{.Api = "OpenGLES3", .Name = "GeForce 1060", .VideoMemoryMb = 6144};
    EXPECT_EQ(BugReportFeature::GpuSummary(card, 16000), "GeForce 1060 (OpenGLES3), 6144 MB VRAM, 16000 MB RAM");
    card.VideoMemoryMb = 0;
    EXPECT_EQ(BugReportFeature::GpuSummary(card, 16000), "GeForce 1060 (OpenGLES3), unknown VRAM, 16000 MB RAM");
}

TEST(BugReportFeature, PresetsAndKindsHaveThePlayersWords) {
    GameData data;
    // The value 9 is outside the named presets and must still give a word, so the last row expects
    // Ultra for it.
    const std::pair<GraphicsPreset, std::string_view> presets[] = {
        {GraphicsPreset::Low, "Low"},       {GraphicsPreset::Medium, "Medium"},
        {GraphicsPreset::High, "High"},     {GraphicsPreset::Ultra, "Ultra"},
        {GraphicsPreset::Custom, "Custom"}, {static_cast<GraphicsPreset>(9), "Ultra"}};
    for (const auto& [preset, name] : presets)
        EXPECT_EQ(BugReportFeature::GraphicsPresetName(preset), name);
    const std::pair<ObjKind, std::string_view> kinds[] = {{ObjKind::Player, "player"}, {ObjKind::Monster, "monster"},
                                                          {ObjKind::Npc, "NPC"},       {ObjKind::Animus, "Animus"},
                                                          {ObjKind::Tower, "Tower"},   {ObjKind::Miner, "Miner"}};
    for (const auto& [kind, name] : kinds)
        EXPECT_EQ(BugReportFeature::BugKindName(kind), name);
}

TEST(BugReportFeature, TargetsAreNamedByThemselvesTheirTableOrTheirKind) {
    GameData data;
    // The table has one row, index 0. RecIndex 0 therefore finds a name and 99 finds none.
    data.Write("monsters.json",
               R"({"monsters": [{"index": 0, "name": "Ash Wolf", "code": "wolf_a", "glb": "Mob/wolf_a.glb",
                                 "level": 12}]})");
    // An entity's own name wins over the table's, and the table's over the kind: without a name
    // the wolf is Ash Wolf, and once named it is Grey.
    WorldEntity wolf{.Kind = ObjKind::Monster, .RecIndex = 0};
    EXPECT_EQ(BugReportFeature::BugTargetName(wolf), "Ash Wolf");
    wolf.Name = "Grey";
    EXPECT_EQ(BugReportFeature::BugTargetName(wolf), "Grey");
    // The fallback starts with a capital, Monster, where BugKindName gives monster for the same
    // kind.
    EXPECT_EQ(BugReportFeature::BugTargetName(WorldEntity{.Kind = ObjKind::Tower}), "Tower");
    EXPECT_EQ(BugReportFeature::BugTargetName(WorldEntity{.Kind = ObjKind::Monster, .RecIndex = 99}), "Monster");
}

TEST(BugReportFeature, TheEscEntryIsSignedInAndNothingOpensWithoutTheInWorldScreen) {
    GameData data;
    MemoryLog log;
    ZqGameApp app{log, ZqGameConfig{}, ZqGameApp::Options{.Deferred = false}};
    app.Start();
    Closable* entry = app.App.Close.Find(BugReportFeature::BugWindowId);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Name, "bugreport");
    EXPECT_FALSE(entry->IsOpen());
    entry->Close();  // with no window, nothing to do

    ASSERT_EQ(app.Hud, nullptr) << "no canvas system in this test";
    EXPECT_TRUE(app.App.Commands.Run(Command::BugReport));
    // Both calls return true although no capture starts, so true means the request was consumed,
    // not that a window opened.
    EXPECT_TRUE(app.Zone.SendChatLine("/bug the door will not open", ChatChannel::Circle));
    EXPECT_FALSE(app.Bug.Flow().Capturing());
    EXPECT_EQ(app.Zone.ChatSent, 0) << "the command never goes to the server";
}

}  // namespace
}  // namespace zq
