/*
 * Loads a small JSON file of economy overrides and later writes its numbers into the live game
 * content. Load tries the document on copies of the economy and the achievements and keeps its
 * text only when the reader reports no error. Apply parses that kept text again, so the file is
 * not read twice.
 */
#include "app/Lab/Tuning.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "content/EconomyReader.h"
#include "content/GameContent.h"

namespace App::Lab {

namespace {
// A tuning is a few numbers; anything this large is not one.
constexpr std::streamsize MaxBytes = 1 << 20;
}  // namespace

std::optional<Tuning> Tuning::Load(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        error = "cannot read the file: it is not a file";
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read the file";
        return std::nullopt;
    }
    // One byte more than the limit is asked for, so a file of exactly 1048576 bytes passes and one
    // of 1048577 is seen to be too large. A shorter file ends the read with the fail bit, not the
    // bad bit, hence the test of bad() below.
    std::string text(static_cast<size_t>(MaxBytes) + 1, '\0');
    in.read(text.data(), MaxBytes + 1);
    if (in.bad()) {
        error = "cannot read the file";
        return std::nullopt;
    }
    if (in.gcount() > MaxBytes) {
        error = "more than 1 MiB: not a tuning";
        return std::nullopt;
    }
    text.resize(static_cast<size_t>(in.gcount()));
    // With exceptions off, malformed text comes back as a discarded value.
    const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    if (document.is_discarded()) {
        error = "not JSON (expected an object such as {\"shop\": {\"priceFactor\": 1.12}})";
        return std::nullopt;
    }
    // Checked against a copy of the shipped economy, so a bad file changes nothing.
    Ostrel::Games::Merge::EconomyDefs economy = Content::GameContent::Get().economy;
    Ostrel::Games::Merge::AchievementDefs achievements = Content::GameContent::Get().achievements;
    error = Content::EconomyReader(economy, achievements).Read(document, Content::EconomyReader::Mode::Overrides);
    if (!error.empty()) return std::nullopt;
    Tuning tuning;
    tuning.name = file.string();
    tuning.document = document.dump();
    return tuning;
}

void Tuning::Apply() const {
    Content::GameContent& content = Content::GameContent::ForTuning();
    // Load has read this document cleanly against the same economy.
    Content::EconomyReader(content.economy, content.achievements)
        .Read(nlohmann::json::parse(document), Content::EconomyReader::Mode::Overrides);
}

}  // namespace App::Lab
