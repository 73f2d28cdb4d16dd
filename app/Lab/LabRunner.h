#pragma once

namespace App {

struct Options;

// ostrel-merge --simulate: plays the options' simulated player through the game and writes the report.
// Returns the exit code.
int RunSimulation(const Options& options);
// ostrel-merge --compare DIR_A DIR_B --out DIR: two reports side by side. Returns the exit code.
int RunComparison(const Options& options);

}  // namespace App
