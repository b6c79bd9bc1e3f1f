#pragma once

#include "Base/Bytes.h"
#include "Net/Feeds/World/WorldSink.h"
#include "Protocol/ZqOp.h"

/// Decodes the comings, goings and moves of visible players and monsters. It allocates nothing.
namespace zq::ZqWorldFeed {

/// True when the message is this feed's, even if it leads to no call. Throws on a body that is too short.
bool Dispatch(ZqOp op, ByteView body, IWorldSink& sink);

}  // namespace zq::ZqWorldFeed
