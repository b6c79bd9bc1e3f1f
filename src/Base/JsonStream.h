#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Base/Json.h"

namespace zq {

/// Reads JSON text a value at a time, so that a large file can be taken apart as it is read without ever holding its
/// whole document. Objects and lists are opened and walked; any value can instead be read whole into a `Json`, by
/// the rules of `MiniJson::Parse`. Fails with `JsonError`, and the same message as `MiniJson::Parse`, at the first
/// fault of the text that it reaches. Holds a view of the text, which must outlive it.
///
///     JsonStream in(text);
///     if (in.EnterObject()) {
///         while (const auto key = in.NextMember()) {
///             if (*key == "name") name = in.Value().ToStr();
///         }
///     }
///     in.End();
///
/// A member or item whose value is not read is read and dropped before the next, so that it is still checked. The
/// keys of an object come in the order of the text, repeats included. A read where no value comes next, or a step
/// through a container that is not the innermost open one, is a fault of the caller: `std::logic_error`.
class JsonStream {
public:
    explicit JsonStream(std::string_view text);
    JsonStream(const JsonStream&) = delete;
    JsonStream& operator=(const JsonStream&) = delete;
    ~JsonStream();

    /// Reads the next value whole.
    Json Value();
    /// Opens the next value and returns true when it is an object (a list); else leaves it to be read.
    bool EnterObject();
    bool EnterList();
    /// The key of the next member of the innermost open object, whose value comes next; none at the object's end,
    /// which closes it.
    std::optional<std::string> NextMember();
    /// Whether the innermost open list has another item, which comes next; at the list's end, closes it.
    bool NextItem();
    /// Reads what is left of the text and fails unless it is one whole value.
    void End();

private:
    class Reader;
    struct Frame {
        bool Object = false;
        bool First = true;
    };

    void TakeDue();
    bool Enter(char opening, bool object);
    bool Advance(bool object);

    std::unique_ptr<Reader> _reader;
    std::vector<Frame> _open;
    bool _due = true;  // the next value is the root's or an open member's or item's, and not read yet
};

}  // namespace zq
