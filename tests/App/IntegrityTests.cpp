#include <chrono>
#include <filesystem>

#include <gtest/gtest.h>

#include "App/Integrity/ZqIntegrity.h"
#include "Support/ScopedPlatform.h"
#include "Support/TempDir.h"
#include "Support/Waiting.h"

namespace zq {
namespace {

/// A small content tree: data files, a covered asset folder and one beside it, and the cache of stamps.
class IntegrityTest : public ::testing::Test {
protected:
    IntegrityTest() {
        _tree.Write("ZqData/items.json", "{\"items\": []}");
        _tree.Write("ZqData/maps.json", "{\"maps\": []}");
        _tree.Write("Assets/out/Item/sword.png", "sword");
        _tree.Write("Assets/out_hd/Map/a.png", "hd");
    }

    /// Runs one check to its end, as a fresh start of the client would.
    ZqIntegrity::Result Check(std::string_view list, bool require = true) {
        if (!list.empty()) _tree.Write("integrity.json", list);
        ZqIntegrity check(_tree / "cache.txt");
        check.StartCheck(_tree / "integrity.json", _tree / "ZqData", _tree / "Assets" / "out", require);
        EXPECT_TRUE(Eventually([&] { return check.State() != ZqIntegrity::Status::Checking; }));
        _allowed = check.WorldAllowed();
        return check.Published();
    }

    std::string Digest(const std::string& relative) { return ZqIntegrity::Sha256(_tree / relative); }

    ScopedPlatform _platform;
    TempDir _tree;
    bool _allowed = false;
};

TEST_F(IntegrityTest, ListsDecideTheStateAndWhetherTheWorldMayBeEntered) {
    const std::string items = Digest("ZqData/items.json");
    const std::string sword = Digest("Assets/out/Item/sword.png");
    struct Case {
        std::string List;
        ZqIntegrity::Status State;
        std::string Problem;
        int Checked;
        bool Allowed;
    };
    const Case cases[] = {
        {R"({"strict": true, "files": {"zqdata/items.json": ")" + items + R"(", "out/Item/sword.png": ")" + sword +
             R"("}})",
         ZqIntegrity::Status::Ok, "", 2, true},
        // Only the literal true is strict, so the failure is logged and the world stays open.
        {R"({"strict": "true", "files": {"zqdata/items.json": "00"}})", ZqIntegrity::Status::Failed,
         "modified: zqdata/items.json", 0, true},
        {R"({"strict": true, "files": {"zqdata/items.json": "00"}})", ZqIntegrity::Status::Failed,
         "modified: zqdata/items.json", 0, false},
        {R"({"strict": true, "files": {"nowhere/items.json": "00"}})", ZqIntegrity::Status::Failed,
         "missing: nowhere/items.json", 0, false},
        {R"({"strict": true, "files": {"items.json": "00"}})", ZqIntegrity::Status::Failed, "missing: items.json", 0,
         false},
        // A listed path that climbs out of its root is refused, never read.
        {R"({"strict": true, "files": {"zqdata/../integrity.json": "00"}})", ZqIntegrity::Status::Failed,
         "missing: zqdata/../integrity.json", 0, false},
        // An optional file that is absent neither fails nor counts; a present one must match.
        {R"({"strict": true, "files": {}, "optional": {"zqdata/gone.json": "00"}})", ZqIntegrity::Status::Ok, "", 0,
         true},
        {R"({"strict": true, "files": {}, "optional": {"zqdata/items.json": "00"}})", ZqIntegrity::Status::Failed,
         "modified: zqdata/items.json", 0, false},
        // With a list that is not strict, every entry is still checked.
        {R"({"files": {"zqdata/items.json": "00", "out/Item/sword.png": ")" + sword + R"("}})",
         ZqIntegrity::Status::Failed, "modified: zqdata/items.json", 1, true},
        {R"({"strict": true, "files": {"zqdata/items.json": 5}})", ZqIntegrity::Status::Failed,
         "modified: zqdata/items.json", 0, false},
        {"not json", ZqIntegrity::Status::Failed, "", 0, true},
    };
    for (const Case& test : cases) {
        const auto result = Check(test.List);
        EXPECT_EQ(result.State, test.State) << test.List;
        if (!test.Problem.empty()) EXPECT_EQ(result.Problem.value_or(""), test.Problem) << test.List;
        EXPECT_EQ(result.FilesChecked, test.Checked) << test.List;
        EXPECT_EQ(_allowed, test.Allowed) << test.List;
        EXPECT_EQ(result.ManifestHash.size(), 64u);
    }
}

TEST_F(IntegrityTest, AMissingListFailsOnlyWhenRequiredAndNeverClosesTheWorld) {
    auto result = Check("", true);
    EXPECT_EQ(result.State, ZqIntegrity::Status::Failed);
    EXPECT_EQ(result.Problem.value_or(""), "integrity.json missing");
    EXPECT_TRUE(_allowed);
    result = Check("", false);
    EXPECT_EQ(result.State, ZqIntegrity::Status::NoManifest);
    EXPECT_TRUE(_allowed);
}

TEST_F(IntegrityTest, TheCacheSparesUnchangedFilesOutsideTheCoveredFolders) {
    const std::string hd = Digest("Assets/out_hd/Map/a.png");
    const std::string list = R"({"strict": true, "files": {"out_hd/Map/a.png": ")" + hd + R"("}})";
    ASSERT_EQ(Check(list).State, ZqIntegrity::Status::Ok);

    // Same size and time: accepted from the stamp, though the content changed under it.
    const Path file = _tree / "Assets/out_hd/Map/a.png";
    const auto stamp = std::filesystem::last_write_time(file);
    _tree.Write("Assets/out_hd/Map/a.png", "HD");
    std::filesystem::last_write_time(file, stamp);
    EXPECT_EQ(Check(list).State, ZqIntegrity::Status::Ok);

    // A new time forces the hash, which finds the change.
    std::filesystem::last_write_time(file, stamp + std::chrono::seconds(5));
    EXPECT_EQ(Check(list).Problem.value_or(""), "modified: out_hd/Map/a.png");

    // Files of the covered folders are hashed on every start of a strict list.
    const std::string items = Digest("ZqData/items.json");
    const std::string covered = R"({"strict": true, "files": {"zqdata/items.json": ")" + items + R"("}})";
    ASSERT_EQ(Check(covered).State, ZqIntegrity::Status::Ok);
    const auto itemsStamp = std::filesystem::last_write_time(_tree / "ZqData/items.json");
    _tree.Write("ZqData/items.json", "{\"items\": [1]}");
    std::filesystem::last_write_time(_tree / "ZqData/items.json", itemsStamp);
    EXPECT_EQ(Check(covered).Problem.value_or(""), "modified: zqdata/items.json");
}

TEST_F(IntegrityTest, TheBuilderWritesTheSameListTwiceAndSkipsWorkFiles) {
    _tree.Write("ZqData/items.json.META", "skip");
    _tree.Write("ZqData/_staging/part.json", "skip");
    std::vector<std::string> said;
    const std::string text = ZqIntegrity::BuildManifest(_tree / "ZqData", _tree / "Assets" / "out",
                                                        [&](const std::string& line) { said.push_back(line); });
    EXPECT_EQ(text, ZqIntegrity::BuildManifest(_tree / "ZqData", _tree / "Assets" / "out"));
    EXPECT_EQ(text.find("META"), std::string::npos);
    EXPECT_EQ(text.find("_staging"), std::string::npos);
    EXPECT_NE(text.find("\"zqdata/items.json\": \"" + Digest("ZqData/items.json") + "\""), std::string::npos);
    EXPECT_TRUE(text.starts_with("{\n \"version\": 1,\n \"strict\": false,\n \"covered\": \"zqdata/, out/Item"));
    EXPECT_EQ(said.back(), "integrity: 3 files");
    EXPECT_NE(said.front().find("out/SpriteImage not found"), std::string::npos);

    // What it writes, a check accepts.
    _tree.Write("integrity.json", text);
    EXPECT_EQ(Check("").State, ZqIntegrity::Status::Ok);
}

}  // namespace
}  // namespace zq
