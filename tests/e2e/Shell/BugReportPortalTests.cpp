#include <gmock/gmock.h>

#include "Game/Feedback/ZqBugAuto.h"
#include "Game/Feedback/ZqBugUpload.h"
#include "Game/Launcher/ZqPortalClient.h"
#include "Net/Delivery/ZqHttp.h"
#include "Platform/Settings.h"
#include "Support/LogCapture.h"
#include "Support/TempDir.h"
#include "UI/Feedback/ZqBugPictures.h"
#include "server/Web/WebServer.h"

namespace zq {
namespace {

using testing::HasSubstr;
using testing::Not;

Image Gradient(int width, int height) {
    Image picture(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            picture.At(x, y) = {uint8_t(x * 255 / width), uint8_t(y * 255 / height), 90, 255};
    }
    return picture;
}

/// A report as the game prepares it (the shrunk screenshot, the crop around the target and the masked end of the
/// log), sent to the local portal by a player who signed in through the launcher.
TEST(BugReportPortalTest, ThePortalReceivesDecodablePicturesAndARedactedLog) {
    TempDir reports, home;
    WebServer web(WebOptions{.ReportFolder = reports.Root()}, INetLog::Null());
    web.Start();
    ZqPortalClient portal(std::make_shared<ZqHttpClient>(10), *WebAddress::Parse(web.Address()));
    ASSERT_TRUE(portal.SignIn("adalind", "secret", {}).Ok());
    const ZqBugLink link = portal.BugLink("android 1.0");
    ASSERT_TRUE(link.CanSend());

    const Path log =
        home.Write("Player.log", "[zq] signed in as adalind\n[zq] token " + link.Token() + "\n[zq] map loaded\n");
    const Image screen = ZqBugPictures::Shrink(Gradient(2560, 1440), ZqBugReport::MaxShotWidth);
    const auto crop = ZqBugPictures::CropRect({600, 300}, {700, 350}, screen.Width, screen.Height, 2560);
    ASSERT_TRUE(crop);
    const Image closeUp = screen.Cropped(crop->X, crop->Y, crop->Width, crop->Height);
    ZqBugPayload payload{
        .Category = 0, .Title = "Stuck", .Text = "I fell through the bridge by the mill", .Where = "1"};
    for (const auto& [picture, png] : {std::pair{&screen, false}, std::pair{&closeUp, true}}) {
        ZqBugPictures::Encoded shot = ZqBugPictures::EncodeShot(*picture, png);
        payload.Files.push_back({.Part = "screenshot", .Name = shot.Name, .Type = shot.Type, .Data = shot.Data});
    }
    payload.Files.push_back(ZqBugFile::OfLog(ZqBugAuto().Block(), log, {"adalind"}, link.Secrets()));

    std::string error;
    const ZqBugResult result = ZqBugUpload::Send(link, payload, &error);
    ASSERT_EQ(result.What, ZqBugResult::Kind::Ok) << error;
    EXPECT_EQ(result.Id, 1);

    const std::vector<FeedbackReport> received = web.Portal().Reports();
    ASSERT_EQ(received.size(), 1u);
    ASSERT_EQ(received[0].Files.size(), 3u);
    const Image screenBack = Image::Decode(received[0].Files[0].Data);
    EXPECT_EQ(screenBack.Width, 1920);
    EXPECT_EQ(screenBack.Height, 1080);
    EXPECT_EQ(received[0].Files[1].FileName, "target.png");
    EXPECT_EQ(Image::Decode(received[0].Files[1].Data).Pixels, closeUp.Pixels) << "PNG loses nothing";
    const std::string logText(AsText(received[0].Files[2].Data));
    EXPECT_THAT(logText, HasSubstr("--- auto ---"));
    EXPECT_THAT(logText, HasSubstr("map loaded"));
    EXPECT_THAT(logText, Not(HasSubstr("adalind")));
    EXPECT_THAT(logText, Not(HasSubstr(link.Token())));
    EXPECT_TRUE(Files::IsFile(reports / "report-1" / "0-screenshot"));

    // Sending again without a token gives no connection, and reaches nothing.
    EXPECT_EQ(ZqBugUpload::Send(ZqBugLink(), payload).What, ZqBugResult::Kind::NoConnection);
    EXPECT_EQ(web.Portal().Reports().size(), 1u);
}

TEST(BugReportPortalTest, TheWaitBeforeTheNextReportSurvivesARestart) {
    TempDir home;
    const Path file = home / "settings.json";
    {
        Settings store;
        store.Open(file);
        ZqBugCooldown cooldown = ZqBugUpload::StoredCooldown(store);
        // The clock stands still here, so that a second that ends between the answer and the reading changes nothing.
        const int64_t now = UnixNowMs() / 1000;
        cooldown.Now = [now] { return now; };
        EXPECT_EQ(cooldown.Remaining(), 0);
        ZqBugResult tooOften;
        tooOften.What = ZqBugResult::Kind::TooOften;
        tooOften.RetryAfter = 120;
        ZqBugUpload::Apply(tooOften, cooldown);
        EXPECT_EQ(ZqBugReport::Duration(cooldown.Remaining()), "2:00");
    }
    Settings again;
    again.Open(file);
    const int32_t left = ZqBugUpload::StoredCooldown(again).Remaining();
    EXPECT_GE(left, 118);
    EXPECT_LE(left, 120);
    // A stored time more than two days ahead comes from a wrong clock and counts as none.
    again.SetString(ZqBugUpload::PrefNext, std::to_string(UnixNowMs() / 1000 + 3 * 24 * 3600));
    EXPECT_EQ(ZqBugUpload::StoredCooldown(again).Remaining(), 0);
}

}  // namespace
}  // namespace zq
