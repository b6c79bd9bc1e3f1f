#include "server/Core/ConsoleSecret.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <openssl/crypto.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Base/Bytes.h"
#include "Base/Format.h"
#include "Base/Text.h"
#include "Platform/Digest.h"

namespace zq {

std::string ConsoleSecret::Load(const Path& stateFolder) {
    const Path file = stateFolder / std::string(FileName);
    const std::string made = ToHex(SecureRandomBytes(24));
    // Only the owner may read it, from the moment it exists.
    if (const int handle = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600); handle >= 0) {
        const bool written = ::write(handle, made.data(), made.size()) == static_cast<ssize_t>(made.size());
        ::close(handle);
        if (!written) throw std::runtime_error(Format("cannot write {0}", file.string()));
        return made;
    } else if (errno != EEXIST) {
        throw std::runtime_error(Format("cannot make {0}: {1}", file.string(), std::strerror(errno)));
    }
    // A file that others could read no longer keeps a secret, and an empty one keeps none: either makes way for a
    // new one.
    struct stat status{};
    if (::stat(file.c_str(), &status) != 0) throw std::runtime_error(Format("cannot read {0}", file.string()));
    std::string kept = (status.st_mode & 077) == 0 ? std::string(Trim(Files::ReadText(file))) : std::string();
    if (!kept.empty()) return kept;
    if (::unlink(file.c_str()) != 0) throw std::runtime_error(Format("cannot replace {0}", file.string()));
    return Load(stateFolder);
}

std::string ConsoleSecret::Request(std::string_view secret, std::string_view command) {
    return Format("{0}\n{1}\n", secret, command);
}

bool ConsoleSecret::Matches(std::string_view secret, std::string_view given) {
    return !secret.empty() && secret.size() == given.size() &&
           CRYPTO_memcmp(secret.data(), given.data(), secret.size()) == 0;
}

}  // namespace zq
