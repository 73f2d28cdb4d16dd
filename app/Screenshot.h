#pragma once

#include <string>
#include <vector>

namespace App {

// Draws the current world's frame with the software renderer at the screen's size and writes it to file as a PNG.
// Needs no window or display. False, with error set, when there is no world or the file cannot be written.
bool TakeScreenshot(const std::string& file, std::string& error);

// A shown label whose text, as the frame draws it, runs out of its rectangle (both in screen pixels).
struct OverflowingText {
    std::string Path;  // its objects' names from its canvas down, joined by slashes
    float DrawnWidth, DrawnHeight;
    float BoxWidth, BoxHeight;
};

// A shown label's contrast against what lies behind it (WCAG's ratio of relative luminances, 1 to 21).
struct TextContrast {
    std::string Path;
    float Ratio;
};

// Draws the current frame with and without its labels and gives each opaque, shown label's contrast: over the
// pixels its text covers, the ratio that nine in ten of them reach. False, with error set, when there is no world.
bool MeasureTextContrast(std::vector<TextContrast>& out, std::string& error);

// Draws the current frame as TakeScreenshot does and lists the shown labels that overflow. False, with error set,
// when there is no world.
bool FindOverflowingTexts(std::vector<OverflowingText>& out, std::string& error);

}  // namespace App
