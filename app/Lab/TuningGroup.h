#pragma once

#include <initializer_list>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace App::Lab {

// A group of a tuning that the lab reads itself rather than the game's economy (the players' schedules and
// their return model): named numbers, each within its range; a group names only those it changes.
class TuningGroup {
public:
    struct Number {
        const char* name;
        double least;
        double most;
        double* value;
    };

    // Sets each number the group names; an error naming the key ("returns.base: ...") for anything else:
    // a group that is not an object, an unknown name, a value that is not a number or out of its range.
    static std::string Read(const nlohmann::json& group, const std::string& groupName,
                            std::initializer_list<Number> numbers);
};

}  // namespace App::Lab
