#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace TestSupport {

// A console script whose answers are read back by the label of the command that asked, not by its place, so
// that a command added to the script moves no other read.
class ConsoleScript {
public:
    // Adds a command; its answer is read by the label, when one is given.
    ConsoleScript& Add(std::string command, std::string label = {}) {
        commands.push_back(std::move(command));
        labels.push_back(std::move(label));
        return *this;
    }

    const std::vector<std::string>& Commands() const { return commands; }
    // One command a line, as the console reads them.
    std::string Text() const {
        std::string text;
        for (const std::string& c : commands) text += c + "\n";
        return text;
    }

    // The answer to the labelled command, among the answers in the order of the commands.
    const nlohmann::json& Answer(const std::vector<nlohmann::json>& answers, const std::string& label) const {
        return Find(answers, label);
    }
    // The same over the lines the console wrote, unparsed.
    const std::string& Line(const std::vector<std::string>& lines, const std::string& label) const {
        return Find(lines, label);
    }
    // The command of that label.
    const std::string& Command(const std::string& label) const {
        const size_t i = static_cast<size_t>(std::find(labels.begin(), labels.end(), label) - labels.begin());
        return commands.at(i);
    }

private:
    template <typename T>
    const T& Find(const std::vector<T>& answers, const std::string& label) const {
        static const T none{};
        const size_t i = static_cast<size_t>(std::find(labels.begin(), labels.end(), label) - labels.begin());
        if (label.empty() || i >= labels.size() || i >= answers.size()) {
            ADD_FAILURE() << "no answer labelled '" << label << "'";
            return none;
        }
        return answers[i];
    }

    std::vector<std::string> commands;
    std::vector<std::string> labels;
};

}  // namespace TestSupport
