/*
 * Cuts a multipart body into parts with a small state machine over one buffer. Feed appends a
 * piece and runs Step until it needs more bytes, so a delimiter or head split between two pieces
 * is found once the rest has come. For each part the handler gets Begin, then Data as often as
 * bytes are ready, then End; Finish tells a closed form from a cut one.
 */
#include "server/Web/FormStream.h"

#include "Base/Text.h"

namespace zq {
namespace {

/// The value of `key` up to its closing quote in a part's head line, or empty.
std::string Quoted(std::string_view line, std::string_view key) {
    // A missing key gives an empty string; without a closing quote the rest of the line is taken.
    const size_t start = line.find(key);
    if (start == std::string_view::npos) return {};
    const size_t from = start + key.size();
    return std::string(line.substr(from, line.find('"', from) - from));
}

}  // namespace

FormStream::FormStream(std::string_view contentType, Handler& handler) : _handler(handler) {
    const size_t at = contentType.find("boundary=");
    if (at == std::string_view::npos) throw DataError("no boundary");
    // Quotes around the boundary are dropped: boundary="abc" gives the delimiter --abc.
    const std::string_view boundary = Trim(Trim(contentType.substr(at + 9)), "\"");
    if (boundary.empty()) throw DataError("no boundary");
    _delimiter = "--" + std::string(boundary);
    _marker = "\r\n" + _delimiter;
}

void FormStream::Feed(ByteView piece) {
    _pending.append(AsText(piece));
    while (Step()) {
    }
}

void FormStream::Finish() const {
    if (_state != State::Done) throw DataError("cut form");
}

bool FormStream::Step() {
    switch (_state) {
        case State::Preamble: {
            const size_t at = _pending.find(_delimiter);
            if (at == std::string::npos) {
                // Whatever comes before the first delimiter means nothing, and no sender puts much there.
                if (_pending.size() > HeadLimit) throw DataError("no form");
                return false;
            }
            _pending.erase(0, at + _delimiter.size());
            _state = State::Delimited;
            return true;
        }
        case State::Delimited:
            // Two bytes are needed to tell the closing -- from the line end before a head.
            if (_pending.size() < 2) return false;
            if (_pending.starts_with("--")) {
                _state = State::Done;
                _pending.clear();
                return false;
            }
            // The line end stays pending, so a part without head lines still has its \r\n\r\n, at
            // offset 0.
            _state = State::Head;
            return true;
        case State::Head: {
            const size_t end = _pending.find("\r\n\r\n");
            if (end == std::string::npos) {
                if (_pending.size() > HeadLimit) throw DataError("part head too long");
                return false;
            }
            _part = {};
            for (const std::string_view line : SplitLines(std::string_view(_pending).substr(0, end))) {
                if (StartsWithIgnoreCase(line, "Content-Disposition:")) {
                    // The space before name keeps the key from matching inside filename.
                    _part.Name = Quoted(line, " name=\"");
                    _part.FileName = Quoted(line, "filename=\"");
                } else if (StartsWithIgnoreCase(line, "Content-Type:")) {
                    _part.Type = std::string(Trim(line.substr(13)));
                }
            }
            _pending.erase(0, end + 4);
            _state = State::Body;
            _handler.Begin(_part);
            return true;
        }
        case State::Body: {
            const size_t end = _pending.find(_marker);
            if (end == std::string::npos) {
                // All but what could be the start of the closing line goes out now.
                const size_t keep = _marker.size() - 1;
                // For the boundary abc the marker has 7 bytes, so 6 stay back: of 100 pending
                // bytes 94 go out.
                if (_pending.size() > keep) {
                    const size_t ready = _pending.size() - keep;
                    _handler.Data(_part, AsBytes(std::string_view(_pending).substr(0, ready)));
                    // Erased only after the call, as the handler's view points into _pending.
                    _pending.erase(0, ready);
                }
                return false;
            }
            // An empty part gets Begin and End without Data.
            if (end > 0) _handler.Data(_part, AsBytes(std::string_view(_pending).substr(0, end)));
            _pending.erase(0, end + _marker.size());
            _state = State::Delimited;
            _handler.End(_part);
            return true;
        }
        case State::Done:
            _pending.clear();  // an epilogue means nothing either
            return false;
    }
    return false;
}

}  // namespace zq
