#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Base/Bytes.h"
#include "Game/Feedback/ZqBugLink.h"
#include "Game/Feedback/ZqLogMask.h"

namespace zq {

/// One attachment of a report.
struct ZqBugFile {
    static constexpr std::string_view ScreenshotPart = "screenshot";
    static constexpr std::string_view LogPart = "log";

    std::string Part;
    std::string Name;
    std::string Type;
    Bytes Data;
    bool Include = true;  ///< The player can untick it.

    size_t Size() const { return Data.size(); }

    /// The log attachment: the automatic block, then as much of the log's masked end as the limit allows.
    /// `lines` hears how many lines of the log went in (none when it could not be read).
    static ZqBugFile OfLog(std::string_view autoBlock, const Path& log, const ZqLogMask::Texts& words,
                           const ZqLogMask::Texts& secrets, int32_t* lines = nullptr);
};

/// One report, and the request that carries it to the feedback portal.
struct ZqBugPayload {
    enum class Problem { None, NoToken, TextShort, TitleEmpty, TooManyShots, ShotTooLarge, LogTooLarge, TooLarge };

    struct Request {
        std::string ContentType;
        Bytes Body;
    };

    int32_t Category = 0;  ///< An index into `ZqBugReport::CategoryCodes`.
    std::string Title;
    std::string Text;
    std::string Where;
    std::string ClientVersion;
    std::string LauncherVersion;
    std::vector<ZqBugFile> Files;

    /// The attachments that go out: the first three screenshots and the first log, of those included and not empty.
    std::vector<const ZqBugFile*> Sent() const;
    size_t FilesSize() const;

    static bool DescriptionOk(std::string_view description);
    Problem Check(const ZqBugLink& link) const;

    /// The multipart form, with a random boundary unless one is given. Safe on any thread.
    Request Build(const ZqBugLink& link, std::string boundary = {}) const;
    /// A digest of the title and text, in hexadecimal.
    std::string Fingerprint() const;
};

}  // namespace zq
