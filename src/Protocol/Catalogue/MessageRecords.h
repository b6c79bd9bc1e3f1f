#pragma once

#include <span>

#include "Protocol/Catalogue/Messages.h"

namespace zq {

/// The record that lays out one message.
struct RecordLink {
    ZqOp Op;
    bool ToServer = false;
    size_t Size = 0;
    RecordList List{};
};

/// The records that lay out messages of the catalogue, each with the message and direction that it lays out.
std::span<const RecordLink> RecordLinks();

}  // namespace zq
