/*
 * Plays the consent flow against the ads sandbox: choose the answer of the next consent update,
 * request the update, load and show a form, answer it, then see whether a freshly loaded
 * interstitial is personalised. Requests answer through callbacks in a later frame, so the
 * fixture's helpers make the call, step once and return what the callback delivered. The user's
 * choice is kept in PlayerPrefs, and the tests imitate a new launch by reloading that store and
 * resetting the sandbox. Status and choice are separate: a declined form counts as obtained
 * consent but still gives non-personalised ads.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Platform/PlayerPrefs.h"
#include "sdk/MobileAds/ConsentForm.h"
#include "sdk/MobileAds/ConsentInformation.h"
#include "sdk/MobileAds/InterstitialAd.h"
#include "sdk/MobileAds/Sandbox.h"
#include "sdk/MobileAds/TestUnits.h"
#include "tests/support/AdsSandbox.h"

namespace {

namespace Ads = Sdk::MobileAds;
using Ads::ConsentStatus;
using Ads::ConsentUpdateAnswer;
using Ads::FormAnswer;
using Ads::Sandbox;

class SandboxConsentTest : public TestSupport::AdsSandboxTest {
protected:
    // With no latency a single Step is enough to deliver an answer, and the helpers below rely on
    // that. It is set after the base setup, so that setup cannot override it.
    void SetUp() override {
        AdsSandboxTest::SetUp();
        Sandbox::SetLatency(0.0);
    }

    // One consent update; its error message (empty without one).
    std::optional<std::string> Update(bool underAge = false) {
        bool answered = false;
        std::optional<std::string> error;
        Ads::ConsentRequestParameters parameters;
        parameters.TagForUnderAgeOfConsent = underAge;
        Ads::ConsentInformation::Update(parameters, [&](std::optional<Ads::FormError> e) {
            answered = true;
            if (e) error = e->GetMessage();
        });
        EXPECT_FALSE(answered) << "the update answers in a later frame";
        Step();
        EXPECT_TRUE(answered);
        return error;
    }

    // Returns null when no form could be loaded. The reason goes to error if the caller passed
    // one, and error is left untouched on success.
    std::shared_ptr<Ads::ConsentForm> LoadForm(std::string* error = nullptr) {
        std::shared_ptr<Ads::ConsentForm> form;
        bool answered = false;
        Ads::ConsentForm::Load([&](std::shared_ptr<Ads::ConsentForm> f, std::optional<Ads::FormError> e) {
            answered = true;
            form = f;
            if (error && e) *error = e->GetMessage();
        });
        Step();
        EXPECT_TRUE(answered);
        return form;
    }

    // Shows the form, gives the answer, and returns what the dismissal reported (empty: no error).
    std::optional<std::string> ShowAndAnswer(Ads::ConsentForm& form, FormAnswer answer) {
        bool dismissed = false;
        std::optional<std::string> error;
        form.Show([&](std::optional<Ads::FormError> e) {
            dismissed = true;
            if (e) error = e->GetMessage();
        });
        EXPECT_TRUE(Sandbox::State().FormShowing);
        EXPECT_TRUE(Sandbox::AnswerForm(answer));
        EXPECT_FALSE(Sandbox::State().FormShowing);
        // The answer has already been accepted here, but code waiting for the dismissal does not
        // hear of it until the next frame.
        EXPECT_FALSE(dismissed);
        Step();
        EXPECT_TRUE(dismissed);
        return error;
    }

    // Whether an interstitial loaded now is personalised.
    bool ServedPersonalised() {
        std::shared_ptr<Ads::InterstitialAd> ad;
        Ads::InterstitialAd::Load(
            std::string(Ads::TestUnits::Interstitial), {},
            [&](std::shared_ptr<Ads::InterstitialAd> a, std::optional<Ads::LoadAdError>) { ad = a; });
        Step();
        EXPECT_TRUE(ad);
        const Ads::SandboxState state = Sandbox::State();
        EXPECT_FALSE(state.Served.empty());
        // Compares the two accounts of the same load: what the sandbox noted for its latest served
        // ad and what the ad says about itself.
        EXPECT_EQ(state.Served.back().Personalised, ad && ad->IsPersonalised());
        return ad && ad->IsPersonalised();
    }
};

TEST_F(SandboxConsentTest, OnlyNonPersonalisedAdsUntilConsentIsObtainedOrNotRequired) {
    // Status alone does not decide the last column. Accept and Decline both end in Obtained, yet
    // only the accepted row gets personalised ads, and the under-age row gets none although
    // consent is not required. A row without a form stops after the update.
    const struct {
        ConsentUpdateAnswer update;
        std::optional<FormAnswer> form;
        bool underAge;
        ConsentStatus status;
        bool personalised;
    } cases[] = {
        {ConsentUpdateAnswer::NotRequired, std::nullopt, false, ConsentStatus::NotRequired, true},
        {ConsentUpdateAnswer::Obtained, std::nullopt, false, ConsentStatus::Obtained, true},
        {ConsentUpdateAnswer::Unknown, std::nullopt, false, ConsentStatus::Unknown, false},
        {ConsentUpdateAnswer::Required, std::nullopt, false, ConsentStatus::Required, false},
        {ConsentUpdateAnswer::Error, std::nullopt, false, ConsentStatus::Unknown, false},
        {ConsentUpdateAnswer::Required, FormAnswer::Accept, false, ConsentStatus::Obtained, true},
        {ConsentUpdateAnswer::Required, FormAnswer::Decline, false, ConsentStatus::Obtained, false},
        {ConsentUpdateAnswer::Required, FormAnswer::Error, false, ConsentStatus::Required, false},
        {ConsentUpdateAnswer::NotRequired, std::nullopt, true, ConsentStatus::NotRequired, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(Ads::ToString(c.update)) + " " + (c.form ? Ads::ToString(*c.form) : "-"));
        // Each row must start as a fresh user. The first reset restarts the sandbox, the second
        // forgets the kept answer, and the latency is set last so that neither can undo it.
        Sandbox::ResetForTests();
        Ads::ConsentInformation::Reset();
        Sandbox::SetLatency(0.0);
        EXPECT_FALSE(ServedPersonalised()) << "before any update the status is unknown";
        Sandbox::SetConsentUpdateAnswer(c.update);
        const std::optional<std::string> error = Update(c.underAge);
        // An update that leaves consent Unknown or Required has still succeeded; an error is
        // reported for the Error answer alone.
        EXPECT_EQ(error.has_value(), c.update == ConsentUpdateAnswer::Error);
        if (c.form) {
            auto form = LoadForm();
            ASSERT_TRUE(form);
            // The returned error is ignored because the FormAnswer::Error row is meant to produce
            // one. The status and the ad below are the test for that row.
            ShowAndAnswer(*form, *c.form);
        }
        EXPECT_EQ(Ads::ConsentInformation::GetConsentStatus(), c.status);
        EXPECT_EQ(ServedPersonalised(), c.personalised);
    }
}

// Accepts a form, imitates a new launch, and expects the kept answer to hold before and after the
// next update. Finally it resets consent and expects the question to come back.
TEST_F(SandboxConsentTest, AnAcceptedFormIsRememberedAcrossLaunchesSoItIsNotShownAgain) {
    Sandbox::SetConsentUpdateAnswer(ConsentUpdateAnswer::Required);
    EXPECT_FALSE(Update());
    ASSERT_EQ(Ads::ConsentInformation::GetConsentStatus(), ConsentStatus::Required);
    ASSERT_TRUE(Ads::ConsentInformation::IsConsentFormAvailable());
    auto form = LoadForm();
    ASSERT_TRUE(form);
    EXPECT_EQ(ShowAndAnswer(*form, FormAnswer::Accept), std::nullopt);
    EXPECT_EQ(Ads::ConsentInformation::GetConsentStatus(), ConsentStatus::Obtained);

    // A new launch: the store is read from its file again and the network starts afresh.
    Engine::PlayerPrefs::Reload();
    Sandbox::ResetForTests();
    Sandbox::SetLatency(0.0);
    // The update is told to answer Required again, and the status still stays Obtained: a kept
    // answer outranks what the update says.
    Sandbox::SetConsentUpdateAnswer(ConsentUpdateAnswer::Required);
    EXPECT_EQ(Ads::ConsentInformation::GetConsentStatus(), ConsentStatus::Obtained) << "known before the first update";
    EXPECT_FALSE(Update());
    EXPECT_EQ(Ads::ConsentInformation::GetConsentStatus(), ConsentStatus::Obtained);
    EXPECT_TRUE(ServedPersonalised());

    // The reset forgets the answer: consent is required again.
    Ads::ConsentInformation::Reset();
    EXPECT_FALSE(Engine::PlayerPrefs::HasKey(std::string(Sandbox::ConsentPrefsKey)));
    // The same Required answer that was overruled above takes effect now, because nothing is
    // stored any more.
    EXPECT_FALSE(Update());
    EXPECT_EQ(Ads::ConsentInformation::GetConsentStatus(), ConsentStatus::Required);
}

// A decline is an answer: consent is obtained with the choice of non-personalised ads, which every later
// request carries, and the form is not asked for again, in this launch or the next.
TEST_F(SandboxConsentTest, ADeclinedFormObtainsConsentForNonPersonalisedAdsAndIsRemembered) {
    Sandbox::SetConsentUpdateAnswer(ConsentUpdateAnswer::Required);
    Sandbox::SetLatency(0.0);
    // The result is not checked here. Had the update failed, no form would be available and the
    // assertion on it below would stop the test.
    Update();
    auto form = LoadForm();
    ASSERT_TRUE(form);
    EXPECT_EQ(ShowAndAnswer(*form, FormAnswer::Decline), std::nullopt);
    EXPECT_EQ(Ads::ConsentInformation::GetConsentStatus(), ConsentStatus::Obtained);
    // The store keeps the choice as a word. Obtained alone could not tell a later launch whether
    // the user accepted or declined.
    EXPECT_EQ(Engine::PlayerPrefs::GetString(std::string(Sandbox::ConsentPrefsKey)), "declined");
    EXPECT_FALSE(Sandbox::State().PersonalisedAds);
    // Three requests in a row show that the choice is not used up by the first ad.
    for (int request = 0; request < 3; ++request) EXPECT_FALSE(ServedPersonalised()) << "request " << request + 1;

    Engine::PlayerPrefs::Reload();
    Sandbox::ResetForTests();
    Sandbox::SetLatency(0.0);
    Sandbox::SetConsentUpdateAnswer(ConsentUpdateAnswer::Required);
    EXPECT_EQ(Ads::ConsentInformation::GetConsentStatus(), ConsentStatus::Obtained) << "known before the first update";
    EXPECT_FALSE(Update());
    EXPECT_EQ(Ads::ConsentInformation::GetConsentStatus(), ConsentStatus::Obtained);
    EXPECT_FALSE(ServedPersonalised()) << "the choice is kept across launches";
    // The JSON view has to give the same choice as the ads do after the relaunch.
    EXPECT_EQ(Sandbox::StateJson()["consent"]["personalisedAds"], false);
}

// Once the form is answered the app must offer the way back to it; the form then shows whatever the status, and
// the new answer replaces the kept one.
TEST_F(SandboxConsentTest, PrivacyChoicesBringTheFormBackAndTheNewAnswerReplacesTheKeptOne) {
    using Ads::PrivacyOptionsRequirementStatus;
    Sandbox::SetConsentUpdateAnswer(ConsentUpdateAnswer::Required);
    Update();
    EXPECT_EQ(Ads::ConsentInformation::GetPrivacyOptionsRequirementStatus(),
              PrivacyOptionsRequirementStatus::NotRequired)
        << "nothing to change before an answer";
    auto form = LoadForm();
    ASSERT_TRUE(form);
    // The test starts from a decline, so Accept and then Decline in the loop below each reverse
    // the answer that is kept at that moment.
    ShowAndAnswer(*form, FormAnswer::Decline);
    EXPECT_EQ(Ads::ConsentInformation::GetPrivacyOptionsRequirementStatus(), PrivacyOptionsRequirementStatus::Required);
    EXPECT_FALSE(ServedPersonalised());

    const struct {
        FormAnswer answer;
        bool personalised;
        const char* stored;
    } answers[] = {{FormAnswer::Accept, true, "accepted"}, {FormAnswer::Decline, false, "declined"}};
    for (const auto& c : answers) {
        SCOPED_TRACE(Ads::ToString(c.answer));
        // The outer optional tells whether the dismissal was reported at all, the inner one
        // whether it carried an error.
        std::optional<std::optional<std::string>> dismissed;
        Ads::ConsentForm::ShowPrivacyOptionsForm([&](std::optional<Ads::FormError> e) {
            // The typed first branch makes the whole expression an optional string, so a dismissal
            // without an error still fills the outer optional. Assigning a bare nullopt would
            // leave it empty, as if the callback had not run.
            dismissed = e ? std::optional<std::string>(e->GetMessage()) : std::nullopt;
        });
        // The form is on screen straight after the call, with no separate load and although the
        // status is already Obtained.
        ASSERT_TRUE(Sandbox::State().FormShowing);
        ASSERT_TRUE(Sandbox::AnswerForm(c.answer));
        Step();
        ASSERT_TRUE(dismissed.has_value());
        EXPECT_EQ(*dismissed, std::nullopt);
        EXPECT_EQ(Ads::ConsentInformation::GetConsentStatus(), ConsentStatus::Obtained);
        EXPECT_EQ(Engine::PlayerPrefs::GetString(std::string(Sandbox::ConsentPrefsKey)), c.stored);
        EXPECT_EQ(ServedPersonalised(), c.personalised);
    }

    // Not over another form.
    Ads::ConsentForm::ShowPrivacyOptionsForm(nullptr);
    std::optional<std::string> refused;
    Ads::ConsentForm::ShowPrivacyOptionsForm(
        [&](std::optional<Ads::FormError> e) { refused = e ? e->GetMessage() : ""; });
    Step();
    EXPECT_EQ(refused, "Another consent form or an ad is on screen");
    // The answer is accepted, so the refused request did not close the first form. It also leaves
    // no form on screen at the end.
    EXPECT_TRUE(Sandbox::AnswerForm(FormAnswer::Accept));
}

// Walks through the failures in one run, and the order matters: the status Required set up in the
// middle is what the later checks expect to find unchanged.
TEST_F(SandboxConsentTest, FormErrors) {
    // No form where consent is not required.
    Update();
    EXPECT_FALSE(Ads::ConsentInformation::IsConsentFormAvailable());
    std::string error;
    EXPECT_FALSE(LoadForm(&error));
    EXPECT_EQ(error, "No consent form is available: the last consent update found none for this user");

    Sandbox::SetConsentUpdateAnswer(ConsentUpdateAnswer::Required);
    Update();
    auto form = LoadForm();
    ASSERT_TRUE(form);
    EXPECT_EQ(ShowAndAnswer(*form, FormAnswer::Error), "The consent form failed to complete");
    // A form that failed counts as unanswered: nothing is stored, so the user can still be asked.
    EXPECT_FALSE(Engine::PlayerPrefs::HasKey(std::string(Sandbox::ConsentPrefsKey)));

    // A form shows once.
    std::optional<std::string> second;
    // The same form object is used again. Its one showing is spent even though it ended in an
    // error, and the refusal comes through the callback a frame later without anything appearing
    // on screen.
    form->Show([&](std::optional<Ads::FormError> e) { second = e ? e->GetMessage() : ""; });
    EXPECT_FALSE(Sandbox::State().FormShowing);
    Step();
    EXPECT_EQ(second, "This consent form has been shown already; load a new one");

    // Nothing to answer without a form on screen.
    EXPECT_FALSE(Sandbox::AnswerForm(FormAnswer::Accept));
    EXPECT_EQ(Ads::ConsentInformation::GetConsentStatus(), ConsentStatus::Required);

    // A failed update leaves the status as it was.
    Sandbox::SetConsentUpdateAnswer(ConsentUpdateAnswer::Error);
    // The status stays at Required, left by the last successful update. In the table above a
    // failed update gives Unknown, because there the status was Unknown before it.
    EXPECT_EQ(Update(), "Consent information update failed: the consent service could not be reached");
    EXPECT_EQ(Ads::ConsentInformation::GetConsentStatus(), ConsentStatus::Required);
}

// Parsing a word and turning the result back into text has to give the same word. "error" is in
// both lists, and each is read by its own function into its own type.
TEST_F(SandboxConsentTest, WordsOfTheConsoleRoundTrip) {
    for (const char* word : {"unknown", "required", "not-required", "obtained", "error"}) {
        auto parsed = Ads::ParseConsentUpdateAnswer(word);
        ASSERT_TRUE(parsed) << word;
        EXPECT_STREQ(Ads::ToString(*parsed), word);
    }
    for (const char* word : {"accept", "decline", "error"}) {
        auto parsed = Ads::ParseFormAnswer(word);
        ASSERT_TRUE(parsed) << word;
        EXPECT_STREQ(Ads::ToString(*parsed), word);
    }
    // Parsing is strict: a capital letter, an underscore in place of the hyphen and an empty word
    // are refused rather than mapped to a default.
    EXPECT_FALSE(Ads::ParseConsentUpdateAnswer("Required"));
    EXPECT_FALSE(Ads::ParseConsentUpdateAnswer("not_required"));
    EXPECT_FALSE(Ads::ParseFormAnswer(""));
}

}  // namespace
