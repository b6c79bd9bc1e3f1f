/*
 * Finds a data file by name, hands its text or its parsed JSON to a callback, and turns an
 * exception on the way into false and, unless Quiet, a console line. ReadDataFile rests on
 * ReadDataText, so lookup and failure are handled in one place.
 */
#include "Game/Tables/DataFile.h"

#include "Game/Services/ZqFs.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Tables/ZqTables.h"

namespace zq {

Path DataFolder() {
    const Path fixed = ZqStep3Data::Dir();
    return fixed.empty() ? ZqTables::DataDir() : fixed;
}

bool ReadDataText(std::string_view name, const std::function<void(const std::string&)>& read,
                  const DataFileOptions& options) {
    try {
        const Path file = (options.Folder.empty() ? DataFolder() : options.Folder) / name;
        if (options.ExactCase) {
            if (!Files::IsFile(file)) return false;
            read(Files::ReadText(file));
            return true;
        }
        if (!ZqFs::Exists(file)) return false;
        read(ZqFs::ReadAllText(file));
        return true;
    } catch (const std::exception& error) {
        if (options.Quiet) return false;
        const std::string label = options.Label.empty() ? Format("table {0}", name) : std::string(options.Label);
        Console::Write(options.Level, Format("[zq] {0}: {1}", label, error.what()));
        return false;
    }
}

bool ReadDataFile(std::string_view name, const std::function<void(const Json&)>& read, const DataFileOptions& options) {
    // Parsing runs inside the callback, so malformed JSON lands in ReadDataText's handler like a
    // failed read.
    return ReadDataText(name, [&](const std::string& text) { read(MiniJson::Parse(text)); }, options);
}

uint32_t ToUInt32(const Json& number, uint32_t fallback) {
    const double value = number.ToNum(fallback);
    // A negative number goes through int32_t, as converting a negative double straight to unsigned
    // is undefined: -1 becomes 0xFFFFFFFF.
    return value < 0 ? static_cast<uint32_t>(Saturate<int32_t>(value)) : Saturate<uint32_t>(value);
}

uint8_t ToByte(const Json& number) {
    // 257 gives 1 and -1 gives 255.
    return static_cast<uint8_t>(number.ToInt<int64_t>());
}

}  // namespace zq
