#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

namespace TestSupport {

// An empty folder of the temp directory for one test. CTest runs tests as parallel processes, so the process id
// keeps two tests of one fixture from sharing a data folder.
inline std::filesystem::path ScratchDir(const std::string& name) {
    static int counter = 0;
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      (name + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(dir);
    return dir;
}

}  // namespace TestSupport
