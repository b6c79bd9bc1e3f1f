#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Files.h"

/// Finds the real spelling of a path, folder by folder. Safe on any thread.
namespace zq::ZqCaseResolver {

/// The existing path that equals a slash-separated one but for case. A folder is listed once, and again only when a
/// name is missing from it and the folder changed since.
std::optional<std::string> Find(std::string_view path);

/// The entries of a folder, sorted by name. The system lists a folder in an order of its own, which differs between
/// machines and between two copies of one tree, so that of two names that differ only in case, "the first listed"
/// would be one file here and the other there; sorted, the same one wins everywhere.
std::vector<Path> List(const Path& folder);

}  // namespace zq::ZqCaseResolver
