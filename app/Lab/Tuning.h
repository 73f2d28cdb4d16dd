#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "app/Lab/PlayerSchedule.h"
#include "app/Lab/ReturnModel.h"

namespace App::Lab {

// A designer's tuning of the economy: a JSON document that overrides numbers of content/Data/economy.json
// by name, grouped as that file groups them ({"shop": {"priceFactor": 1.12}}), and achievements' Milestones
// and Rewards ({"achievements": {"doMerges": {"Milestones": [20, 200, 2000]}}}). Only the lab reads one. Two groups
// are the lab's own, not the game's: "schedule" (how the player's visits vary) and "returns" (whether it comes
// back after each session).
class Tuning {
public:
    // Reads and checks the file against the shipped economy; nullopt with error set (naming the key at
    // fault) when it cannot be read, is not JSON, or names, types or ranges a number wrongly.
    static std::optional<Tuning> Load(const std::filesystem::path& file, std::string& error);

    // Puts the tuning in force for every game this process starts from now on.
    void Apply() const;

    // The file's name as given, and the document in one line, for the report.
    const std::string& Name() const { return name; }
    const std::string& Document() const { return document; }
    // The report names the tuning so (a task of a plan reads the plan's copy of the file named as given).
    void Rename(std::string shownAs) { name = std::move(shownAs); }

    // The return model it asks for (off without a "returns" group).
    const ReturnModel& Returns() const { return returns; }
    // Its "schedule" group over the kind's variation.
    void AdjustSchedule(PlayerSchedule& schedule) const;

private:
    std::string name;
    std::string document;
    ReturnModel returns;
    std::string economy;        // the document without the lab's own groups
    std::string scheduleGroup;  // JSON, empty when there is none
};

}  // namespace App::Lab
