/*
 * Runs the promotion and class reset exchange with the server and applies the answers to the
 * borrowed class index and history. Ask raises Waiting; a positive answer lowers it and hands the
 * candidate classes to OpenChoice. Select raises it again and remembers Pick, since the result is
 * read here only for its return code. Index and history change when an answer reports success,
 * never when a request is sent.
 */
#include "Game/Field/ZqClassChange.h"

#include <algorithm>

#include "Base/Format.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/Placeholders.h"
#include "Net/Feeds/World/ZqFieldFeed.h"
#include "Protocol/Catalogue/Messages.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/ClassRecords.h"
#include "Protocol/ZqWire.h"

namespace zq {
namespace {

// Kinds whose rewards are listed as a single piece whatever quantity the class gives: with qty 50,
// kind 11 is listed as 1 and kind 12 as 50.
bool CountsOne(ClientItemTable kind) {
    const auto k = int(kind);
    return k == 11 || k == 15 || k == 24;
}

}  // namespace

void ZqClassChange::SayText(int id) const {
    if (Say) Say(ZqStep3Data::Text(id));
}

bool ZqClassChange::Ask() {
    if (ZqField::Promotions(_history) > 1) {
        SayText(TextTwice);
        return false;
    }
    // Waiting is raised only after Send took the frame, so a failed send leaves the next try open.
    if (Waiting.Raised || !Send || !Send(ZqFieldFeed::CanSelectClass())) return false;
    Waiting.Raise(NowMs ? NowMs() : 0);
    if (Log) Log(Format("{0} can select class", Op::can_select_class_request_clzo));
    return true;
}

bool ZqClassChange::Refine() {
    if (!Send || !Send(ZqFieldFeed::InitClass(RefineType))) return false;
    if (Log) Log(Format("{0} class refine (type 2)", Op::init_class_request_clzo));
    return true;
}

std::vector<ZqClassChange::Reward> ZqClassChange::Rewards(const ClassDef& c) {
    std::vector<Reward> rewards;
    for (const ClassDef::Reward& reward : c.rewards) {
        if (rewards.size() >= MostRewards) break;
        // A reward whose item is not found is skipped and does not use up one of the MostRewards
        // places.
        if (const ItemDef* item = ZqStep3Data::ItemByKey(reward.kind, reward.key))
            rewards.emplace_back(item, CountsOne(reward.kind) ? 1 : reward.qty);
    }
    return rewards;
}

// Rewarded comes from the last positive can-select answer, so this says nothing useful before that
// answer.
bool ZqClassChange::OffersReward(const ClassDef& c) const {
    return c.select_reward != 0 && Rewarded && !Rewards(c).empty();
}

bool ZqClassChange::Select(const ClassDef& c, uint8_t reward) {
    if (Waiting.Raised || !Send || !Send(ZqFieldFeed::SelectClass(c.index, reward))) return false;
    // Only the pointer is kept, so the definition must still exist when the result packet arrives.
    Pick = &c;
    Waiting.Raise(NowMs ? NowMs() : 0);
    if (Log)
        Log(Format("{0} select class {1} ({2}) reward {3}", Op::select_class_request_clzo, c.code, c.index, reward));
    return true;
}

// True means that the packet was one of the answers handled here, refusals included.
bool ZqClassChange::OnPacket(ZqOp op, ByteView body) {
    // Each answer is read once its catalogue entry allows the body's length; the rest are not the class change's.
    if (!ZqMessages::Fits(op, false, body)) return false;
    if (op == Op::can_select_class_result) {
        Waiting.Lower();
        const auto answer = ZqWire::Read<can_select_class_result>(body);
        const uint8_t ret = answer.byRetCode;
        if (Log) Log(Format("{0} ret {1} real class up {2}", Op::can_select_class_result, ret, answer.byRealClassUp));
        if (ret == 3) SayText(TextTwice);
        if (ret == 1) SayText(TextNotYet);
        if (ret != 0) return true;
        Rewarded = answer.byRealClassUp == 0;
        const std::vector<const ClassDef*> next = ZqField::NextClasses(Current());
        if (next.empty()) return true;
        // After a promotion the first history entry is the class the character began with; before
        // one, the current class is the base.
        const ClassDef* base = _history[0] != ZqField::NoClass ? ZqField::ClassByIndex(_history[0]) : Current();
        if (OpenChoice) OpenChoice(next, base);
        return true;
    }
    if (op == Op::select_class_result_zocl) {
        Waiting.Lower();
        const uint8_t code = ZqWire::Read<_select_class_result_zocl>(body).byRetCode;
        if (Log) Log(Format("{0} select class result {1}", Op::select_class_result_zocl, code));
        if (code != 0) {
            if (Say) Say(Fill(FillStyle::Bare, ZqStep3Data::Text(ZqField::SelectClassText(code)), code));
            return true;
        }
        const auto empty = std::ranges::find(_history, ZqField::NoClass);
        // The class being left must be recorded before _index is overwritten. With index 4, an
        // empty history and a Pick of index 9, the history begins with 4 and the index becomes 9.
        // A full history stays as it is.
        if (empty != _history.end()) *empty = static_cast<uint16_t>(std::max(0, _index));
        if (Pick) {
            _index = Pick->index;
            if (Say) Say(Fill(FillStyle::Bare, ZqStep3Data::Text(TextBecame), Pick->Name()));
        }
        SayText(TextChanged);
        ++Changes;
        if (Changed) Changed(Pick ? Pick->code : std::string());
        return true;
    }
    if (op == Op::init_class_result_zocl) {
        const uint8_t code = ZqWire::Read<_init_class_result_zocl>(body).byRetCode;
        if (Log) Log(Format("{0} init class result {1}", Op::init_class_result_zocl, code));
        if (code == 0) {
            // The first class has to be read before the fill wipes it; with an empty history the
            // index stays.
            if (_history[0] != ZqField::NoClass) _index = _history[0];
            _history.fill(ZqField::NoClass);
            if (Reset) Reset(Current() ? Current()->code : std::string());
        }
        const int32_t id = ZqField::InitClassText(code);
        const std::string text = ZqStep3Data::Text(id);
        // The TextInitDone text goes to Say; any other goes to Box, or to Say when no Box is set.
        if (id != TextInitDone && Box) {
            Box(text);
        } else if (Say) {
            Say(text);
        }
        return true;
    }
    if (op == Op::init_class_cost_result_zocl) {
        if (Log)
            Log(Format("{0} init class cost {1}", Op::init_class_cost_result_zocl,
                       ZqWire::Read<_init_class_cost_result_zocl>(body).dwCost));
        return true;
    }
    return false;
}

}  // namespace zq
