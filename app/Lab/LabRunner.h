#pragma once

namespace App {

struct Options;

// ostrel-merge --simulate: plays the options' simulated player through the game and writes the report.
// Returns the exit code.
int RunSimulation(const Options& options);

}  // namespace App
