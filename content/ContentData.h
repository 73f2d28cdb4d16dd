#pragma once

#include <optional>
#include <string_view>

namespace Content {

// The data files of content/Data, built into the program (by file name, e.g. "strings.json").
std::optional<std::string_view> ContentData(std::string_view name);

}  // namespace Content
