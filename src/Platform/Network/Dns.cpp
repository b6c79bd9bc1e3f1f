/*
 * Resolves host names in a way that can be interrupted, although the system's lookup cannot. Each
 * name is looked up on a new thread, which signals an eventfd when done, while the caller waits
 * for that or for the interrupter. If the wait is cut short, the lookup moves to a static list, so
 * that the caller need not wait for its thread. Later calls clear finished lookups from that list.
 */
#include <algorithm>
#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

#include <idn2.h>
#include <netdb.h>
#include <sys/eventfd.h>

#include "Base/ScopeExit.h"
#include "Platform/Network/ByteStream.h"
#include "Platform/Network/IpAddress.h"

namespace zq::Dns {
namespace {

/// One lookup on its own thread. Destroying it waits for that thread.
class RunningLookup {
public:
    RunningLookup(Lookup lookup, std::string name)
        : _thread([this, lookup = std::move(lookup), name = std::move(name)] {
              _addresses = lookup(name);
              _finished = true;
              eventfd_write(_wakeUp.Number(), 1);
          }) {}

    bool IsFinished() const { return _finished; }

    // May be called once, as it joins the thread and moves the result out. If the wait throws, the
    // thread is still running and the object must be kept.
    std::vector<IpAddress> Await(const Interrupter& interrupter) {
        interrupter.Wait(_wakeUp, Interrupter::Readiness::Readable, NoTimeout);
        // The addresses are touched only after the join, when the thread can no longer write to
        // them.
        _thread.join();
        return std::move(_addresses);
    }

private:
    Descriptor _wakeUp{eventfd(0, EFD_CLOEXEC)};
    std::vector<IpAddress> _addresses;
    std::atomic<bool> _finished = false;
    // Declared last: the thread starts when the other members are ready, and is joined before they
    // are destroyed.
    std::jthread _thread;
};

/// Lookups that nobody waits for any more. Each is joined once a later one finds it finished, or at exit.
class AbandonedLookups {
public:
    void Add(std::unique_ptr<RunningLookup> lookup) {
        const std::lock_guard lock(_mutex);
        _lookups.push_back(std::move(lookup));
    }

    void JoinFinished() {
        const std::lock_guard lock(_mutex);
        // Erasing joins the thread, which takes only a moment, since a finished lookup has at most
        // its wake-up signal left to send.
        std::erase_if(_lookups, [](const auto& lookup) { return lookup->IsFinished(); });
    }

private:
    std::mutex _mutex;
    std::list<std::unique_ptr<RunningLookup>> _lookups;
};

// The raw address is already in network order, so its bytes are copied as they are: 4 for IPv4, 16
// for IPv6.
template <class Raw>
IpAddress ToIpAddress(const Raw& raw) {
    return {ToBytes(std::bit_cast<std::array<uint8_t, sizeof(Raw)>>(raw))};
}

/// Keeps the system's order within each family.
std::vector<IpAddress> V4First(const std::vector<IpAddress>& addresses) {
    std::vector<IpAddress> sorted;
    // Two passes, one for each family: v6 A, v4 B, v6 C, v4 D becomes B, D, A, C.
    std::ranges::copy_if(addresses, std::back_inserter(sorted), &IpAddress::IsV4);
    std::ranges::remove_copy_if(addresses, std::back_inserter(sorted), &IpAddress::IsV4);
    return sorted;
}

}  // namespace

std::vector<IpAddress> SystemLookup(const std::string& name) {
    addrinfo hints{};
    // Without a socket type the system would list the same address once for each type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* first = nullptr;
    // Any failure gives an empty list, not just an unknown name.
    if (getaddrinfo(name.c_str(), nullptr, &hints, &first) != 0) return {};
    const ScopeExit release([&] { freeaddrinfo(first); });

    std::vector<IpAddress> addresses;
    for (const addrinfo* entry = first; entry != nullptr; entry = entry->ai_next) {
        if (entry->ai_family == AF_INET) {
            addresses.push_back(ToIpAddress(reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr));
        } else if (entry->ai_family == AF_INET6) {
            addresses.push_back(ToIpAddress(reinterpret_cast<const sockaddr_in6*>(entry->ai_addr)->sin6_addr));
        }
    }
    return addresses;
}

std::vector<IpAddress> Resolve(std::string_view host, const Interrupter& interrupter, Lookup lookup) {
    if (auto literal = IpAddress::Parse(host)) return {std::move(*literal)};

    static AbandonedLookups abandoned;
    abandoned.JoinFinished();
    auto running = std::make_unique<RunningLookup>(std::move(lookup), std::string(host));
    try {
        return V4First(running->Await(interrupter));
    } catch (...) {
        // Letting the lookup go out of scope here would join its thread and block the interrupted
        // caller until the system answers.
        abandoned.Add(std::move(running));
        throw;
    }
}

std::optional<std::string> ToAsciiName(std::string_view name) {
    char* ascii = nullptr;
    if (idn2_to_ascii_8z(std::string(name).c_str(), &ascii, IDN2_NONTRANSITIONAL) != IDN2_OK) return std::nullopt;
    const ScopeExit release([&] { idn2_free(ascii); });
    // The returned string is built before the scope exit frees the buffer.
    return ascii;
}

}  // namespace zq::Dns
