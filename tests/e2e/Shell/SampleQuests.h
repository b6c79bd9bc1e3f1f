#pragma once

#include "Game/Quests/ZqQuestData.h"
#include "Support/SampleGame.h"

namespace zq {

/// Reads the quest data from the sample game while it lives. The quest data is read once per process, from where the
/// tables were first read; an earlier test of this process may have read them from a folder that is gone by now.
struct SampleQuests {
    SampleQuests() {
        ZqQuestData::Reset();
        ZqQuestData::Dir = SampleGameFolder() / "ZqData";
    }
    ~SampleQuests() {
        ZqQuestData::Dir.reset();
        ZqQuestData::Reset();
    }
    SampleQuests(const SampleQuests&) = delete;
    SampleQuests& operator=(const SampleQuests&) = delete;
};

}  // namespace zq
