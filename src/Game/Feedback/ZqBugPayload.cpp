/*
 * Assembles a report's attachments and form fields into one multipart body. Check tells whether
 * the report may go out, Sent picks the attachments, and Build writes them after the text fields
 * through FormWriter. Check, Build and Fingerprint shape the title and text by the same Line and
 * Multi calls, so what is measured is also what is sent and digested. Build does not call Check
 * itself.
 */
#include "Game/Feedback/ZqBugPayload.h"

#include <algorithm>

#include "Base/Format.h"
#include "Base/Text.h"
#include "Game/Feedback/ZqBugReport.h"
#include "Platform/Digest.h"

namespace zq {
namespace {

using namespace ZqBugReport;

/// The share of the body that is kept for the fields and the part headers.
constexpr size_t FormReserve = 64 << 10;
constexpr size_t LogReserve = 64;
constexpr size_t FileNameMax = 60;
constexpr size_t BoundaryBytes = 16;

class FormWriter {
public:
    explicit FormWriter(std::string_view boundary) : _boundary(boundary) {}

    void AddField(std::string_view name, std::string_view value) {
        // An empty value leaves its field out of the form altogether.
        if (!value.empty()) AddPart(name, "", AsBytes(value));
    }

    void AddFile(const ZqBugFile& file) {
        // A line break in the name would begin a new header, and a quote would end the filename
        // early, so both are removed. A file without a name goes by its part.
        const std::string name = ReplaceAll(Line(file.Name.empty() ? file.Part : file.Name, FileNameMax), "\"", "");
        const std::string type = file.Type.empty() ? "application/octet-stream" : file.Type;
        AddPart(file.Part, Format("; filename=\"{0}\"\r\nContent-Type: {1}", name, type), file.Data);
    }

    // Writes the closing delimiter, which has two more hyphens at its end, so it must come after
    // the last part.
    Bytes Finish() { return _out.Append(AsBytes(Format("--{0}--\r\n", _boundary))).Take(); }

private:
    void AddPart(std::string_view name, std::string_view moreHeaders, ByteView content) {
        const std::string head =
            Format("--{0}\r\nContent-Disposition: form-data; name=\"{1}\"{2}\r\n\r\n", _boundary, name, moreHeaders);
        // The line break after the content belongs to the next delimiter and is not part of the
        // value.
        _out.Append(AsBytes(head)).Append(content).Append(AsBytes("\r\n"));
    }

    // Only a view: the caller's boundary string must outlive the writer.
    std::string_view _boundary;
    ByteWriter _out;
};

}  // namespace

ZqBugFile ZqBugFile::OfLog(std::string_view autoBlock, const Path& log, const ZqLogMask::Texts& words,
                           const ZqLogMask::Texts& secrets, int32_t* lines) {
    std::string text = Format("{0}--- Player.log (last {1} lines, personal data masked) ---\n", autoBlock, LogLines);
    // The inner min keeps the unsigned subtraction from wrapping when the block alone fills the
    // limit; the room is then 0. With 1,000 bytes of block and heading, 524,288 - 64 - 1,000 =
    // 523,224 bytes are left for the log.
    const size_t room = MaxLogBytes - std::min(MaxLogBytes, LogReserve + text.size());
    const auto tail = ZqLogMask::Tail(log, LogLines, room, words, secrets);
    text += tail ? tail->Text : "(Player.log not readable)\n";
    if (lines) *lines = tail ? tail->Lines : 0;
    return {std::string(LogPart), "Player.log", "text/plain", ToBytes(AsBytes(text))};
}

// The pointers lead into Files and hold only until that vector changes.
std::vector<const ZqBugFile*> ZqBugPayload::Sent() const {
    std::vector<const ZqBugFile*> sent;
    int screenshots = 0;
    int logs = 0;
    for (const ZqBugFile& file : Files) {
        if (!file.Include || file.Data.empty()) continue;
        // The counter moves only for included screenshots that have data, so an unticked or empty
        // one does not use up a place.
        if (file.Part == ZqBugFile::ScreenshotPart && ++screenshots <= MaxScreenshots) sent.push_back(&file);
        if (file.Part == ZqBugFile::LogPart && ++logs == 1) sent.push_back(&file);
    }
    return sent;
}

size_t ZqBugPayload::FilesSize() const {
    size_t size = 0;
    for (const ZqBugFile* file : Sent()) {
        size += file->Size();
    }
    return size;
}

bool ZqBugPayload::DescriptionOk(std::string_view description) {
    // Measured after cleaning, so ten blanks count as nothing.
    return Utf16Length(Multi(description, DescriptionMax)) >= TextMin;
}

// Returns the first problem found, so the order here decides which one the player hears of: the
// link, then the title and text, then the files.
ZqBugPayload::Problem ZqBugPayload::Check(const ZqBugLink& link) const {
    if (!link.CanSend()) return Problem::NoToken;
    if (Line(Title, TitleMax).empty()) return Problem::TitleEmpty;
    if (Utf16Length(Multi(Text, TextMax)) < TextMin) return Problem::TextShort;

    int screenshots = 0;
    for (const ZqBugFile& file : Files) {
        if (!file.Include) continue;
        if (file.Part == ZqBugFile::LogPart && file.Size() > MaxLogBytes) return Problem::LogTooLarge;
        if (file.Part != ZqBugFile::ScreenshotPart) continue;
        if (file.Size() > MaxScreenshotBytes) return Problem::ShotTooLarge;
        ++screenshots;
    }
    if (screenshots > MaxScreenshots) return Problem::TooManyShots;
    // Three screenshots of 5 MiB, a log of 512 KiB and the 64 KiB reserve come to about 15.6 MiB,
    // against a limit of 20 MiB. Keep that sum in mind when raising a limit.
    return FilesSize() + FormReserve > MaxBodyBytes ? Problem::TooLarge : Problem::None;
}

ZqBugPayload::Request ZqBugPayload::Build(const ZqBugLink& link, std::string boundary) const {
    // The boundary must not occur inside any part. The contents are not searched for it; 16 random
    // bytes, written as 32 hexadecimal digits, make a match practically impossible.
    if (boundary.empty()) boundary = "----zqclient" + ToHex(SecureRandomBytes(BoundaryBytes));

    FormWriter form(boundary);
    form.AddField("token", link.Token());
    // An index out of range is pulled to the nearest code: -1 gives "balance" and 7 gives "other".
    form.AddField("category", CategoryCodes[std::clamp<int32_t>(Category, 0, CategoryCodes.size() - 1)]);
    form.AddField("title", Line(Title, TitleMax));
    form.AddField("text", Multi(Text, TextMax));
    form.AddField("where", Line(Where, WhereMax));
    form.AddField("client_version", Line(ClientVersion, VersionMax));
    form.AddField("launcher_version", Line(LauncherVersion, VersionMax));
    for (const ZqBugFile* file : Sent()) {
        form.AddFile(*file);
    }
    return {"multipart/form-data; boundary=" + boundary, form.Finish()};
}

std::string ZqBugPayload::Fingerprint() const {
    // Line leaves no line feed in the title, so the first one marks where the text begins, and
    // moving words between the two changes the digest. Category, place and files do not count.
    return ToHex(Sha256(AsBytes(Line(Title, TitleMax) + '\n' + Multi(Text, TextMax))));
}

}  // namespace zq
