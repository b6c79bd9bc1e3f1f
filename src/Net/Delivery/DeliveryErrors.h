#pragma once

#include <stdexcept>
#include <string>

namespace zq {

/// Content delivery's input/output failures that are neither a disk error nor a failure of the HTTP stack: the
/// updater retries them.
class ContentIoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The site answered with a status that the step cannot use.
class HttpStatusException : public ContentIoError {
public:
    explicit HttpStatusException(int status);

    int Status;
};

/// Blob data that failed verification: too long, of the wrong size, of the wrong digest or not valid gzip.
class BadBlobException : public ContentIoError {
public:
    using ContentIoError::ContentIoError;
};

/// "TypeName: message" of a failure, for diagnostics.
std::string DescribeDeliveryError(const std::exception_ptr& error);

}  // namespace zq
