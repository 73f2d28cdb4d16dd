/*
 * Turns each ads callback into a line of text and keeps the lines in order of arrival, so a test
 * can compare a whole sequence at once. Callbacks that carry an ad type share one formatter;
 * initialization has neither type nor zone and is stored as its bare name.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/Core/Time.h"
#include "thirdparties/Ads/AdsDelegate.h"

namespace TestSupport {

// An ads callback object that writes down every call as "Name TYPE provider zone", with the frame it came in.
class AdsRecorder : public Ostrel::ThirdParties::Ads::AdsDelegate {
public:
    using AdTypes = Ostrel::ThirdParties::Ads::Ads::AdTypes;

    struct Call {
        std::string Text;
        int64_t Frame;
    };

    void OnAdsLoaded(AdTypes adType, const std::string& zoneId) override { Note("OnAdsLoaded", adType, "", zoneId); }
    // The description stays out of the recorded text, so sequences compare equal whatever the
    // wording; only the latest one is kept.
    void OnError(const std::string& description, AdTypes type, const std::string& zoneId) override {
        Note("OnError", type, "", zoneId);
        lastError = description;
    }
    void OnClick(AdTypes adType, const std::string& provider, const std::string& zoneId) override {
        Note("OnClick", adType, provider, zoneId);
    }
    void OnClose(AdTypes adType, const std::string& provider, const std::string& zoneId) override {
        Note("OnClose", adType, provider, zoneId);
    }
    void OnShow(AdTypes adType, const std::string& provider, const std::string& zoneId) override {
        Note("OnShow", adType, provider, zoneId);
    }
    void OnReward(AdTypes adType, const std::string& provider, const std::string& zoneId) override {
        Note("OnReward", adType, provider, zoneId);
    }
    void OnInitialization() override { calls.push_back({"OnInitialization", Engine::Time::FrameCount()}); }

    // The calls' texts, oldest first, and forgets them.
    std::vector<std::string> Take() {
        std::vector<std::string> texts;
        for (const Call& c : calls) texts.push_back(c.Text);
        calls.clear();
        return texts;
    }

    std::vector<Call> calls;
    std::string lastError;

private:
    // An empty provider is left out along with its space, while the zone's brackets always appear:
    // provider "p" and zone "z" end the text in " p [z]", and two empty strings end it in " []".
    void Note(const char* name, AdTypes type, const std::string& provider, const std::string& zone) {
        std::string text = std::string(name) + " " + Ostrel::ThirdParties::Ads::Ads::AdTypeName(type);
        if (!provider.empty()) text += " " + provider;
        text += " [" + zone + "]";
        calls.push_back({text, Engine::Time::FrameCount()});
    }
};

}  // namespace TestSupport
