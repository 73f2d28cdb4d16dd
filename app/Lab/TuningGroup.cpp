/*
 * Checks a JSON object of named numbers against a list of allowed names and ranges, and stores
 * each value through the pointer its entry carries, stopping at the first fault.
 */
#include "app/Lab/TuningGroup.h"

#include <nlohmann/json.hpp>

#include "app/Lab/ReportFiles.h"

namespace App::Lab {

std::string TuningGroup::Read(const nlohmann::json& group, const std::string& groupName,
                              std::initializer_list<Number> numbers) {
    if (!group.is_object()) return groupName + ": not an object of named numbers";
    for (const auto& [key, value] : group.items()) {
        const std::string path = groupName + "." + key;
        const Number* found = nullptr;
        for (const Number& n : numbers)
            if (key == n.name) found = &n;
        if (!found) {
            std::string known;
            for (const Number& n : numbers) known += std::string(known.empty() ? "" : ", ") + n.name;
            return path + ": unknown name (the group has " + known + ")";
        }
        if (!value.is_number()) return path + ": expected a number";
        const double v = value.get<double>();
        // Both bounds are themselves allowed. Values are stored one by one, so a fault in a later
        // key leaves the earlier ones already changed.
        if (v < found->least) return path + ": " + Format("%g is below %g, the least it can be", v, found->least);
        if (v > found->most) return path + ": " + Format("%g is above %g, the most it can be", v, found->most);
        *found->value = v;
    }
    return {};
}

}  // namespace App::Lab
