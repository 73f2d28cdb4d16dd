#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/Lab/PlayerBands.h"

namespace TestSupport {

// A lab report's file as it is on disk (empty when missing).
inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// A lab report's CSV table as numbers, after its header line (text cells read as NaN).
inline std::vector<std::vector<double>> CsvNumbers(const std::filesystem::path& file) {
    std::vector<std::vector<double>> rows;
    std::string error;
    EXPECT_TRUE(App::Lab::PlayerBands::ReadCsv(file, rows, error)) << error;
    return rows;
}

}  // namespace TestSupport
