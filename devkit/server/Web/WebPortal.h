#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Base/Bytes.h"
#include "Base/Clock.h"
#include "Platform/Digest.h"
#include "Platform/Files.h"
#include "server/Core/LoginThrottle.h"
#include "server/State/PasswordHash.h"
#include "server/Web/FormStream.h"

namespace zq {

/// An answer of the portal: a status and a JSON body.
struct WebAnswer {
    int Status = 200;
    std::string Json;
    /// For a sign-in held back only by others' wrong passwords for its account: how long the site may wait before it
    /// asks again, rather than turn the sign-in away.
    int64_t WaitMs = 0;
};

/// One bug report as the feedback portal received it.
struct FeedbackReport {
    int64_t Id = 0;
    std::map<std::string, std::string> Fields;
    struct Attachment {
        std::string Part;
        std::string FileName;
        std::string Type;
        Bytes Data;
    };
    std::vector<Attachment> Files;
};

/// What one account may send to the feedback portal in a day; past either bound its reports are refused (429).
struct FeedbackAllowance {
    int Reports = 50;
    uint64_t Bytes = uint64_t{1} << 30;
};

/// What the kept reports may take on the disk: so many bytes in all, and never so much that less than `FreeBytes` is
/// left free there. Past either a report is refused (507 `reports_full`), and those already kept stay as they are.
struct ReportSpace {
    uint64_t Bytes = uint64_t{2} << 30;
    uint64_t FreeBytes = uint64_t{1} << 30;
};

class WebPortal;

/// One bug report on its way in, from its head to its last byte. Its form is read as it comes: the text fields stay
/// in memory, a few KiB at most, and the files go straight to a folder of its own, which becomes the report's once
/// the portal keeps it. Used by one thread at a time.
class FeedbackUpload final : FormStream::Handler {
public:
    ~FeedbackUpload() override;
    FeedbackUpload(const FeedbackUpload&) = delete;
    FeedbackUpload& operator=(const FeedbackUpload&) = delete;

    /// The next piece of the body; once it is refused, the rest need not be read.
    void Feed(ByteView piece);
    /// Set as soon as the upload is refused: a stranger's, one above its account's allowance, a malformed form.
    const std::optional<WebAnswer>& Refusal() const { return _refusal; }

    /// What the text fields may hold together, their names with their values; the longest that the game sends is a
    /// twentieth of it.
    static constexpr size_t FieldLimit = 64 << 10;

private:
    friend class WebPortal;
    struct Stored {
        std::string Part, FileName, Type, Name;
    };

    FeedbackUpload(WebPortal& portal, std::string_view authorization, std::string_view contentType,
                   std::optional<uint64_t> length);
    void Begin(const FormStream::Part& part) override;
    void Data(const FormStream::Part& part, ByteView data) override;
    void End(const FormStream::Part& part) override;
    /// Counts what the text fields hold, up to `FieldLimit` in all.
    void HoldField(const FormStream::Part& part, size_t bytes);
    /// The account is known now, or the body has passed what it was given: whether the account's allowance and the
    /// folder take this upload, of which `written` bytes are on the disk already.
    void Admit(std::string owner, uint64_t written);
    const Path& Stage();

    WebPortal& _portal;
    std::optional<FormStream> _form;
    std::optional<std::string> _owner;
    bool _fromHeader = false;         ///< the owner came from the "Authorization" header, which then outweighs the form
    std::optional<uint64_t> _length;  ///< as the head announced it
    uint64_t _room = 0;               ///< what the body may reach before it asks again
    uint64_t _reserved = 0;           ///< what it holds of the folder's room while it comes in
    uint64_t _bytes = 0;
    std::map<std::string, std::string> _fields;
    size_t _fieldBytes = 0;
    std::vector<Stored> _files;
    std::optional<File> _file;
    Path _stage;
    std::optional<WebAnswer> _refusal;
};

/// Where the portal's accounts live. The local server's keeps them in its state, beside those of its game side;
/// without one the portal holds them in its own memory, as a test's does.
class PortalAccounts {
public:
    virtual ~PortalAccounts() = default;
    /// Whether an account may have this name.
    virtual bool Accepts(const std::string& login) = 0;
    /// The password of the account of this name, if there is one.
    virtual std::optional<PasswordHash> Find(const std::string& login) = 0;
    /// Makes the account; false when another has taken the name meanwhile.
    virtual bool Create(const std::string& login, PasswordHash password) = 0;
    /// The throttle of the game's own logins, which the sign-in shares; none gives the portal one of its own.
    virtual LoginThrottle* Throttle() { return nullptr; }
};

/// The sign-in, ticket and feedback side of the local site: accounts made on first use with a slow salted hash, sign-in
/// tokens and play tickets held in memory until their time is up, and reports kept in the report folder, numbered on
/// from those of earlier runs; without a folder, in one of its own that goes with the portal. Memory holds only a
/// digest of each report's title and text, for the duplicates, and what each account sent in the last day. Safe for
/// the server's connection threads.
class WebPortal {
public:
    explicit WebPortal(MsClock now, int ticketSeconds, Path reportFolder = {}, PortalAccounts* accounts = nullptr,
                       FeedbackAllowance allowance = {}, ReportSpace space = {});
    ~WebPortal();

    /// A sign-in from `address`. Wrong passwords slow the next ones down, by the rules of the game's login: one that
    /// comes too soon is answered 429 `rate_limited`, which the launcher reads as too many attempts, and a new
    /// account beyond the address's share 429 `too_many`. One held back only by others' wrong passwords for its account
    /// says in `WaitMs` how long until it would be let through.
    WebAnswer SignIn(std::string_view body, const std::string& address = {});
    WebAnswer Ticket(std::string_view authorization);
    /// Empty when the ticket is good, else the refusal code.
    std::optional<std::string> CheckTicket(std::string_view authorization, bool expireAll) const;
    /// The account that a ticket was given to, while the portal knows it.
    std::optional<std::string> TicketAccount(std::string_view authorization) const;

    /// A report whose head has come: a token in `authorization` ("Bearer ...") is checked now, before any of the body;
    /// without one, the form's "token" field must come before its files. `length` is the body's announced size.
    std::unique_ptr<FeedbackUpload> OpenFeedback(std::string_view authorization, std::string_view contentType,
                                                 std::optional<uint64_t> length);
    /// The answer to a report whose body has ended, kept when it is sound.
    WebAnswer FinishFeedback(FeedbackUpload& upload);
    /// A report whose body is all here.
    WebAnswer Feedback(std::string_view contentType, std::string_view body, std::string_view authorization = {});

    /// The kept reports, read back from their folder.
    std::vector<FeedbackReport> Reports() const;
    static constexpr int64_t AllowanceMs = 24 * 3600 * 1000;
    /// A ticket for an account, as a signed-in launcher would get it.
    std::string IssueTicket(const std::string& login);
    /// The token or ticket of an "Authorization: Bearer ..." header.
    static std::optional<std::string> BearerOf(std::string_view authorization);

    /// How long a sign-in's token lasts; tokens and tickets past their time are forgotten.
    static constexpr int64_t TokenMs = 12 * 3600 * 1000;
    /// How long an expired ticket is still answered as expired rather than unknown.
    static constexpr int64_t ExpiredKeptMs = 3600 * 1000;
    /// Tokens and tickets held now, for the tests that see the old ones go.
    size_t Held() const;

private:
    friend class FeedbackUpload;
    /// The owner of a sign-in token, taking the lock.
    std::optional<std::string> Owner(std::string_view authorization) const;
    /// What an upload that needs `needed` bytes, and may want `ahead` more, is given, which it holds of the folder's
    /// room in `reserved`; or the refusal when `needed` would pass the account's allowance, the folder's bound or the
    /// disk's free space. `written` of its bytes are on the disk already.
    std::variant<uint64_t, WebAnswer> Room(const std::string& login, uint64_t needed, uint64_t ahead, uint64_t written,
                                           uint64_t& reserved);
    /// What the folder may still take beside `others` held by other uploads, or none when `needed` bytes would not
    /// fit; the lock is held.
    std::optional<uint64_t> FolderRoom(uint64_t needed, uint64_t written, uint64_t others) const;
    std::optional<std::string> TokenOwner(std::string_view authorization) const;
    /// Forgets the tokens and tickets whose time is up; the lock is held.
    void DropExpired();
    /// Writes the report's texts beside its files and gives it its number; file errors throw.
    void Keep(FeedbackUpload& upload, int64_t id) const;

    /// The password of an account, made with `password` when there is none yet and `address` may make one; runs
    /// without the lock.
    std::optional<PasswordHash> Account(const std::string& login, std::string_view password,
                                        const std::string& address);
    LoginThrottle& Throttle() { return _store && _store->Throttle() ? *_store->Throttle() : _throttle; }

    MsClock _now;
    int _ticketSeconds;
    Path _reportFolder;
    bool _ownFolder = false;  ///< made for this portal, and removed with it
    PortalAccounts* _store;
    FeedbackAllowance _allowance;
    ReportSpace _space;
    uint64_t _storedBytes = 0;    // what the kept reports take
    uint64_t _reservedBytes = 0;  // and what the reports on their way in hold of the folder's room
    LoginThrottle _throttle;      // without a store that has one
    mutable std::mutex _lock;
    std::map<std::string, PasswordHash> _accounts;                    // without a store
    std::map<std::string, std::pair<std::string, int64_t>> _tokens;   // token to login and expiry
    std::map<std::string, std::pair<std::string, int64_t>> _tickets;  // ticket to login and expiry
    std::map<Sha256Digest, int64_t> _fingerprints;                    // digest of title and text to report number
    struct Sent {
        int64_t At;
        uint64_t Bytes;
    };
    std::map<std::string, std::deque<Sent>> _sent;  // each account's reports of the last day
    int64_t _nextId = 1;
};

}  // namespace zq
