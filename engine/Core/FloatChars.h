#pragma once

#include <charconv>
#include <system_error>

// Floating-point text for saves and commands: the shortest text that reads back as the same number
// (what std::to_chars writes), and an exact reader (std::from_chars). Saved games move between builds, so
// every build writes the same text. Standard libraries without the floating-point overloads (libc++ before
// 14 has them deleted) get the portable version below, built on printf's correctly rounded digits and
// strtod's exact reading.
namespace Engine {

std::to_chars_result FloatToChars(char* first, char* last, double value);
std::to_chars_result FloatToChars(char* first, char* last, float value);
std::from_chars_result FloatFromChars(const char* first, const char* last, double& value,
                                      std::chars_format format = std::chars_format::general);
std::from_chars_result FloatFromChars(const char* first, const char* last, float& value,
                                      std::chars_format format = std::chars_format::general);

// The portable version, compiled everywhere so that it can be compared with the standard one.
namespace Detail {
std::to_chars_result PortableFloatToChars(char* first, char* last, double value);
std::to_chars_result PortableFloatToChars(char* first, char* last, float value);
std::from_chars_result PortableFloatFromChars(const char* first, const char* last, double& value,
                                              std::chars_format format = std::chars_format::general);
std::from_chars_result PortableFloatFromChars(const char* first, const char* last, float& value,
                                              std::chars_format format = std::chars_format::general);
}  // namespace Detail

}  // namespace Engine
