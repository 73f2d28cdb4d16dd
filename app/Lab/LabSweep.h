#pragma once

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/Lab/PlayerOutcomes.h"

namespace App::Lab {

// --sweep: the same players at every point of one parameter of the tuning, or of a grid of two. Each point is a
// run of its own (OUT/KEY=VALUE/, with its tuning in OUT/tunings/), and the sweep's table (sweep.csv, sweep.md)
// and plots give each outcome's median and 10th-90th percentile band against the parameter.
class LabSweep {
public:
    // One parameter: "shop.priceScale=1:1.4:5" is five values from 1 to 1.4, both ends included.
    struct Axis {
        std::string group, name;
        std::vector<double> values;
        std::string Key() const { return group + "." + name; }
    };
    // The axis, or nullopt with error set ("--sweep 'x': ...").
    static std::optional<Axis> ParseAxis(const std::string& text, std::string& error);

    struct Point {
        std::vector<double> values;  // one per axis
        std::string name;            // "shop.priceScale=1.2" (the folder and the tuning's name)
        std::filesystem::path folder, tuning;
        PlayerOutcomes outcomes;
    };

    // base: the tuning every point starts from (an empty object for the shipped economy).
    LabSweep(std::filesystem::path dir, std::vector<Axis> axes, nlohmann::json base, int days);

    // Writes each point's tuning and checks it as --tune would; false with error naming the point and the key.
    bool PrepareTunings(std::string& error);
    std::vector<Point>& Points() { return points; }
    // Reads every point's report once it has run.
    bool Read(std::string& error);

    std::string TableCsv() const;
    std::string Markdown() const;
    std::string PlotScript() const;
    // sweep.csv, sweep.md and sweep.gp; false with a line in error for each file that could not be written.
    bool Write(std::string& error) const;
    bool Plot(std::string& error) const;

    // "1.2" for a parameter's value: ten significant digits at most, as the tunings hold it.
    static std::string Value(double v);

private:
    struct Outcome {
        std::string name, title;
        std::function<double(const PlayerOutcomes::Player&)> of;
        bool milestone = false;  // infinity (not reached) counted, and plotted only where a median reaches it
        bool money = false;
    };
    std::vector<Outcome> Outcomes() const;
    // The outcome of each player of the point that has it.
    static std::vector<double> Values(const Point& point, const Outcome& outcome);
    // Whether a point's median gets there (a milestone), so that it is worth a column and a plot.
    bool Reached(const Outcome& outcome) const;

    std::filesystem::path dir;
    std::vector<Axis> axes;
    nlohmann::json base;
    int days = 1;
    std::vector<Point> points;
};

}  // namespace App::Lab
