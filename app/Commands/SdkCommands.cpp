#include <chrono>
#include <thread>

#include "app/Commands/ConsoleCommand.h"
#include "app/Console.h"
#include "app/QuitSignals.h"
#include "engine/Platform/WebRequest.h"
#include "sdk/Review/StoreReview.h"
#include "sdk/Social/Social.h"
#include "thirdparties/GameServices/GameServices.h"
#include "thirdparties/GameServices/GameServicesObjectAndroid.h"
#include "thirdparties/GameServices/GameServicesObjectIOS.h"

// The SDK sandboxes, as a tester scripts them: what the services will answer next.
//   review ok|fail            the store review's answer
//   services [state]          the game-services sandbox: sign-in, views shown and open, stored progress and scores
//   services signin ok|fail   how the sandbox answers the next sign-ins
//   services close            closes the achievements or leaderboards view that is up
//   downloads [wait [SECONDS]] downloads under way; with wait, runs frames until none is (at most SECONDS of real
//                             time, default 20), since they finish in real time however fast frames run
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

Json ServicesState() {
    using Sdk::Social::Social;
    namespace GS = Ostrel::ThirdParties::GameServices;
    Json state;
    const GS::GameServices* facade = GS::GameServices::Instance();
    const GS::GameServicesObject* provider = facade ? facade->Provider() : nullptr;
    state["provider"] = !facade                                                        ? "uninitialised"
                        : dynamic_cast<const GS::GameServicesObjectIOS*>(provider)     ? "ios"
                        : dynamic_cast<const GS::GameServicesObjectAndroid*>(provider) ? "android"
                                                                                       : "none";
    // As the game sees it, through its provider: the Android provider counts the player as signed in without the
    // platform's sign-in, which the sandbox keeps apart (platformSignedIn).
    state["signedIn"] = GS::GameServices::IsAuthenticated();
    state["platformSignedIn"] = Social::IsAuthenticated();
    state["user"] = Social::LocalUserName();
    state["signIn"] = Social::Settings().signInSucceeds ? "ok" : "fail";
    state["view"] = Social::OpenView();
    state["views"] = Social::ViewsShown();
    Json achievements = Json::object();
    for (const auto& [id, progress] : Social::Achievements()) achievements[id] = progress;
    state["achievements"] = achievements;
    Json scores = Json::object();
    for (const auto& [id, best] : Social::BestScores()) scores[id] = best;
    state["scores"] = scores;
    return state;
}

Json Services(Console&, const ConsoleArgs& args) {
    constexpr const char* usage = "services [state | signin ok|fail | close]";
    args.Expect(0, 2, usage);
    Json answer = Ok();
    if (args.Count() == 0 || (args.Count() == 1 && args.Word(0) == "state")) {
        answer["services"] = ServicesState();
        return answer;
    }
    const std::string& what = args.Word(0);
    if (what == "signin" && args.Count() == 2 && (args.Word(1) == "ok" || args.Word(1) == "fail")) {
        Sdk::Social::SocialSettings settings = Sdk::Social::Social::Settings();
        settings.signInSucceeds = args.Word(1) == "ok";
        Sdk::Social::Social::Configure(settings);
        answer["signIn"] = args.Word(1);
        return answer;
    }
    if (what == "close" && args.Count() == 1) {
        if (!Sdk::Social::Social::CloseView()) return Failure("no game-services view is up");
        return answer;
    }
    throw CommandError(std::string("usage: ") + usage);
}

Json Downloads(Console& console, const ConsoleArgs& args) {
    constexpr const char* usage = "downloads [wait [SECONDS]]";
    args.Expect(0, 2, usage);
    Json answer = Ok();
    if (args.Count() == 0) {
        answer["inFlight"] = Engine::WebRequest::InFlight();
        answer["requested"] = Engine::WebRequest::Requested();
        return answer;
    }
    if (args.Word(0) != "wait") throw CommandError(std::string("usage: ") + usage);
    const double seconds = args.Count() == 2 ? args.Number(1, "SECONDS") : 20.0;
    if (seconds < 0.0 || seconds > 600.0) throw CommandError("SECONDS must be from 0 to 600");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int frames = 0;
    // One download may start another when it lands (the configuration, then its picture): a frame after the last
    // one finished must still see none.
    int idleFrames = 0;
    while (idleFrames < 2 && std::chrono::steady_clock::now() < deadline && !console.Finished() &&
           !QuitSignals::Requested()) {
        console.Frames(1, DefaultFrameTime);
        ++frames;
        if (Engine::WebRequest::InFlight() == 0) {
            ++idleFrames;
        } else {
            idleFrames = 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    Json info = console.FrameInfo();
    info["frames"] = frames;
    info["inFlight"] = Engine::WebRequest::InFlight();
    return info;
}

constexpr ConsoleCommand commands[] = {
    {"review", Review},
    {"services", Services},
    {"downloads", Downloads},
};

}  // namespace

std::span<const ConsoleCommand> SdkCommands() {
    return commands;
}

}  // namespace App
