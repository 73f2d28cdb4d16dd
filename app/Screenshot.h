#pragma once

#include <string>

namespace App {

// Draws the current world's frame with the software renderer at the screen's size and writes it to file as a PNG.
// Needs no window or display. False, with error set, when there is no world or the file cannot be written.
bool TakeScreenshot(const std::string& file, std::string& error);

}  // namespace App
