/*
 * Gives callers that want no logging one shared log that drops everything.
 */
#include "Base/NetLog.h"

namespace zq {

INetLog& INetLog::Null() {
    struct NullLog : INetLog {
        void Write(NetLogLevel, std::string_view, std::string_view) override {}
    };
    static NullLog log;
    return log;
}

}  // namespace zq
