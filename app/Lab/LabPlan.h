#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/Lab/LabReport.h"
#include "app/Lab/ReturnModel.h"

namespace App::Lab {

// A run of many players split into independent tasks for a batch system: the folder holds plan.json (what to
// play), tuning.json (the tuning's document, when there is one), and each task's report in seed-S/ as --players
// would write it; once all are there, the report of many players is built in the folder.
class LabPlan {
public:
    static constexpr const char* PlanFile = "plan.json";
    static constexpr const char* TuningFile = "tuning.json";

    std::string player;
    std::string ads;
    int days = 1;
    uint32_t firstSeed = 1;
    int players = 1;
    // The tuning as it was named on the command line (the reports name it so); empty for the shipped economy.
    std::string tuningName;
    bool plotsPerPlayer = false;  // as --players' --plots-per-player

    std::filesystem::path SeedFolder(const std::filesystem::path& dir, int task) const;

    // plan.json, and tuning.json with the document; false with error naming the file.
    bool Write(const std::filesystem::path& dir, const std::string& tuningDocument, std::string& error) const;
    // plan.json checked whole (a task plays what it says); nullopt with error set.
    static std::optional<LabPlan> Read(const std::filesystem::path& dir, std::string& error);

    // What many players' reports have in common (bands, summary, plots, retention), into out. False with a line in
    // errors for each file not written.
    static bool WriteReport(const std::filesystem::path& out, const RunDescription& run, int players,
                            const std::vector<std::filesystem::path>& reports, const ReturnModel& returns,
                            std::string& errors);
};

}  // namespace App::Lab
