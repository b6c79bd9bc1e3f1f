/*
 * Downloads one blob into a part file and turns it into a verified raw file beside it.
 * DownloadPart continues from the length found on disk; VerifyPart then counts and hashes the
 * content in one pass, inflating it on the way if asked. A stalled, slow or cancelled download
 * keeps its part for the next attempt, while an oversized part or one that fails verification is
 * deleted.
 */
#include "Net/Delivery/ZqBlobFetcher.h"

#include <vector>

#include "Base/Format.h"
#include "Base/Task.h"
#include "Base/Text.h"
#include "Net/Delivery/ZqContentFiles.h"
#include "Net/Delivery/ZqContentManifest.h"
#include "Net/Delivery/ZqHttp.h"
#include "Platform/Digest.h"
#include "Platform/Gzip.h"
#include "Platform/Http.h"

namespace zq::ZqBlobFetcher {
namespace {

constexpr size_t Chunk = 65536;

// Multiplied before the cast, so that fractions of a second survive: 0.25 gives 250 ms.
std::chrono::milliseconds StallTime() {
    return std::chrono::milliseconds(static_cast<int64_t>(StallSeconds.load() * 1000));
}

int64_t FileLength(const Path& path) {
    const std::optional<Files::Info> info = Files::Stat(path);
    return info ? static_cast<int64_t>(info->Size) : 0;
}

/// Reads the next piece of the body and tells a stall and a cancellation from other failures.
size_t ReadPiece(ZqBodyStream& body, std::span<uint8_t> buffer, CancelSource& stall, const CancelToken& cancel) {
    // Set before each read, so the limit holds for one piece and not for the whole body.
    stall.CancelAfter(StallTime());
    try {
        return body.Read(buffer);
    } catch (const HttpError& error) {
        // The caller's token is asked first: `stall` is built from it and ends with it, so a
        // cancellation could otherwise pass for a stall.
        if (cancel.IsCancelled()) throw Cancelled();
        if (stall.Token().TimedOut() || error.TimedOut) throw ContentIoError("download stalled");
        throw;
    } catch (const Cancelled&) {
        // Cancelled without the caller's doing and with the time run out means that the stall
        // timer ended the read.
        if (!cancel.IsCancelled() && stall.Token().TimedOut()) throw ContentIoError("download stalled");
        throw;
    }
}

}  // namespace

// Only the extension is replaced, so "x.part" gives "x.raw", and parts that differ in nothing else
// would share one raw file.
Path RawOf(const Path& part) {
    Path raw = part;
    raw.replace_extension(".raw");
    return raw;
}

void Cleanup(std::initializer_list<Path> paths) {
    for (const Path& path : paths) {
        try {
            Files::Remove(path);
        } catch (const std::exception&) {
            // What cannot be deleted now is overwritten by the next attempt.
        }
    }
}

Path DownloadPart(IZqHttp& http, const std::string& url, const Path& part, int64_t stored, const Progress& progress,
                  const CancelToken& cancel) {
    int64_t have = Files::IsFile(part) ? FileLength(part) : 0;
    if (have > stored) {
        Files::Remove(part);
        have = 0;
    }
    // A part of full length needs no request; its content is left to VerifyPart. With `stored` 0 a
    // missing part looks the same as a finished one, so the request is made and the file created.
    if (have == stored && stored >= 1) return part;

    // The stall timer is armed only while a read waits; it also ends a read when `cancel` fires.
    CancelSource stall(cancel);
    ZqHttpResponse response = http.Open(url, have, -1, stall.Token());
    bool append = false;
    switch (response.Status) {
        case 200:
            // The site sends the body from its start, so what was counted for the old part is
            // taken back: 1000 bytes on disk give a progress of -1000. `append` stays false and
            // the file is begun anew.
            if (have >= 1 && progress) progress(-have);
            have = 0;
            break;
        case 206:
            // The piece must start exactly where the part ends; appended from any other offset it
            // would corrupt the file.
            if (have < 1 || response.RangeStart != have) throw HttpStatusException(206);
            append = true;
            break;
        case 416:
            // The site has nothing at this offset. The part goes, so that the next attempt asks
            // from byte 0.
            response.Dispose();
            Files::Remove(part);
            if (progress) progress(-have);
            throw HttpStatusException(416);
        default: throw HttpStatusException(response.Status);
    }

    // The whole body has a deadline of its own, by its size, beside the wait for each piece.
    const auto deadline = std::chrono::steady_clock::now() + StallTime() +
                          std::chrono::milliseconds(static_cast<int64_t>(static_cast<double>(stored - have) * 1000 /
                                                                         std::max(MinBytesPerSecond.load(), 1.0)));
    if (part.has_parent_path()) Files::CreateFolders(part.parent_path());
    {
        // Held in an optional so that it can be closed before the part is deleted.
        std::optional<File> file(std::in_place, part, append ? File::Mode::Append : File::Mode::Create);
        std::vector<uint8_t> buffer(Chunk);
        while (true) {
            const size_t count = response.Body ? ReadPiece(*response.Body, buffer, stall, cancel) : 0;
            if (count == 0) break;
            // Tested before the write, so the part never outgrows `stored`.
            if (have + static_cast<int64_t>(count) > stored) {
                file.reset();
                response.Dispose();
                Files::Remove(part);
                throw BadBlobException("blob larger than the manifest says");
            }
            file->Write(ByteView(buffer.data(), count));
            have += static_cast<int64_t>(count);
            if (progress) progress(static_cast<int64_t>(count));
            // At the default settings 4,096,000 missing bytes get 30 s + 1000 s. The test follows
            // the write, so the piece is kept for a resume, and a body that is already complete
            // does not fail for being late.
            if (have < stored && std::chrono::steady_clock::now() > deadline) {
                response.Dispose();
                throw ContentIoError("download too slow");
            }
        }
    }
    response.Dispose();
    // Ahead of the length test, so that a cancelled download is not reported as one that ended
    // early.
    cancel.ThrowIfCancelled();
    if (have != stored) throw ContentIoError(Format("download ended at {0} of {1} bytes", have, stored));
    return part;
}

Path VerifyPart(const Path& part, int64_t size, const std::string& sha, bool gz, const CancelToken& cancel) {
    const Path raw = RawOf(part);
    Sha256Hasher hasher;
    int64_t length = 0;
    try {
        File input(part, File::Mode::Read);
        std::vector<uint8_t> buffer(Chunk);
        if (gz) {
            File output(raw, File::Mode::Create);
            GzipInflater inflater(UINT64_MAX);
            const auto take = [&](ByteView piece) {
                cancel.ThrowIfCancelled();
                length += static_cast<int64_t>(piece.size());
                // Checked piece by piece, so that a bomb never reaches the disk.
                if (length > size) throw BadBlobException("inflated blob larger than the file");
                hasher.Add(piece);
                output.Write(piece);
            };
            while (const size_t count = input.Read(buffer))
                inflater.Feed(ByteView(buffer.data(), count), take);
            inflater.Finish();
        } else {
            while (const size_t count = input.Read(buffer)) {
                cancel.ThrowIfCancelled();
                length += static_cast<int64_t>(count);
                hasher.Add(ByteView(buffer.data(), count));
            }
        }
        // For a gzip blob this is the inflated length, not that of the part.
        if (length != size) throw BadBlobException(Format("blob has {0} bytes, the file {1}", length, size));
        if (!EqualsIgnoreCase(ZqContentManifest::Hex(hasher.Finish()), sha)) {
            throw BadBlobException("sha256 mismatch");
        }
    } catch (const BadBlobException&) {
        // The part has to go as well: at full length DownloadPart would answer it again without a
        // request, and every retry would fail alike. Other failures, such as a cancellation, leave
        // it in place.
        Cleanup({part, raw});
        throw;
    } catch (const DataError& error) {
        Cleanup({part, raw});
        throw BadBlobException(std::string("bad gzip: ") + error.what());
    }
    if (gz) {
        // Deleted only now that the raw file is complete and has passed.
        Files::Remove(part);
    } else {
        // The part already is the content, so it is renamed rather than copied.
        ZqContentFiles::MoveReplace(part, raw);
    }
    return raw;
}

}  // namespace zq::ZqBlobFetcher
