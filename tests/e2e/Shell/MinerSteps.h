#pragma once

#include <gtest/gtest.h>

#include "App/Core/ZqGameApp.h"
#include "App/Features/FieldMiner.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/Placeholders.h"
#include "Hand.h"
#include "NpcVisit.h"
#include "UI/Kit/ZqUiKit.h"

namespace zq {

/// A step that waits for the mine foreman's offer of the ore storage, checks that it names the price in gold, and has
/// the hand press OK.
inline auto AcceptTheStorageOffer(Hand& hand) {
    return [&hand](ZqGameApp&) {
        const auto& box = ZqUiKit::LastMessage;
        if (!box || !box->Open()) return false;
        EXPECT_EQ(box->Text, Fill(FillStyle::Bare, ZqStep3Data::Text(FieldMiner::TextAskStorage),
                                  FieldMiner::StoragePrice, ZqStep3Data::Text(FieldMiner::TextGold)));
        hand.Click([] { return BoxOk(); });
        return true;
    };
}

}  // namespace zq
