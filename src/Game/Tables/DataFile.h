#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "Base/Console.h"
#include "Base/Json.h"
#include "Platform/Files.h"

namespace zq {

/// The folder that `ZqStep3Data::Preload` fixed, and until then the platform's.
Path DataFolder();

struct DataFileOptions {
    /// Where the file lies; the data folder when empty.
    Path Folder{};
    /// What the line about a failure calls the file; "table " and its name when empty.
    std::string_view Label{};
    Severity Level = Severity::Warning;
    /// Reads the file by its exact name, without looking for it under another case.
    bool ExactCase = false;
    /// Says nothing of a failure: the feature is left with what was read, as for a missing file.
    bool Quiet = false;
};

/// Hands the whole text of a file of the game's data to `read`; true when all went well. A missing file is normal
/// and silent. Any other failure, also one that `read` throws, is logged to the console as "[zq] label: message"
/// (unless `Quiet`), and what `read` had taken by then stays.
bool ReadDataText(std::string_view name, const std::function<void(const std::string&)>& read,
                  const DataFileOptions& options = {});

/// Parses a JSON file of the game's data and hands it to `read`; true when all went well.
/// A missing file is normal and silent. Any other failure, also one that `read` throws, is logged to the console as
/// "[zq] label: message", and what `read` had taken by then stays.
bool ReadDataFile(std::string_view name, const std::function<void(const Json&)>& read,
                  const DataFileOptions& options = {});

/// `ReadDataFile` onto a record that has a `ReadJson`; the empty record when the file is missing or malformed.
template <class Record>
Record MapDataFile(std::string_view name, const DataFileOptions& options = {}) {
    Record record{};
    ReadDataFile(name, [&](const Json& root) { root.ReadInto(record); }, options);
    return record;
}

/// Keys and codes are written signed or unsigned: -1 is 0xFFFFFFFF.
uint32_t ToUInt32(const Json& number, uint32_t fallback = 0);
/// The low 8 bits of a number.
uint8_t ToByte(const Json& number);

}  // namespace zq
