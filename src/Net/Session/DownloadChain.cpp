/*
 * Fetches the character's data in a fixed order: `_step` points into a table, and the answer to
 * the current step sends the next request. `OnPacket` also hands zone packets on to the listeners,
 * whether or not they belong to the chain. Steps marked optional can be passed over when no answer
 * comes. After the last step the first map is entered.
 */
#include "Net/Session/DownloadChain.h"

#include "Net/Feeds/Common/FeedRecords.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Position.h"
#include "Protocol/ZqWire.h"

namespace zq {
namespace {

/// A request of the chain goes out as zero bytes, as many as its catalogue entry takes.
struct DownloadStep {
    ZqOp Request;
    ZqOp Answer;
    // An empty optional equals no opcode, so steps with a single answer need no extra test.
    std::optional<ZqOp> OtherAnswer;
    bool Optional = false;  ///< Not every server answers it.
};

// The order here is the order of the requests, and the log names a step by its position, counted
// from 0. The first six steps must be answered; the last three may be skipped.
constexpr DownloadStep Downloads[] = {
    {.Request = Op::base_download_request_clzo, .Answer = Op::base_download_result_zocl},
    {.Request = Op::inven_download_request_clzo, .Answer = Op::inven_download_result_zocl},
    {.Request = Op::force_download_request_clzo, .Answer = Op::force_download_result_zocl},
    {.Request = Op::cum_download_request_clzo, .Answer = Op::cum_download_result_zocl},
    {.Request = Op::quest_download_request_clzo, .Answer = Op::quest_download_result_zocl},
    {.Request = Op::special_download_request_clzo,
     .Answer = Op::unit_download_result_zocl,
     .OtherAnswer = Op::animus_download_result_zocl},
    {.Request = Op::amp_download, .Answer = Op::personal_automine_download_zocl, .Optional = true},
    {.Request = Op::linkboard_download_request_clzo, .Answer = Op::linkboard_download_result, .Optional = true},
    {.Request = Op::macro_request_clzo, .Answer = Op::macro_result, .Optional = true},
};

BaseInfo ToBaseInfo(const _base_download_result_zocl& base) {
    BaseInfo info{
        .MapIndex = base.wMapIndex,
        .X = base.fPos[0],
        .Y = base.fPos[1],
        .Z = base.fPos[2],
        .Hp = base.wHP,
        .MaxHp = base.wMaxHP,
        .Fp = base.wFP,
        .MaxFp = base.wMaxFP,
        .Sp = base.wSP,
        .MaxSp = base.wMaxSP,
        .ZoneIndex = base.wZoneIndex,
        .ExpRate = base.wExpRate,
        .Dp = base.wDP,
        .MaxDp = base.wMaxDP,
    };
    // The arrays run in parallel: the same `i` means the same item in each of them. The second
    // loop does likewise for the embellishments.
    for (size_t i = 0; i < BaseInfo::EquipCount; ++i) {
        const auto& item = base.EquipList[i];
        info.EquipTable[i] = item.sTableCode;
        info.EquipIndex[i] = item.wItemIndex;
        info.EquipCs[i] = item.byCsMethod;
        info.EquipT[i] = item.dwT;
        info.EquipUpt[i] = item.dwUptInfo;
    }
    for (size_t i = 0; i < BaseInfo::EmbellishCount; ++i) {
        const auto& item = base.EmbellishList[i];
        info.EmbTable[i] = item.sTableCode;
        info.EmbIndex[i] = item.wItemIndex;
        info.EmbNum[i] = item.wNum;
        info.EmbSlot[i] = item.sClientIndex;
        info.EmbCs[i] = item.byCsMethod;
        info.EmbT[i] = item.dwT;
    }
    return info;
}

}  // namespace

void DownloadChain::Start() {
    _step = 0;
    // The first request goes out only if the session really changed to the download.
    if (_core.AwaitServer(SessionState::Downloading)) RequestStep();
}

void DownloadChain::OnPacket(ZqOp op, ByteView body) {
    // The base data is checked before anyone else sees it; a refused or implausible one ends here
    // and never reaches the listeners.
    if (op == Op::base_download_result_zocl && !TakeBase(ZqWire::Read<_base_download_result_zocl>(body))) return;
    // Listeners get the packet before the next request is sent.
    _core.Data.ZonePacket.Emit(op, body);
    if (_core.Data.State != SessionState::Downloading) return;

    const DownloadStep& step = Downloads[_step];
    // Compared with the current step alone, so a late answer to a skipped step is still handed on
    // but does not advance the chain.
    if (op == step.Answer || op == step.OtherAnswer) NextStep();
}

// The result false tells the caller that nothing was skipped, so the missing answer still has to
// be dealt with.
bool DownloadChain::SkipOptionalStep() {
    if (_core.Data.State != SessionState::Downloading || !Downloads[_step].Optional) return false;
    _core.Log.Warning(SessionCore::LogTag, "download step {0} not answered, continuing", _step);
    NextStep();
    return true;
}

bool DownloadChain::TakeBase(const _base_download_result_zocl& base) {
    if (base.byRetCode != 0) {
        _core.Fail(Format("base download refused (code {0})", base.byRetCode));
        return false;
    }
    const auto [x, y, z] = base.fPos;
    if (!IsPlausiblePosition(x, y, z)) {
        _core.Fail("base download: invalid position");
        return false;
    }
    _core.Data.Base = ToBaseInfo(base);
    // Replaces the mover of an earlier character. The callback holds the core by reference and not
    // this object, so the core must outlive the mover.
    _core.Data.Mover.emplace(base.byPlusKey,
                             [&core = _core](Bytes frame) { return core.SendToZone(std::move(frame)); });
    _core.Log.Info(SessionCore::LogTag, "base: map {0} pos ({1:0.0} {2:0.0} {3:0.0}) HP {4}/{5}", base.wMapIndex, x, y,
                   z, base.wHP, base.wMaxHP);
    return true;
}

void DownloadChain::RequestStep() {
    const DownloadStep& step = Downloads[_step];
    _core.SendToZone(BlankRequest(step.Request));
    // These go out along with the last request and have no step of their own, so the chain does
    // not wait for them.
    if (step.Request == Op::macro_request_clzo && MapTransfer::CryLoadInDownloadChain) _maps.RequestRaceBossCries();
    // An optional step waits 4000 ms at most before it can be skipped, so three silent ones cost
    // about 12 s.
    _core.ExpectAnswer(step.Optional ? OptionalStepTimeoutMs : SessionCore::StepTimeoutMs);
}

void DownloadChain::NextStep() {
    // With nine steps, `_step` stops at 8 and is never raised beyond the table, which `OnPacket`
    // and `SkipOptionalStep` index with it.
    if (_step + 1 == std::size(Downloads)) {
        _maps.EnterFirstMap();
        return;
    }
    ++_step;
    RequestStep();
}

}  // namespace zq
