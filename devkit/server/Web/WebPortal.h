#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Base/Bytes.h"
#include "Base/Clock.h"
#include "Platform/Files.h"
#include "server/Core/LoginThrottle.h"
#include "server/State/PasswordHash.h"

namespace zq {

/// An answer of the portal: a status and a JSON body.
struct WebAnswer {
    int Status = 200;
    std::string Json;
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
/// from those of earlier runs. Safe for the server's connection threads.
class WebPortal {
public:
    explicit WebPortal(MsClock now, int ticketSeconds, Path reportFolder = {}, PortalAccounts* accounts = nullptr);

    /// A sign-in from `address`. Wrong passwords slow the next ones for the account and the address down: one that
    /// comes too soon is answered 429 `rate_limited`, which the launcher reads as too many attempts, and a new
    /// account beyond the address's share 429 `too_many`.
    WebAnswer SignIn(std::string_view body, const std::string& address = {});
    WebAnswer Ticket(std::string_view authorization);
    /// Empty when the ticket is good, else the refusal code.
    std::optional<std::string> CheckTicket(std::string_view authorization, bool expireAll) const;
    WebAnswer Feedback(std::string_view contentType, std::string_view body);

    std::vector<FeedbackReport> Reports() const;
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
    std::optional<std::string> TokenOwner(std::string_view authorization) const;
    /// Forgets the tokens and tickets whose time is up; the lock is held.
    void DropExpired();
    /// Writes a report's texts and files below the report folder; file errors throw.
    void Keep(const FeedbackReport& report) const;

    /// The password of an account, made with `password` when there is none yet and `address` may make one; runs
    /// without the lock.
    std::optional<PasswordHash> Account(const std::string& login, std::string_view password,
                                        const std::string& address);
    LoginThrottle& Throttle() { return _store && _store->Throttle() ? *_store->Throttle() : _throttle; }

    MsClock _now;
    int _ticketSeconds;
    Path _reportFolder;
    PortalAccounts* _store;
    LoginThrottle _throttle;  // without a store that has one
    mutable std::mutex _lock;
    std::map<std::string, PasswordHash> _accounts;                    // without a store
    std::map<std::string, std::pair<std::string, int64_t>> _tokens;   // token to login and expiry
    std::map<std::string, std::pair<std::string, int64_t>> _tickets;  // ticket to login and expiry
    std::vector<FeedbackReport> _reports;
    std::map<std::string, int64_t> _fingerprints;  // title and text to report number
    int64_t _nextId = 1;
};

}  // namespace zq
