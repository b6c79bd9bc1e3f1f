/*
 * Tests the library that finds animation clips by race and name and adds them to an Animation.
 * Each race has an index file naming its clips and their model files; the library reads it once
 * and loads the models through a glTF cache. The tests go from reading the index, through choosing
 * a clip name, to adding clips to a body, and include broken entries, unknown races and a body
 * that dies.
 */
#include <gtest/gtest.h>

#include "Support/Engine/TestEngine.h"
#include "Support/LogCapture.h"
#include "Support/TempDir.h"
#include "Support/View/ModelFiles.h"
#include "View/Assets/GltfCache.h"
#include "View/Assets/ZqClipLibrary.h"

namespace zq {
namespace {

struct ClipFiles : TempDir {
    ClipFiles() {
        // Besides good entries the index holds a second "idle", a clip whose file is missing, an
        // empty name and a bare number. The last two must be skipped without spoiling the rest.
        Write("out/Character/Player/Anim/Zivoror_Male/index.json", R"({"race": "Zivoror_Male", "clips": [
            {"name": "idle", "file": "Anim/idle.glb", "length": 2},
            {"name": "Run_Fast", "file": "Anim/run.glb", "length": 0.8},
            {"name": "idle", "file": "Anim/other.glb", "length": 9},
            {"name": "attack_sword", "file": "Anim/missing.glb"},
            {"name": "", "file": "Anim/idle.glb"}, 7]})");
        Write("out/Anim/idle.glb", ModelFileWriter::Clip("idle", 2));
        // The clip inside has another name than its entry, which shows that the entry's name is
        // the one that counts.
        Write("out/Anim/run.glb", ModelFileWriter::Clip("something else", 0.8f));
        Write("out/Character/Player/Anim/Broken/index.json", "{not json");
    }
};

class ZqClipLibraryTest : public testing::Test {
protected:
    ClipFiles _files;
    HeadlessEngine _engine;
    // The library works through this cache, so the cache is declared before it and outlives it.
    GltfCache _cache{_files / "out"};
    ZqClipLibrary _library{_cache};
};

TEST_F(ZqClipLibraryTest, ReadsEachRaceOnceWithTheFirstEntryOfAName) {
    ASSERT_TRUE(_library.HasIndex("zivoror_male"));
    EXPECT_EQ(_library.Get("ZIVOROR_MALE"), _library.Get("Zivoror_Male")) << "race keys ignore case";
    // Names keep the order and spelling of the index. "attack_sword" is listed although its file
    // is missing, as files are not looked at until a clip is needed.
    const auto names = _library.ClipNames("Zivoror_Male");
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.end()),
              (std::vector<std::string>{"idle", "Run_Fast", "attack_sword"}));
    // The first "idle" gives 2, not the 9 of its duplicate. An unknown clip has length 0.
    EXPECT_EQ(_library.Length("Zivoror_Male", "idle"), 2);
    EXPECT_EQ(_library.Length("Zivoror_Male", "jump"), 0);

    const ConsoleCapture console;
    EXPECT_FALSE(_library.HasIndex("Broken"));
    EXPECT_FALSE(_library.HasIndex("Broken"));
    EXPECT_EQ(console.Count("[zq] clip index Broken"), 1) << "a broken index is read and reported once";
    EXPECT_FALSE(_library.HasIndex("Nobody"));
}

TEST_F(ZqClipLibraryTest, FindsTheExactNameOrTheFirstWordThatAnyNameHolds) {
    // The empty word has to be skipped: every name contains it, so it would otherwise pick "idle"
    // before "fast" had its turn.
    const std::string_view words[] = {"", "fast", "idle"};
    EXPECT_EQ(_library.Find("Zivoror_Male", "idle", words), "idle");
    // Words are tried in the caller's order and each against all names. "fast" finds "Run_Fast"
    // although "idle" comes earlier in the index. Letter case does not matter.
    EXPECT_EQ(_library.Find("Zivoror_Male", "walk", words), "Run_Fast") << "the first word wins";
    const std::string_view sword[] = {"SWORD"};
    EXPECT_EQ(_library.Find("Zivoror_Male", "", sword), "attack_sword");
    EXPECT_EQ(_library.Find("Zivoror_Male", "walk", {}), std::nullopt);
    EXPECT_EQ(_library.Find("Nobody", "idle", words), std::nullopt);
}

TEST_F(ZqClipLibraryTest, AddsTheMissingClipsOnceAndSaysWhenOneFails) {
    const NodeHandle body = _engine.GetScene().Create("body");
    const Handle<Animation> animation = body->Add<Animation>();
    EXPECT_TRUE(_engine.Finish(_library.Ensure(animation, "Zivoror_Male", {"idle", "Run_Fast"})));
    EXPECT_TRUE(animation->HasClip("idle"));
    EXPECT_TRUE(animation->HasClip("Run_Fast")) << "a file of one clip serves under the entry's name";
    EXPECT_EQ(_cache.Loaded(), 2);

    // "idle" is already there, "jump" has no entry to load, and "attack_sword" adds one cache
    // entry even though its file is missing. One clip that fails makes the whole answer false.
    EXPECT_FALSE(_engine.Finish(_library.Ensure(animation, "zivoror_male", {"idle", "attack_sword", "jump"})));
    EXPECT_EQ(_cache.Loaded(), 3) << "the clips already there load nothing";
    // Asking for no clips succeeds for a known race, but an unknown race fails even then.
    EXPECT_TRUE(_engine.Finish(_library.Ensure(animation, "Zivoror_Male", {})));
    EXPECT_FALSE(_engine.Finish(_library.Ensure(animation, "Nobody", {})));

    const NodeHandle other = _engine.GetScene().Create("other");
    Task<bool> late = _library.Ensure(other->Add<Animation>(), "Zivoror_Male", {"idle"});
    // The Animation is gone before its clip can be added. The task must still end, or its caller
    // would wait for ever; its result is left open here.
    other->Destroy();
    _engine.Frames(2);
    EXPECT_TRUE(late.IsDone());
}

}  // namespace
}  // namespace zq
