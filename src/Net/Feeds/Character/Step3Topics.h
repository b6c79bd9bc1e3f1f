#pragma once

#include "Net/Feeds/Character/ZqStep3Feed.h"

/// The three topics between which `ZqStep3Feed::Dispatch` divides its work.
namespace zq::ZqStep3Feed::Topics {

/// Stands for a figure that a message does not carry.
constexpr int Unchanged = -1;

bool DispatchItems(ZqOp op, ByteView body, IStep3Sink& sink);
bool DispatchAbilities(ZqOp op, ByteView body, IStep3Sink& sink);
bool DispatchCompany(ZqOp op, ByteView body, IStep3Sink& sink);

}  // namespace zq::ZqStep3Feed::Topics
