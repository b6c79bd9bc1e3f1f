#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "Base/Json.h"
#include "Platform/Files.h"

namespace zq::content {

struct PublishOptions {
    std::string Version = "1";
    std::string MinApk;  ///< Empty: every app may use the content.
    std::string Platform = "android";
};

/// How far publishing has come: files done of all, and the bytes they hold.
using PublishProgress = std::function<void(std::size_t done, std::size_t total, std::uint64_t bytes)>;

/// The folders of a game folder that a player installs; the rest (programs, the stand-in server's data) stays home.
inline constexpr std::string_view ContentFolders[] = {"ZqData", "Assets"};
inline constexpr std::string_view IntegrityFile = "integrity.json";
inline constexpr std::string_view ManifestName = "manifest-android.json";

/// The page of the site that the daily vote task's button opens in the browser.
inline constexpr std::string_view VotePageName = "vote.html";
inline constexpr std::string_view VotePage =
    "<!doctype html>\n<html lang=\"en\">\n<head><meta charset=\"utf-8\"><title>Vote</title></head>\n"
    "<body>\n<h1>Vote</h1>\n<p>The sample game's own site takes no votes: on an operator's site, this page "
    "does.</p>\n</body>\n</html>\n";

/// Publishes a game folder for download into `site`: "dist/blobs/xx/digest" for every file (gzip-compressed when
/// that saves space), the manifest "dist/manifest-android.json" with a compressed twin, and the site's vote page.
/// Answers the manifest.
/// The same tree always gives the same bytes. Throws when a file cannot be read or written.
Json PublishTree(const Path& game, const Path& site, const PublishOptions& options, const PublishProgress& progress);

}  // namespace zq::content
