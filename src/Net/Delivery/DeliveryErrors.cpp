/*
 * Builds the text of an unusable HTTP status and names the type of a caught exception by
 * rethrowing it into a chain of handlers.
 */
#include "Net/Delivery/DeliveryErrors.h"

#include "Base/Bytes.h"
#include "Base/Format.h"
#include "Base/Task.h"
#include "Platform/Files.h"
#include "Platform/Http.h"

namespace zq {

HttpStatusException::HttpStatusException(int status) : ContentIoError(Format("HTTP {0}", status)), Status(status) {}

std::string DescribeDeliveryError(const std::exception_ptr& error) {
    try {
        // The first handler that matches wins, so the two types derived from ContentIoError stand
        // ahead of it, and std::exception comes after the named types. The pointer must not be
        // null, as rethrowing a null one is undefined.
        std::rethrow_exception(error);
    } catch (const HttpStatusException& e) {
        return Format("HttpStatusException: {0}", e.what());
    } catch (const BadBlobException& e) {
        return Format("BadBlobException: {0}", e.what());
    } catch (const ContentIoError& e) {
        return Format("ContentIoError: {0}", e.what());
    } catch (const FileError& e) {
        return Format("FileError: {0}", e.what());
    } catch (const HttpError& e) {
        return Format("HttpError: {0}", e.what());
    } catch (const Cancelled& e) {
        return Format("Cancelled: {0}", e.what());
    } catch (const DataError& e) {
        return Format("DataError: {0}", e.what());
    } catch (const std::exception& e) {
        return Format("Error: {0}", e.what());
    } catch (...) {
        return "Error: unknown";
    }
}

}  // namespace zq
