#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The classic printf-style templates of the numbered text table ("%d", "%s", "%u"), filled strictly in order with
/// texts, never through the host's own formatting, so that a template from the data cannot reach past its arguments.
namespace zq::TextTemplates {

using Argument = std::optional<std::string>;

/// A missing template is the empty text. A missing argument list fills nothing; a missing argument fills its
/// place with nothing.
std::string UseFmt(std::optional<std::string_view> text, const std::vector<Argument>* arguments);
/// "%10s" and "%03d" lose their widths; other placeholders keep their form.
std::string Width(std::optional<std::string_view> text);
/// The text of an id with its widths dropped and its placeholders filled.
std::string Fmt(int32_t id, const std::vector<Argument>& arguments);

}  // namespace zq::TextTemplates
