#include <cmath>
#include <string>

#include "app/Commands/ConsoleCommand.h"
#include "app/Console.h"
#include "sdk/MobileAds/Sandbox.h"

// ads: the sandbox ad network, as a tester scripts it and as the user acts on what it shows.
//   ads                          the network's state: showing, banner, consent, fill, latency, served ads
//   ads fill TYPE on|off         whether loads of TYPE (banner, interstitial, rewarded) get an ad or "no fill"
//   ads latency SECONDS|never    how long a load takes to answer
//   ads watch                    the user watches the full-screen ad on screen to its end (running the frames
//                                that takes), then closes it
//   ads close                    the user closes the full-screen ad (or the banner's page) now
//   ads click                    the user clicks the ad on screen, else the banner
//   ads consent STATUS           what the next consent update reports: unknown, required, not-required,
//                                obtained or error
//   ads form accept|decline|error  the user's answer to the consent form on screen
// The user's actions reach the game in the next frame, as every answer of the network does.
namespace App {

namespace {

namespace Ads = Sdk::MobileAds;

constexpr const char* Usage =
    "ads [fill TYPE on|off | latency SECONDS|never | watch | close | click | consent STATUS | form "
    "accept|decline|error]";

// The network's state after a command, under the answer's "ok".
Json StateAnswer() {
    Json answer = Ok();
    const Json state = Ads::Sandbox::StateJson();
    for (const auto& [key, value] : state.items()) answer[key] = value;
    return answer;
}

Json Fill(const ConsoleArgs& args) {
    args.Expect(3, 3, "ads fill banner|interstitial|rewarded on|off");
    const std::optional<Ads::AdFormat> format = Ads::ParseAdFormat(args.Word(1));
    if (!format) throw CommandError("TYPE: " + Quote(args.Word(1)) + " is not banner, interstitial or rewarded");
    const std::string& value = args.Word(2);
    if (value != "on" && value != "off") throw CommandError("fill: " + Quote(value) + " is neither on nor off");
    Ads::Sandbox::SetFill(*format, value == "on");
    return StateAnswer();
}

Json Latency(const ConsoleArgs& args) {
    args.Expect(2, 2, "ads latency SECONDS|never");
    if (args.Word(1) == "never") {
        Ads::Sandbox::SetLatency(INFINITY);
        return StateAnswer();
    }
    const double seconds = args.Number(1, "SECONDS");
    if (seconds < 0.0 || seconds > 86400.0) throw CommandError("SECONDS: from 0 to 86400, or never");
    Ads::Sandbox::SetLatency(seconds);
    return StateAnswer();
}

Json Watch(Console& console, const ConsoleArgs& args) {
    args.Expect(1, 1, "ads watch");
    if (!Ads::Sandbox::IsShowing()) throw CommandError("no full-screen ad is on screen");
    const double remaining = Ads::Sandbox::WatchRemaining();
    // The frames the rest of the watch takes, and a few more for rounding; the ad may also go meanwhile.
    const int most = static_cast<int>(std::ceil(remaining / DefaultFrameTime)) + 5;
    int frames = 0;
    while (frames < most && Ads::Sandbox::IsShowing() && !Ads::Sandbox::ShownAdWatched()) {
        console.Frames(1, DefaultFrameTime);
        ++frames;
    }
    if (!Ads::Sandbox::IsShowing()) throw CommandError("the ad left the screen before it was watched to its end");
    if (!Ads::Sandbox::ShownAdWatched()) throw CommandError("the ad was not watched to its end in time");
    Ads::Sandbox::Close();
    Json answer = StateAnswer();
    answer["frames"] = frames;
    return answer;
}

Json Close(const ConsoleArgs& args) {
    args.Expect(1, 1, "ads close");
    if (!Ads::Sandbox::Close()) throw CommandError("no full-screen ad is on screen");
    return StateAnswer();
}

Json Click(const ConsoleArgs& args) {
    args.Expect(1, 1, "ads click");
    if (Ads::Sandbox::State().FormShowing) throw CommandError("the consent form is on screen: answer it with ads form");
    if (!Ads::Sandbox::Click()) throw CommandError("nothing to click: no ad on screen and no banner showing");
    return StateAnswer();
}

Json Consent(const ConsoleArgs& args) {
    args.Expect(2, 2, "ads consent unknown|required|not-required|obtained|error");
    const std::optional<Ads::ConsentUpdateAnswer> answer = Ads::ParseConsentUpdateAnswer(args.Word(1));
    if (!answer)
        throw CommandError("STATUS: " + Quote(args.Word(1)) +
                           " is not unknown, required, not-required, obtained or error");
    Ads::Sandbox::SetConsentUpdateAnswer(*answer);
    return StateAnswer();
}

Json Form(const ConsoleArgs& args) {
    args.Expect(2, 2, "ads form accept|decline|error");
    const std::optional<Ads::FormAnswer> answer = Ads::ParseFormAnswer(args.Word(1));
    if (!answer) throw CommandError("answer: " + Quote(args.Word(1)) + " is not accept, decline or error");
    if (!Ads::Sandbox::AnswerForm(*answer)) throw CommandError("no consent form is on screen");
    return StateAnswer();
}

Json AdsCommand(Console& console, const ConsoleArgs& args) {
    if (args.Count() == 0) return StateAnswer();
    const std::string& what = args.Word(0);
    if (what == "fill") return Fill(args);
    if (what == "latency") return Latency(args);
    if (what == "watch") return Watch(console, args);
    if (what == "close") return Close(args);
    if (what == "click") return Click(args);
    if (what == "consent") return Consent(args);
    if (what == "form") return Form(args);
    throw CommandError(std::string("usage: ") + Usage);
}

constexpr ConsoleCommand commands[] = {
    {"ads", AdsCommand},
};

}  // namespace

std::span<const ConsoleCommand> AdsCommands() {
    return commands;
}

}  // namespace App
