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

WebAnswer Invalid(std::string_view field) {
    return {400, MiniJson::Write(Json::Object({{"code", "invalid"}, {"field", field}}))};
}

/// Thrown by an upload's form handler to end it with this answer.
struct Refused {
    WebAnswer Answer;
};

/// How the folders begin in which a report's files wait until the report is kept.
constexpr std::string_view Incoming = ".incoming-";

/// What the files of a folder take, those of its folders too.
uint64_t FolderBytes(const Path& folder) {
    uint64_t bytes = 0;
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        std::error_code ignored;
        if (entry->is_regular_file(ignored)) bytes += entry->file_size(ignored);
    }
    return bytes;
}

/// What a body that does not say its length holds of the folder's room beyond what it has sent.
constexpr uint64_t ReserveAhead = 1 << 20;

WebAnswer ReportsFull() {
    return {507, Code("reports_full")};
}

}  // namespace

WebPortal::WebPortal(MsClock now, int ticketSeconds, Path reportFolder, PortalAccounts* accounts,
                     FeedbackAllowance allowance, ReportSpace space)
    : _now(std::move(now)),
      _ticketSeconds(ticketSeconds),
      _reportFolder(std::move(reportFolder)),
      _store(accounts),
      _allowance(allowance),
      _space(space) {
    if (_reportFolder.empty()) {
        _reportFolder = std::filesystem::temp_directory_path() / ("zq-feedback-" + UrlSafe(12, 16));
        _ownFolder = true;
    }
    // The folder outlives the server: numbers go on after the reports of earlier runs, whose folders stay as they are.
    std::error_code error;
    for (std::filesystem::directory_iterator entry(_reportFolder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (name.starts_with(Incoming)) {
            // The files of a report that a stopped run was still receiving belong to none.
            std::error_code ignored;
            std::filesystem::remove_all(entry->path(), ignored);
        }
        if (!name.starts_with("report-")) continue;
        _storedBytes += FolderBytes(entry->path());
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
    const int64_t now = _now();
    const std::optional<int64_t> ready = throttle.Take(login, address, now);
    if (!ready || *ready > now) {
        if (!ready) return {429, Code("rate_limited")};
        throttle.Dropped(login, address);
        return {429, Code("rate_limited"), throttle.OwnReadyAt(login, address, now) > now ? 0 : *ready - now};
    }
    const std::optional<PasswordHash> account = Account(login, password, address);
    if (!account) {
        throttle.Dropped(login, address);
        return {429, Code("too_many")};
    }
    if (!account->Matches(password)) {
        throttle.Failed(login, address, _now());
        return {401, Code("bad_login")};
    }
    throttle.Succeeded(login, address);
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

std::optional<std::string> WebPortal::TicketAccount(std::string_view authorization) const {
    const std::optional<std::string> ticket = BearerOf(authorization);
    if (!ticket) return std::nullopt;
    const std::lock_guard lock(_lock);
    const auto found = _tickets.find(*ticket);
    if (found == _tickets.end()) return std::nullopt;
    return found->second.first;
}

WebPortal::~WebPortal() {
    std::error_code ignored;
    if (_ownFolder) std::filesystem::remove_all(_reportFolder, ignored);
}

std::optional<std::string> WebPortal::Owner(std::string_view authorization) const {
    const std::lock_guard lock(_lock);
    return TokenOwner(authorization);
}

std::variant<uint64_t, WebAnswer> WebPortal::Room(const std::string& login, uint64_t needed, uint64_t ahead,
                                                  uint64_t written, uint64_t& reserved) {
    const std::lock_guard lock(_lock);
    const int64_t now = _now();
    std::deque<Sent>& sent = _sent[login];
    while (!sent.empty() && sent.front().At + AllowanceMs <= now)
        sent.pop_front();
    uint64_t used = 0;
    for (const Sent& each : sent)
        used += each.Bytes;
    if (static_cast<int>(sent.size()) < _allowance.Reports && used + needed <= _allowance.Bytes) {
        const std::optional<uint64_t> folder = FolderRoom(needed, written, _reservedBytes - reserved);
        if (!folder) return ReportsFull();
        const uint64_t given = std::min({_allowance.Bytes - used, *folder, needed + ahead});
        _reservedBytes = _reservedBytes - reserved + given;
        reserved = given;
        return given;
    }
    const int64_t wait = sent.empty() ? AllowanceMs : sent.front().At + AllowanceMs - now;
    return WebAnswer{429, MiniJson::Write(Json::Object(
                              {{"code", "rate_limited"}, {"reason", "daily"}, {"retry_after", (wait + 999) / 1000}}))};
}

std::optional<uint64_t> WebPortal::FolderRoom(uint64_t needed, uint64_t written, uint64_t others) const {
    if (_storedBytes + others + needed > _space.Bytes) return std::nullopt;
    const uint64_t bound = _space.Bytes - _storedBytes - others;
    // The disk may be shared, so what it has free is asked each time; what this upload has written is free no more,
    // and what the others hold counts as if none of it were written yet. A disk that cannot say leaves the folder's
    // own bound alone to hold.
    std::error_code error;
    Path disk = _reportFolder;  // which may not be made yet
    while (!std::filesystem::exists(disk, error) && disk.has_relative_path())
        disk = disk.parent_path();
    const std::filesystem::space_info space = std::filesystem::space(disk.empty() ? Path(".") : disk, error);
    if (error) return bound;
    const uint64_t free = space.available + written;
    if (free < _space.FreeBytes + others + needed) return std::nullopt;
    return std::min(bound, free - _space.FreeBytes - others);
}

std::unique_ptr<FeedbackUpload> WebPortal::OpenFeedback(std::string_view authorization, std::string_view contentType,
                                                        std::optional<uint64_t> length) {
    return std::unique_ptr<FeedbackUpload>(new FeedbackUpload(*this, authorization, contentType, length));
}

WebAnswer WebPortal::Feedback(std::string_view contentType, std::string_view body, std::string_view authorization) {
    const std::unique_ptr<FeedbackUpload> upload = OpenFeedback(authorization, contentType, body.size());
    upload->Feed(AsBytes(body));
    return FinishFeedback(*upload);
}

WebAnswer WebPortal::FinishFeedback(FeedbackUpload& upload) {
    if (upload._refusal) return *upload._refusal;
    try {
        upload._form->Finish();
    } catch (const DataError&) {
        return Invalid("body");
    }
    if (!upload._owner) return {401, Code("unauthorized")};
    {
        const std::lock_guard lock(_lock);
        // Reports that came in side by side may together pass the folder's bound, which the first to end takes.
        if (_storedBytes + upload._bytes > _space.Bytes) return ReportsFull();
        const int64_t now = _now();
        // Accounts that sent nothing for a day are forgotten.
        std::erase_if(_sent, [now](const auto& each) {
            return each.second.empty() || each.second.back().At + AllowanceMs <= now;
        });
        _sent[*upload._owner].push_back({now, upload._bytes});
    }
    for (const char* field : {"title", "text"}) {
        if (upload._fields[field].empty()) return Invalid(field);
    }
    const Sha256Digest fingerprint = Sha256(AsBytes(upload._fields["title"] + "\n" + upload._fields["text"]));
    const std::lock_guard lock(_lock);
    if (const auto same = _fingerprints.find(fingerprint); same != _fingerprints.end()) {
        return {200, MiniJson::Write(Json::Object({{"id", same->second}, {"duplicate", 1}}))};
    }
    const int64_t id = _nextId;
    try {
        Keep(upload, id);
    } catch (const std::exception&) {
        // Nothing is recorded, so that the report sent again is stored and not answered as a duplicate.
        return {500, Code("server_error")};
    }
    ++_nextId;
    _storedBytes += upload._bytes;
    _reservedBytes -= std::exchange(upload._reserved, 0);
    _fingerprints[fingerprint] = id;
    return {200, MiniJson::Write(Json::Object({{"id", id}}))};
}

void WebPortal::Keep(FeedbackUpload& upload, int64_t id) const {
    upload._file.reset();
    const Path& stage = upload.Stage();
    Json fields = Json::Object();
    for (const auto& [name, value] : upload._fields) {
        if (name != "token") fields.Set(name, value);  // the token stays with its sender
    }
    Json files = Json::Array();
    for (const FeedbackUpload::Stored& file : upload._files) {
        files.Add(
            Json::Object({{"part", file.Part}, {"name", file.FileName}, {"type", file.Type}, {"file", file.Name}}));
    }
    const auto field = [&upload](const char* name) { return upload._fields[name]; };
    Files::Write(stage / "report.json", MiniJson::Write(Json::Object({{"title", field("title")},
                                                                      {"text", field("text")},
                                                                      {"where", field("where")},
                                                                      {"fields", fields},
                                                                      {"files", files}})));
    // The report appears whole, under its number, or not at all.
    std::filesystem::rename(stage, _reportFolder / Format("report-{0}", id));
    upload._stage.clear();
}

std::vector<FeedbackReport> WebPortal::Reports() const {
    const std::lock_guard lock(_lock);
    std::vector<FeedbackReport> reports;
    for (int64_t id = 1; id < _nextId; ++id) {
        const Path folder = _reportFolder / Format("report-{0}", id);
        if (!Files::IsFile(folder / "report.json")) continue;
        const Json kept = MiniJson::Parse(Files::ReadText(folder / "report.json"));
        FeedbackReport report{.Id = id};
        if (const Json* fields = kept.Obj("fields")) {
            for (const JsonMember& member : fields->Members())
                report.Fields[member.Key] = member.Value.ToStr();
        }
        if (const Json* files = kept.Arr("files")) {
            for (const Json& file : files->Items()) {
                report.Files.push_back({.Part = file.Str("part"),
                                        .FileName = file.Str("name"),
                                        .Type = file.Str("type"),
                                        .Data = Files::ReadBytes(folder / file.Str("file"))});
            }
        }
        reports.push_back(std::move(report));
    }
    return reports;
}

FeedbackUpload::FeedbackUpload(WebPortal& portal, std::string_view authorization, std::string_view contentType,
                               std::optional<uint64_t> length)
    : _portal(portal), _length(length) {
    try {
        _form.emplace(contentType, static_cast<FormStream::Handler&>(*this));
    } catch (const DataError&) {
        _refusal = Invalid("body");
        return;
    }
    if (Trim(authorization).empty()) return;  // the form's own field then names the sender
    std::optional<std::string> owner = portal.Owner(authorization);
    if (!owner) {
        _refusal = WebAnswer{401, Code("unauthorized")};
        return;
    }
    _fromHeader = true;
    Admit(std::move(*owner), 0);
}

void FeedbackUpload::Admit(std::string owner, uint64_t written) {
    // A body of a known length holds all of it at once; one that does not say holds a little more at a time.
    auto room = _portal.Room(owner, _length.value_or(_bytes), _length ? 0 : ReserveAhead, written, _reserved);
    _owner = std::move(owner);
    if (const WebAnswer* refusal = std::get_if<WebAnswer>(&room)) {
        _refusal = *refusal;
    } else {
        _room = std::get<uint64_t>(room);
    }
}

FeedbackUpload::~FeedbackUpload() {
    if (_reserved != 0) {
        const std::lock_guard lock(_portal._lock);
        _portal._reservedBytes -= _reserved;
    }
    _file.reset();
    std::error_code ignored;
    if (!_stage.empty()) std::filesystem::remove_all(_stage, ignored);
}

const Path& FeedbackUpload::Stage() {
    if (_stage.empty()) {
        Path stage = _portal._reportFolder / (std::string(Incoming) + UrlSafe(12, 16));
        Files::CreateFolders(stage);
        _stage = std::move(stage);
    }
    return _stage;
}

void FeedbackUpload::Feed(ByteView piece) {
    if (_refusal) return;
    _bytes += piece.size();
    try {
        if (_owner && _bytes > _room) Admit(*_owner, _bytes - piece.size());
        if (!_refusal) _form->Feed(piece);
    } catch (const Refused& refused) {
        _refusal = refused.Answer;
    } catch (const DataError&) {
        _refusal = Invalid("body");
    } catch (const std::exception&) {
        // A full disk or a folder that cannot be written; the report sent again may find room.
        _refusal = WebAnswer{500, Code("server_error")};
    }
    if (_refusal) _file.reset();
}

void FeedbackUpload::Begin(const FormStream::Part& part) {
    if (part.FileName.empty()) {
        // A field's name is held as long as its value: many parts with long names weigh as much as one long value.
        HoldField(part, part.Name.size());
        _fields[part.Name].clear();
        return;
    }
    // Files are taken from a known sender only.
    if (!_owner) throw Refused{{401, Code("unauthorized")}};
    // The sender names its parts; only known names and the position make the file name, so none leaves the folder.
    const char* kind = part.Name == "log" ? "log" : part.Name == "screenshot" ? "screenshot" : "file";
    Stored stored{part.Name, part.FileName, part.Type, Format("{0}-{1}", _files.size(), kind)};
    _file.emplace(Stage() / stored.Name, File::Mode::Create);
    _files.push_back(std::move(stored));
}

void FeedbackUpload::Data(const FormStream::Part& part, ByteView data) {
    if (part.FileName.empty()) {
        HoldField(part, data.size());
        _fields[part.Name].append(AsText(data));
    } else {
        _file->Write(data);
    }
}

void FeedbackUpload::HoldField(const FormStream::Part& part, size_t bytes) {
    _fieldBytes += bytes;
    if (_fieldBytes > FieldLimit) throw Refused{_owner ? Invalid(part.Name) : WebAnswer{401, Code("unauthorized")}};
}

void FeedbackUpload::End(const FormStream::Part& part) {
    if (!part.FileName.empty()) {
        _file.reset();
    } else if (part.Name == "token" && !_fromHeader) {
        std::optional<std::string> owner = _portal.Owner("Bearer " + _fields["token"]);
        if (!owner) throw Refused{{401, Code("unauthorized")}};
        Admit(std::move(*owner), 0);
        if (_refusal) throw Refused{*_refusal};
    }
}

}  // namespace zq
