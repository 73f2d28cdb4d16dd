#pragma once

namespace App {

struct Options;

// ostrel-merge --simulate: plays the options' simulated player through the game and writes the report.
// Returns the exit code.
int RunSimulation(const Options& options);
// ostrel-merge --compare DIR_A DIR_B --out DIR: two reports side by side. Returns the exit code.
int RunComparison(const Options& options);
// ostrel-merge --simulate --players N --plan DIR: the run as N tasks in DIR, played by --task DIR K (each
// exactly as that player of --players) and reported by --gather DIR. Each returns the exit code.
int RunPlan(const Options& options);
int RunTask(const Options& options);
int RunGather(const Options& options);

}  // namespace App
