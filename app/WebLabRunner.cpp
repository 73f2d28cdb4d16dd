// The page has no balance lab: --simulate writes reports and plots with desktop tools (the web build compiles
// this instead of app/Lab/).
#include <cstdio>

#include "app/Lab/LabRunner.h"

namespace App {

int RunSimulation(const Options&) {
    std::fprintf(stderr, "ostrel-merge: the balance lab (--simulate) runs on the desktop build only\n");
    return 2;
}

int RunComparison(const Options&) {
    std::fprintf(stderr, "ostrel-merge: --compare runs on the desktop build only\n");
    return 2;
}

int RunPlan(const Options& options) {
    return RunSimulation(options);
}

int RunTask(const Options&) {
    std::fprintf(stderr, "ostrel-merge: --task runs on the desktop build only\n");
    return 2;
}

int RunGather(const Options&) {
    std::fprintf(stderr, "ostrel-merge: --gather runs on the desktop build only\n");
    return 2;
}

}  // namespace App
