#pragma once

#include <cstdint>
#include <filesystem>

namespace App::Lab {

// The process-wide setting a simulation plays in: a fresh preferences folder of its own (removed when the
// sandbox goes, so the player's real save is never touched), the virtual clock at the given start, the
// random generator's seed, and the calendar in UTC, so that offline earnings (taken between local times)
// and the report's days do not depend on the machine's time zone.
class LabSandbox {
public:
    LabSandbox(int64_t startFileTime, uint32_t seed);
    ~LabSandbox();
    LabSandbox(const LabSandbox&) = delete;
    LabSandbox& operator=(const LabSandbox&) = delete;

    // False when the scratch folder could not be made.
    bool Ready() const { return !folder.empty(); }
    const std::filesystem::path& Folder() const { return folder; }

    // Monday 2027-03-01 00:00 UTC: the lab's first midnight. Any fixed date does; it keeps runs comparable.
    static int64_t DefaultStart();

private:
    std::filesystem::path folder;
};

}  // namespace App::Lab
