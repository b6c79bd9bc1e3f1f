#include "Platform/BuiltIn.h"

#include <map>
#include <string>

namespace zq {
namespace {

// Filled by the registrations' static constructors, before anything can ask.
std::map<std::string, ByteView, std::less<>>& Files() {
    static std::map<std::string, ByteView, std::less<>> files;
    return files;
}

}  // namespace

BuiltInFile::BuiltInFile(std::string_view name, ByteView bytes) {
    Files().insert_or_assign(std::string(name), bytes);
}

std::optional<ByteView> BuiltIn::Find(std::string_view name) {
    const auto found = Files().find(name);
    if (found == Files().end()) return std::nullopt;
    return found->second;
}

}  // namespace zq
