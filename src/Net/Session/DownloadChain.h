#pragma once

#include "Net/Session/MapTransfer.h"
#include "Net/Session/SessionCore.h"
#include "Protocol/Records/DownloadRecords.h"

namespace zq {

/// Asks the zone server for the selected character's data, one request at a time.
class DownloadChain {
public:
    static constexpr int64_t OptionalStepTimeoutMs = 4000;

    DownloadChain(SessionCore& core, MapTransfer& maps) : _core(core), _maps(maps) {}

    void Start();
    void OnPacket(ZqOp op, ByteView body);

    /// Goes on without the current step's answer, if the step allows that.
    bool SkipOptionalStep();

private:
    bool TakeBase(const _base_download_result_zocl& base);
    void RequestStep();
    void NextStep();

    SessionCore& _core;
    MapTransfer& _maps;
    size_t _step = 0;
};

}  // namespace zq
