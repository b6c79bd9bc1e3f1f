/*
 * Turns socket failure codes into exceptions with a readable message and a symbolic name, and
 * finds the bare class name of an exception for logs. One code for failed host lookups lies
 * outside `errno`, so message and name each treat it apart from the system's codes. The name table
 * need not be complete, since an unlisted code is named by its number.
 */
#include "Platform/Network/NetworkError.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <system_error>
#include <typeinfo>

#include <cxxabi.h>

namespace zq {
namespace {

struct CodeName {
    int Code;
    std::string_view Name;
};

constexpr CodeName CodeNames[] = {
    {SocketError::HostNotFound, "HostNotFound"},
    {EACCES, "AccessDenied"},
    {EADDRNOTAVAIL, "AddressNotAvailable"},
    {EAFNOSUPPORT, "AddressFamilyNotSupported"},
    {ECANCELED, "OperationAborted"},
    {ECONNABORTED, "ConnectionAborted"},
    {ECONNREFUSED, "ConnectionRefused"},
    {ECONNRESET, "ConnectionReset"},
    {EHOSTUNREACH, "HostUnreachable"},
    {EMFILE, "TooManyOpenSockets"},
    {EMSGSIZE, "MessageSize"},
    {ENETDOWN, "NetworkDown"},
    {ENETUNREACH, "NetworkUnreachable"},
    {ENOTCONN, "NotConnected"},
    {EPIPE, "Shutdown"},
    {ETIMEDOUT, "TimedOut"},
};

std::string MessageOf(int code) {
    return code == SocketError::HostNotFound ? "No such host is known" : std::generic_category().message(code);
}

}  // namespace

SocketError::SocketError(int code) : SocketError(code, MessageOf(code)) {}

std::string SocketError::Name() const {
    // A code that is not in the table still gets a distinct name: 9999 gives "Error9999".
    const auto known = std::ranges::find(CodeNames, Code, &CodeName::Code);
    return known != std::end(CodeNames) ? std::string(known->Name) : "Error" + std::to_string(Code);
}

bool SocketError::TimedOut() const {
    return Code == ETIMEDOUT;
}

bool SocketError::Interrupted() const {
    return Code == ECANCELED;
}

std::string ErrorTypeName(const std::exception& error) {
    const char* mangled = typeid(error).name();
    // The demangler allocates its result with malloc, hence `free` as the deleter. It returns null
    // on failure, and the mangled name is then used instead.
    const std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(mangled, nullptr, nullptr, nullptr),
                                                          std::free);
    const std::string_view name = readable ? readable.get() : mangled;
    // "zq::IoError" gives "IoError". Without a colon `rfind` returns npos, and npos + 1 wraps to
    // 0, which keeps the whole name.
    return std::string(name.substr(name.rfind(':') + 1));
}

}  // namespace zq
