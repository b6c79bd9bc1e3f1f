#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Files.h"

/// Finds the real spelling of a path, folder by folder. Safe on any thread.
namespace zq::ZqCaseResolver {

/// The existing path that equals a slash-separated one but for case. Each folder is listed once per process.
std::optional<std::string> Find(std::string_view path);

/// The entries of a folder, sorted by name, so that the same one wins wherever two differ only in case.
std::vector<Path> List(const Path& folder);

}  // namespace zq::ZqCaseResolver
