#include "server/Web/WebPortal.h"

#include <algorithm>
#include <filesystem>

#include "Base/Format.h"
#include "Base/Json.h"
#include "Base/Text.h"
#include "Platform/Digest.h"

namespace zq {
namespace {

std::string UrlSafe(size_t bytes, size_t length) {
    std::string text = ToBase64(SecureRandomBytes(bytes));
    for (char& c : text)
        c = c == '+' ? '-' : c == '/' ? '_' : c;
    text.erase(std::remove(text.begin(), text.end(), '='), text.end());
    return text.substr(0, length);
}

std::string Code(std::string_view code) {
    return MiniJson::Write(Json::Object({{"code", code}}));
}

/// The parts of a multipart form, with their headers.
std::vector<FeedbackReport::Attachment> FormParts(std::string_view contentType, std::string_view body) {
    const size_t at = contentType.find("boundary=");
    if (at == std::string_view::npos) throw DataError("no boundary");
    const std::string delimiter = "--" + std::string(Trim(contentType.substr(at + 9), "\""));
    std::vector<FeedbackReport::Attachment> parts;
    size_t position = body.find(delimiter);
    while (position != std::string_view::npos) {
        position += delimiter.size();
        if (body.substr(position, 2) == "--") break;
        const size_t headEnd = body.find("\r\n\r\n", position);
        const size_t next = body.find("\r\n" + delimiter, headEnd);
        if (headEnd == std::string_view::npos || next == std::string_view::npos) throw DataError("cut form");
        FeedbackReport::Attachment part;
        for (const std::string_view line : SplitLines(body.substr(position, headEnd - position))) {
            const auto quoted = [&](std::string_view key) {
                const size_t start = line.find(key);
                if (start == std::string_view::npos) return std::string();
                const size_t from = start + key.size();
                return std::string(line.substr(from, line.find('"', from) - from));
            };
            if (StartsWithIgnoreCase(line, "Content-Disposition:")) {
                part.Part = quoted(" name=\"");
                part.FileName = quoted("filename=\"");
            } else if (StartsWithIgnoreCase(line, "Content-Type:")) {
                part.Type = std::string(Trim(line.substr(13)));
            }
        }
        const std::string_view data = body.substr(headEnd + 4, next - headEnd - 4);
        part.Data = ToBytes(AsBytes(data));
        parts.push_back(std::move(part));
        position = next + 2;
    }
    return parts;
}

}  // namespace

WebPortal::WebPortal(MsClock now, int ticketSeconds, Path reportFolder, PortalAccounts* accounts)
    : _now(std::move(now)), _ticketSeconds(ticketSeconds), _reportFolder(std::move(reportFolder)), _store(accounts) {
    // The folder outlives the server: numbers go on after the reports of earlier runs, whose folders stay as they are.
    std::error_code error;
    for (std::filesystem::directory_iterator entry(_reportFolder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (!name.starts_with("report-")) continue;
        if (const std::optional<uint64_t> id = ParseUInt64(std::string_view(name).substr(7)); id && *id < INT64_MAX) {
            _nextId = std::max(_nextId, static_cast<int64_t>(*id) + 1);
        }
    }
}

WebAnswer WebPortal::SignIn(std::string_view body, const std::string& address) {
    Json request;
    try {
        request = MiniJson::Parse(body);
    } catch (const DataError&) {
        return {400, Code("bad_request")};
    }
    const std::string login = std::string(Trim(request.Str("login")));
    const std::string password = request.Str("password");
    if (login.empty() || password.empty() || (_store && !_store->Accepts(login))) return {400, Code("bad_login")};
    // The site answers at once rather than holding a thread: an attempt that comes before its time is turned away.
    LoginThrottle& throttle = Throttle();
    const std::optional<int64_t> ready = throttle.Take(login, address, _now());
    if (!ready || *ready > _now()) {
        if (ready) throttle.Dropped(login);
        return {429, Code("rate_limited")};
    }
    const std::optional<PasswordHash> account = Account(login, password, address);
    if (!account) {
        throttle.Dropped(login);
        return {429, Code("too_many")};
    }
    if (!account->Matches(password)) {
        throttle.Failed(login, address, _now());
        return {401, Code("bad_login")};
    }
    throttle.Succeeded(login);
    std::string token = UrlSafe(33, 43);
    const std::lock_guard lock(_lock);
    DropExpired();
    _tokens[token] = {login, _now() + TokenMs};
    return {200, MiniJson::Write(Json::Object({{"token", token}, {"state", "approved"}}))};
}

std::optional<PasswordHash> WebPortal::Account(const std::string& login, std::string_view password,
                                               const std::string& address) {
    // The slow digest runs without the lock, so that other sign-ins and every ticket check go on meanwhile.
    while (true) {
        std::optional<PasswordHash> known;
        if (_store) {
            known = _store->Find(login);
        } else {
            const std::lock_guard lock(_lock);
            if (const auto account = _accounts.find(login); account != _accounts.end()) known = account->second;
        }
        if (known) return *known;
        if (!Throttle().MayCreate(address, _now())) return std::nullopt;
        PasswordHash made = PasswordHash::ForAccount(password);
        // Another sign-in may have made the account meanwhile; this one is then checked against that one.
        if (_store) {
            if (_store->Create(login, made)) return made;
        } else {
            const std::lock_guard lock(_lock);
            return _accounts.emplace(login, std::move(made)).first->second;
        }
    }
}

std::optional<std::string> WebPortal::BearerOf(std::string_view authorization) {
    const std::string_view value = Trim(authorization);
    if (!StartsWithIgnoreCase(value, "Bearer ")) return std::nullopt;
    return std::string(Trim(value.substr(7)));
}

std::optional<std::string> WebPortal::TokenOwner(std::string_view authorization) const {
    const std::optional<std::string> token = BearerOf(authorization);
    if (!token) return std::nullopt;
    const auto found = _tokens.find(*token);
    if (found == _tokens.end() || found->second.second <= _now()) return std::nullopt;
    return found->second.first;
}

void WebPortal::DropExpired() {
    const int64_t now = _now();
    std::erase_if(_tokens, [now](const auto& token) { return token.second.second <= now; });
    // An expired ticket is still told apart from a forged one for a while, so that its launcher knows to renew it.
    std::erase_if(_tickets, [now](const auto& ticket) { return ticket.second.second + ExpiredKeptMs <= now; });
}

size_t WebPortal::Held() const {
    const std::lock_guard lock(_lock);
    return _tokens.size() + _tickets.size();
}

WebAnswer WebPortal::Ticket(std::string_view authorization) {
    std::optional<std::string> login;
    {
        const std::lock_guard lock(_lock);
        login = TokenOwner(authorization);
    }
    if (!login) return {401, Code("bad_token")};
    return {200, MiniJson::Write(Json::Object({{"ticket", IssueTicket(*login)}}))};
}

std::string WebPortal::IssueTicket(const std::string& login) {
    std::string ticket = "t1." + UrlSafe(24, 32);
    const std::lock_guard lock(_lock);
    DropExpired();
    _tickets[ticket] = {login, _now() + int64_t{_ticketSeconds} * 1000};
    return ticket;
}

std::optional<std::string> WebPortal::CheckTicket(std::string_view authorization, bool expireAll) const {
    const std::optional<std::string> ticket = BearerOf(authorization);
    if (!ticket || ticket->empty()) return "bad_token";
    const std::lock_guard lock(_lock);
    const auto found = _tickets.find(*ticket);
    if (found == _tickets.end()) return "bad_token";
    if (expireAll || found->second.second <= _now()) return "ticket_expired";
    return std::nullopt;
}

WebAnswer WebPortal::Feedback(std::string_view contentType, std::string_view body) {
    FeedbackReport report;
    try {
        for (FeedbackReport::Attachment& part : FormParts(contentType, body)) {
            if (part.FileName.empty()) {
                report.Fields[part.Part] = std::string(AsText(part.Data));
            } else {
                report.Files.push_back(std::move(part));
            }
        }
    } catch (const DataError&) {
        return {400, MiniJson::Write(Json::Object({{"code", "invalid"}, {"field", "body"}}))};
    }
    const std::lock_guard lock(_lock);
    if (!TokenOwner("Bearer " + report.Fields["token"])) return {401, Code("unauthorized")};
    for (const char* field : {"title", "text"}) {
        if (report.Fields[field].empty()) {
            return {400, MiniJson::Write(Json::Object({{"code", "invalid"}, {"field", field}}))};
        }
    }
    const std::string fingerprint = report.Fields["title"] + "\n" + report.Fields["text"];
    if (const auto same = _fingerprints.find(fingerprint); same != _fingerprints.end()) {
        return {200, MiniJson::Write(Json::Object({{"id", same->second}, {"duplicate", 1}}))};
    }
    report.Id = _nextId;
    try {
        Keep(report);
    } catch (const std::exception&) {
        // Nothing is recorded, so that the report sent again is stored and not answered as a duplicate.
        return {500, Code("server_error")};
    }
    ++_nextId;
    _fingerprints[fingerprint] = report.Id;
    _reports.push_back(std::move(report));
    return {200, MiniJson::Write(Json::Object({{"id", _reports.back().Id}}))};
}

void WebPortal::Keep(const FeedbackReport& report) const {
    if (_reportFolder.empty()) return;
    const Path folder = _reportFolder / Format("report-{0}", report.Id);
    const auto field = [&report](const std::string& name) {
        const auto found = report.Fields.find(name);
        return found == report.Fields.end() ? std::string() : found->second;
    };
    try {
        Files::Write(folder / "report.json",
                     MiniJson::Write(Json::Object(
                         {{"title", field("title")}, {"text", field("text")}, {"where", field("where")}})));
        for (size_t i = 0; i < report.Files.size(); ++i) {
            // The sender names its parts; only known names and the position make the file name, so none leaves the
            // folder.
            const std::string& part = report.Files[i].Part;
            const char* kind = part == "log" ? "log" : part == "screenshot" ? "screenshot" : "file";
            Files::Write(folder / Format("{0}-{1}", i, kind), report.Files[i].Data);
        }
    } catch (const std::exception&) {
        // Half a report would mix with the one that takes its number next.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        throw;
    }
}

std::vector<FeedbackReport> WebPortal::Reports() const {
    const std::lock_guard lock(_lock);
    return _reports;
}

}  // namespace zq
