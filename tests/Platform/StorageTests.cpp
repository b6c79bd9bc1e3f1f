/*
 * Exercises file access and the settings store on real files in temporary folders. The file tests
 * cover keeping paths below a root, decoding text, atomic writes and lookups through an opened
 * folder. The settings tests reopen the same file on one object in place of a restart, and since
 * opening saves pending changes first, values never flushed are expected back too.
 */
#include <gtest/gtest.h>

#include "Platform/Settings.h"
#include "Support/LogCapture.h"
#include "Support/TempDir.h"
#include "Support/Waiting.h"

namespace zq {
namespace {

namespace fs = std::filesystem;

TEST(Files, ConfineKeepsPathsInsideTheRoot) {
    // A backslash counts as a separator, so this is a/b/../c.png, where the .. cancels b and
    // leaves a/c.png.
    EXPECT_EQ(Files::Confine("/root", "a\\b/../c.png"), "/root/a/c.png");
    EXPECT_EQ(Files::Confine("/root", "..a"), "/root/..a");
    using namespace std::string_view_literals;
    // The sv suffix keeps the zero byte inside the last case, where a plain C string would end at
    // a. The second case goes down one level and up two, so it leaves the root.
    for (const auto bad : {".."sv, "a/../../b"sv, "..\\b"sv, "/etc"sv, "\\\\host\\x"sv, "C:x"sv, "a\0b"sv}) {
        EXPECT_EQ(Files::Confine("/root", bad), std::nullopt) << bad;
    }
    EXPECT_TRUE(Files::IsInside("/a/b/", "/a/b/c"));
    // The texts share a prefix, but bc is a sibling of b and not something below it.
    EXPECT_FALSE(Files::IsInside("/a/b", "/a/bc"));
    EXPECT_FALSE(Files::IsInside("/a/b", "/a/b/../c"));
}

TEST(Files, TextLosesItsByteOrderMark) {
    const TempDir folder;
    // One letter in four encodings: UTF-8 without and with a mark, then UTF-16 in little and big
    // endian order, told apart by the mark.
    for (const char* hex : {"d096", "efbbbf d096", "fffe 1604", "feff 0416"}) {
        EXPECT_EQ(Files::ReadText(folder.Write("text", FromHex(hex))), "Ж") << hex;
    }
    EXPECT_THROW(Files::ReadText(folder / "absent"), FileError);
    EXPECT_THROW(Files::ReadBytes(folder.Root()), FileError);
}

TEST(Files, AFailedAtomicWriteLeavesNothingBehind) {
    const TempDir folder;
    folder.Write("taken/inner", "kept");
    // The target is a folder with a file in it, so it cannot be replaced by a file. The single
    // entry counted next shows that no temporary file stays beside it.
    EXPECT_THROW(Files::WriteAtomically(folder / "taken", "new"), FileError);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Root()), {}), 1);
    EXPECT_EQ(Files::ReadText(folder / "taken/inner"), "kept");
}

TEST(Files, AnOpenFolderFindsTheRegularFilesBelowIt) {
    const TempDir folder;
    folder.Write("a/b/c.txt", "12345");
    const Files::Folder open(folder.Root());
    const std::optional<Files::Info> found = open.Stat("a/b/c.txt");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->Size, 5u);
    EXPECT_EQ(found->ModifiedUnixNs, Files::Stat(folder / "a/b/c.txt")->ModifiedUnixNs);
    // A folder, a missing file and a path that goes through a file all count as absent, without an
    // exception.
    for (const std::string absent : {"a/b", "a/b/d.txt", "a/b/c.txt/x"}) {
        EXPECT_EQ(open.Stat(absent), std::nullopt) << absent;
    }
    // A folder that is missing has no files; one made after it was opened is looked through by its path.
    const Files::Folder later(folder / "later");
    EXPECT_EQ(later.Stat("x"), std::nullopt);
    folder.Write("later/x", "1");
    EXPECT_EQ(later.Stat("x")->Size, 1u);
}

TEST(Settings, SurviveARestartWithTheirKindsInAPrivateFile) {
    const TempDir folder;
    const Path file = folder / "new/settings.json";
    Settings settings;
    settings.Open(file);
    settings.SetString("text", "a \"quoted\"\nline");
    settings.SetInt("int", -5);
    settings.SetFloat("float", 0.1f);
    settings.SetInt("gone", 1);
    settings.DeleteKey("gone");
    settings.Flush();
    // The file may appear only some time after Flush returns, so its arrival is awaited before its
    // permissions are read.
    ASSERT_TRUE(Eventually([&] { return Files::IsFile(file); }));
    EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    settings.SetInt("unflushed", 3);

    // The value set after the flush is still pending here. Opening has to write it out before
    // loading, or it would be lost.
    settings.Open(file);
    EXPECT_EQ(settings.GetString("text"), "a \"quoted\"\nline");
    EXPECT_EQ(settings.GetInt("int"), -5);
    EXPECT_EQ(settings.GetFloat("float"), 0.1f);
    EXPECT_EQ(settings.GetInt("unflushed"), 3);
    // A key holds one kind of value, so asking for text under an integer's key gives the fallback.
    EXPECT_EQ(settings.GetString("int", "other kind"), "other kind");
    EXPECT_FALSE(settings.HasKey("gone"));
}

TEST(Settings, ACorruptFileIsSetAsideAndAFailedSaveIsTriedAgain) {
    const TempDir folder;
    ConsoleCapture console;
    Settings settings;
    settings.Open(folder.Write("settings.json", "{\"texts\": {"));
    EXPECT_EQ(console.CountAt(NetLogLevel::Warning), 1);
    EXPECT_EQ(Files::ReadText(folder / "settings.json.corrupt"), "{\"texts\": {");

    settings.SetInt("a", 1);
    // The broken file was moved away, which leaves its name free for a folder that makes the save
    // fail. The change stays pending, and once the folder is removed the next Open saves it and
    // reads it back.
    Files::CreateFolders(folder / "settings.json");
    EXPECT_FALSE(settings.FlushNow());
    Files::Remove(folder / "settings.json");
    settings.Open(folder / "settings.json");
    EXPECT_EQ(settings.GetInt("a"), 1);
}

}  // namespace
}  // namespace zq
