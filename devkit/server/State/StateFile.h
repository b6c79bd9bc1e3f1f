#pragma once

#include "Platform/Files.h"
#include "server/State/Accounts.h"

namespace zq {

/// The server's one state file. Every save replaces it whole in one step, so a server killed at any moment leaves
/// the last complete state behind.
class StateFile {
public:
    static constexpr std::string_view FileName = "state.json";

    explicit StateFile(Path folder) : _path(std::move(folder) / FileName) {}

    /// An empty store when there is no file yet. Throws `std::runtime_error` naming the file when it is unreadable.
    AccountStore Load() const;
    void Save(const AccountStore& accounts) const;

    const Path& File() const { return _path; }

private:
    Path _path;
};

}  // namespace zq
