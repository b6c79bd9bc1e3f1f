#pragma once

#include <string>
#include <string_view>

#include "Base/Bytes.h"

namespace zq {

/// Reads a multipart form as its body comes, piece by piece. It holds no more than one part's head and the few bytes
/// that could begin the next delimiter; the data of every part goes to the handler as it arrives. Malformed forms
/// throw DataError, and so may the handler, to stop the form.
class FormStream {
public:
    struct Part {
        std::string Name;
        std::string FileName;  ///< empty for a text field
        std::string Type;
    };

    class Handler {
    public:
        virtual ~Handler() = default;
        virtual void Begin(const Part& part) = 0;
        virtual void Data(const Part& part, ByteView data) = 0;
        virtual void End(const Part& part) = 0;
    };

    /// Throws DataError when the content type names no boundary.
    FormStream(std::string_view contentType, Handler& handler);

    void Feed(ByteView piece);
    /// The body has ended: throws DataError unless the form was closed.
    void Finish() const;

    /// What a part's head may take.
    static constexpr size_t HeadLimit = 16 << 10;

private:
    enum class State { Preamble, Delimited, Head, Body, Done };

    /// Works through what is pending; false once it needs more.
    bool Step();

    Handler& _handler;
    std::string _delimiter;  ///< "--" and the boundary
    std::string _marker;     ///< the line end and the delimiter that close a part
    std::string _pending;
    State _state = State::Preamble;
    Part _part;
};

}  // namespace zq
