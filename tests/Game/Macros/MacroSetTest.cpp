/*
 * Follows one macro set through a change of character. A set must be read for the current
 * character before it can be saved, and a new name resets links, thresholds, chat, runs and
 * cooldowns together. Without that order an empty or foreign set could overwrite the server's
 * copy.
 */
#include <gtest/gtest.h>

#include "Game/Macros/MacroSet.h"
#include "Protocol/Records/HotBarRecords.h"
#include "Protocol/ZqWire.h"

namespace zq {
namespace {

constexpr uint32_t Force5 = 0x00050103;  // board 3, type 1, index 5

/// A record with a threshold on the HP row, a force step and a chat line.
Bytes Record() {
    macro_result record{};
    // A zeroed link would be a valid one, bag 0 slot 0, so empty rows need None.
    record.dwPotionLink.fill(ZqMacroLink::None);
    record.dwPotionValue[0] = 250;
    record.dwStepLink.fill(ZqMacroLink::None);
    record.dwStepLink[4] = Force5;
    // Copies no terminator; the zeroed record supplies it.
    std::ranges::copy(std::string_view("hello"), record.szChat[0].begin());
    const auto bytes = EncodeRecord(record);
    return Bytes(bytes.begin(), bytes.end());
}

TEST(MacroSet, BelongsToOneCharacterAndIsSavedOnlyOnceReadForIt) {
    MacroSet set;
    EXPECT_TRUE(set.ForCharacter("Ada"));
    EXPECT_FALSE(set.BuildSave(nullptr)) << "nothing read yet: the server's copy stays";
    // The view points into a temporary, which lives until this full expression ends.
    EXPECT_FALSE(set.Read(ByteView(Record()).first(WireSize<macro_result> - 1), nullptr)) << "one byte short";
    EXPECT_FALSE(set.Loaded);

    Bytes longer = Record();
    // The bytes past the record are 0x41, so they would show up in the saved frame if they were
    // kept.
    longer.resize(1000, 0x41);
    ASSERT_TRUE(set.Read(longer, nullptr));
    const std::optional<Bytes> frame = set.BuildSave(nullptr);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->size(), ZqWire::HeaderSize + WireSize<macro_result>);
    EXPECT_EQ(Bytes(frame->begin() + ZqWire::HeaderSize, frame->end()), Record()) << "only the first 954 bytes count";

    // A launcher item that cools down, and a chat run going.
    set.Runs.Cool(3, 0, 30);
    ASSERT_EQ(set.Runs.Activate(4, 0, true), ZqMacroRuns::Use::Started);
    EXPECT_FALSE(set.ForCharacter("Ada")) << "the same character keeps its set";
    EXPECT_TRUE(set.Loaded);

    EXPECT_TRUE(set.ForCharacter("Bob"));
    EXPECT_FALSE(set.Loaded);
    EXPECT_FALSE(set.BuildSave(nullptr)) << "the second character never saves the first one's set";
    EXPECT_EQ(set.Potions.Value[0], 0u);
    EXPECT_EQ(set.Steps.Link[4], ZqMacroLink::None);
    EXPECT_EQ(set.Chat.Line(0, 0), "");
    EXPECT_FALSE(set.Runs.Chat) << "runs end with the character";
    // Left in place, the 30 seconds started at 0 would still have 29 to go.
    EXPECT_EQ(set.Runs.CooldownLeft(3, 1), 0) << "and the launcher cooldowns are the character's own";
}

}  // namespace
}  // namespace zq
