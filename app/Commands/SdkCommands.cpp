#include "app/Commands/ConsoleCommand.h"
#include "app/Console.h"
#include "sdk/Review/StoreReview.h"

// The SDK sandboxes, as a tester scripts them: what the services will answer next.
namespace App {

namespace {

Json Review(Console&, const ConsoleArgs& args) {
    args.Expect(1, 1, "review ok|fail");
    Sdk::Review::StoreReviewSettings settings = Sdk::Review::StoreReview::Settings();
    if (args.Word(0) == "ok") {
        settings.error = Sdk::Review::ReviewErrorCode::NoError;
    } else if (args.Word(0) == "fail") {
        settings.error = Sdk::Review::ReviewErrorCode::ErrorUnknown;
        settings.failingStep = Sdk::Review::ReviewStep::Request;
    } else {
        throw CommandError("usage: review ok|fail");
    }
    Sdk::Review::StoreReview::Configure(settings);
    Json answer = Ok();
    answer["review"] = args.Word(0);
    return answer;
}

constexpr ConsoleCommand commands[] = {
    {"review", Review},
};

}  // namespace

std::span<const ConsoleCommand> SdkCommands() {
    return commands;
}

}  // namespace App
