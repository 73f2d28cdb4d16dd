/*
 * Runs the sandbox ad network: it decides loads, tracks banners, holds the one ad or form on
 * screen and keeps the consent state. Public calls change that state at once or through Schedule,
 * which posts work to the world directly or parks it in pending until Tick finds it due. Callbacks
 * and ad events go out through scheduled work, which checks again that the ad or banner is still
 * wanted. The user's side enters through Click, Close and AnswerForm, and state changes end in
 * Redraw so that the overlay follows.
 */
#include "sdk/MobileAds/Network.h"

#include <algorithm>
#include <string_view>

#include "engine/Core/Log.h"
#include "engine/Core/Time.h"
#include "engine/Core/World.h"
#include "engine/Platform/PlayerPrefs.h"
#include "engine/UI/InputOverlays.h"
#include "sdk/MobileAds/SandboxOverlay.h"
#include "sdk/MobileAds/TestUnits.h"

namespace Sdk::MobileAds::Detail {

namespace {
// These two words are what the preferences store holds between launches. Changing either one makes
// answers already stored count as no answer.
constexpr std::string_view AcceptedAnswer = "accepted";
constexpr std::string_view DeclinedAnswer = "declined";

// Used as the index into Settings::Fill, which has three entries, so a format's numeric value must
// stay within 0 to 2.
int Index(AdFormat format) {
    return static_cast<int>(format);
}

const char* Article(AdFormat format) {
    return format == AdFormat::Interstitial ? "an" : "a";
}

std::optional<AdFormat> TestUnitFormat(std::string_view unit) {
    if (unit == TestUnits::Banner) return AdFormat::Banner;
    if (unit == TestUnits::Interstitial) return AdFormat::Interstitial;
    if (TestUnits::IsRewarded(unit)) return AdFormat::Rewarded;
    return std::nullopt;
}

std::string StoredAnswer() {
    return Engine::PlayerPrefs::GetString(std::string(Sandbox::ConsentPrefsKey));
}

// Either answer to the form counts: consent is obtained, with the user's choice kept.
bool Answered() {
    // Any other stored text counts as unanswered, so the form can be required again.
    const std::string answer = StoredAnswer();
    return answer == AcceptedAnswer || answer == DeclinedAnswer;
}

void StoreAnswer(std::string_view answer) {
    Engine::PlayerPrefs::SetString(std::string(Sandbox::ConsentPrefsKey), std::string(answer));
    // At once, as a real consent library does: the answer must survive a crash right after the form.
    Engine::PlayerPrefs::Save();
}
}  // namespace

// The object is made on the first call and lives until the process ends, but its contents last for
// one world only. An overlay that was made and has since gone is the sign that the world ended,
// and the state is then wiped before the caller sees it.
Network& Network::Get() {
    // Never destroyed: ad objects held by other statics (a provider, say) may still call in while the process ends.
    static Network& network = *new Network;
    // Its full-screen ad and its consent form cover the game.
    static const bool asked =
        (Engine::InputOverlays::Add([] { return Get().IsShowing() || Get().FormShowing(); }), true);
    (void)asked;
    // The world the network drew in has ended, as the application does when its process ends: what belonged to
    // that launch (views, the ad on screen, answers on their way) goes with it. Checked on every use, so that the
    // next launch never hears an answer meant for the last one.
    if (network.overlayMade && !network.overlay) {
        // Cleared first so that one ended world causes one wipe; Overlay() sets it again when the
        // next overlay is made.
        network.overlayMade = false;
        network.Relaunch();
    }
    return network;
}

double Network::Now() {
    return Engine::Time::RealtimeSinceStartupAsDouble();
}

// ---- delivery ------------------------------------------------------------------------------

void Network::Schedule(double delay, std::function<void()> work) {
    // Work without delay goes straight to the world's queue; the rest waits in pending. With a
    // delay of 0.5 at time 10.0 the entry is due at 10.5, and the first Tick at or after that time
    // posts it, so the real wait is rounded up to a frame.
    Engine::World* world = Engine::World::Current();
    if (!world) {
        Engine::Log::Error("Ostrel Sandbox Ads: no world to answer in; the answer is lost");
        return;
    }
    Overlay();  // its update runs the clock
    if (delay <= 0.0) {
        world->Post(std::move(work));
        return;
    }
    pending.push_back({Now() + delay, std::move(work)});
}

void Network::Tick() {
    // One reading of the clock serves the whole pass, so entries with the same due time are not
    // split between two frames.
    const double now = Now();
    Engine::World* world = Engine::World::Current();
    if (!pending.empty() && world) {
        // Answers due in the same frame keep the order of their requests; the rest stay, compacted in place
        // (nothing is allocated while nothing is due).
        size_t kept = 0;
        // Due entries move to dueScratch and the others slide down over the gaps. With due times
        // 1, 3, 2 and now at 2, the first and third move out, the second lands in slot 0, kept
        // ends at 1 and the erase cuts the tail.
        for (size_t i = 0; i < pending.size(); ++i) {
            if (pending[i].Due <= now) {
                dueScratch.push_back(std::move(pending[i]));
            } else {
                if (kept != i) pending[kept] = std::move(pending[i]);
                ++kept;
            }
        }
        pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(kept), pending.end());
        for (Pending& p : dueScratch) world->Post(std::move(p.Work));
        // clear keeps the vector's capacity, so later frames can reuse the memory.
        dueScratch.clear();
    }
    if (showing && showing->Ad && showing->Format == AdFormat::Rewarded && !showing->RewardGranted &&
        now - showing->Start >= showing->WatchDuration) {
        // Set before the reward is posted, so the next Tick does not grant it twice. It also turns
        // ShownAdWatched true for this ad.
        showing->RewardGranted = true;
        // The posted work holds its own reference and callback because the user may close the ad,
        // which empties showing, before the work runs. Destroying the ad in between still cancels
        // the reward.
        std::shared_ptr<FullScreenAd> ad = showing->Ad;
        std::function<void(Reward)> onReward = std::move(showing->OnReward);
        Schedule(0.0, [ad, onReward = std::move(onReward)] {
            if (!ad->destroyed && onReward) onReward(Reward{"reward", 1.0});
        });
        Redraw();
    }
}

SandboxOverlay* Network::Overlay() {
    // The reference reads as null once the overlay's world is gone, and a new overlay is then
    // made. Creation may yield null, so callers check the result before using it.
    if (SandboxOverlay* existing = overlay.Get()) return existing;
    overlay = SandboxOverlay::Create();
    overlayMade = overlay.Get() != nullptr;
    return overlay.Get();
}

void Network::Redraw() {
    if (SandboxOverlay* o = Overlay()) o->Refresh();
}

// ---- loads ---------------------------------------------------------------------------------

bool Network::ConsentAllowsPersonalised() {
    // Two conditions must hold: a status that permits personalised ads, and a user not tagged as
    // under age. Obtained with a stored "declined" gives false, and NotRequired gives false too
    // when the last successful update set the tag. Unknown and Required always give false.
    const ConsentStatus s = Status();
    // A declined form obtains consent too: the answer is the user's choice of non-personalised ads, and every
    // request carries it.
    const bool chosen =
        s == ConsentStatus::NotRequired || (s == ConsentStatus::Obtained && StoredAnswer() != DeclinedAnswer);
    return chosen && !underAge;
}

// The checks run from the request to the supply: unknown unit, wrong format, then no fill. The
// first failure returns, so a refused load is neither recorded nor counted.
Network::LoadAnswer Network::Serve(AdFormat format, const std::string& unit, const AdRequest& request) {
    LoadAnswer answer;
    std::optional<AdFormat> known = TestUnitFormat(unit);
    if (!known) {
        // Extra units are looked up only when the built-in test units do not match, so an extra
        // entry cannot change the format of a test unit.
        if (auto it = settings.ExtraUnits.find(unit); it != settings.ExtraUnits.end()) known = it->second;
    }
    if (!known) {
        answer.Error = LoadAdError(AdError::InvalidRequest, "Invalid request: the ad unit '" + unit +
                                                                "' is not known to " + std::string(NetworkName));
        return answer;
    }
    if (*known != format) {
        answer.Error =
            LoadAdError(AdError::InvalidRequest, "Invalid request: the ad unit '" + unit + "' is " + Article(*known) +
                                                     " " + ToString(*known) + " unit, not " + Article(format) + " " +
                                                     ToString(format) + " unit");
        return answer;
    }
    if (!settings.Fill[Index(format)]) {
        answer.Error = LoadAdError(AdError::NoFill, "No fill: " + std::string(NetworkName) + " has no " +
                                                        ToString(format) + " ad for '" + unit + "' right now");
        return answer;
    }
    // The request can only lower the result: "npa" set to exactly "1" turns personalisation off
    // even with consent, while any other value leaves the consent decision as it is.
    auto npa = request.Extras().find("npa");
    answer.Personalised = ConsentAllowsPersonalised() && !(npa != request.Extras().end() && npa->second == "1");
    served.push_back({format, unit, answer.Personalised, request.FromBuilder()});
    while (served.size() > Sandbox::ServedHistory) served.pop_front();
    // Counts every served ad, while the history above keeps only the latest ones; the two differ
    // once old entries are dropped.
    ++servedCount;
    return answer;
}

// ---- banners -------------------------------------------------------------------------------

uint64_t Network::AddBanner(const BannerView& view, std::shared_ptr<BannerEvents> events) {
    BannerRecord record;
    // Ids start at 1 and are shared with the consent forms, so the default BannerId of 0 in
    // Showing matches no banner.
    record.Id = nextId++;
    record.Unit = view.GetAdUnitId();
    record.Size = view.GetAdSize();
    record.Position = view.GetPosition();
    record.Events = std::move(events);
    banners.push_back(std::move(record));
    Overlay();  // the view belongs to this launch's world
    return banners.back().Id;
}

// Once the newest view is gone, the one added before it becomes current again: with banners 1 and
// 2, removing 2 brings 1 back on screen. A full-screen ad that is showing is left alone.
void Network::RemoveBanner(uint64_t id) {
    std::erase_if(banners, [id](const BannerRecord& r) { return r.Id == id; });
    // A dismissed page of a destroyed banner has no one left to tell; it just goes.
    if (showing && !showing->Ad && showing->BannerId == id) showing.reset();
    Redraw();
}

// The pointer aims into the vector, so adding or removing a banner can leave it dangling. Delayed
// work therefore keeps the id and looks the record up again.
Network::BannerRecord* Network::FindBanner(uint64_t id) {
    for (BannerRecord& r : banners)
        if (r.Id == id) return &r;
    return nullptr;
}

const Network::BannerRecord* Network::CurrentBanner() const {
    return banners.empty() ? nullptr : &banners.back();
}

void Network::LoadBanner(uint64_t id, const AdRequest& request) {
    BannerRecord* record = FindBanner(id);
    if (!record) return;
    // Numbers the loads of this view. Two loads within the latency get serials 1 and 2; when the
    // first comes due it finds 2 in the record and stops before Serve, so it raises no event and
    // leaves no served entry.
    const uint64_t serial = ++record->LoadSerial;
    Schedule(settings.Latency, [this, id, serial, request] {
        BannerRecord* r = FindBanner(id);
        // A newer load of the same view answers instead.
        if (!r || r->LoadSerial != serial) return;
        LoadAnswer answer = Serve(AdFormat::Banner, r->Unit, request);
        // Copied out because a handler may remove the banner, which destroys the record; from the
        // first Raise on, r must not be used.
        std::shared_ptr<BannerEvents> events = r->Events;
        if (answer.Error) {
            // A failed reload also takes down the ad that an earlier load had put up.
            r->Loaded = false;
            Redraw();
            events->LoadFailed.Raise(*answer.Error);
            return;
        }
        r->Loaded = true;
        // Read before the handlers run. A banner hidden at this moment raises Loaded but no
        // impression.
        const bool visible = !r->Hidden;
        Redraw();
        events->Loaded.Raise();
        // A handler may have destroyed the view meanwhile.
        if (visible && FindBanner(id)) events->ImpressionRecorded.Raise();
    });
}

void Network::SetBannerHidden(uint64_t id, bool hidden) {
    if (BannerRecord* record = FindBanner(id)) {
        record->Hidden = hidden;
        Redraw();
    }
}

// ---- full-screen ads -----------------------------------------------------------------------

void Network::Show(const std::shared_ptr<FullScreenAd>& ad, std::function<void(Reward)> onReward) {
    // A refusal changes nothing on the ad, so one turned away because the screen was taken can
    // still be shown later. The reward callback of a refused call is dropped.
    std::optional<AdError> refusal;
    if (ad->destroyed) {
        refusal = AdError(AdError::AdReused, "The ad was destroyed and cannot be shown");
    } else if (ad->shown) {
        refusal = AdError(AdError::AdReused, "The ad has been shown already; load a new one");
    } else if (showing || form) {
        refusal = AdError(AdError::AlreadyShowing, "Another ad or the consent form is on screen");
    }
    if (refusal) {
        Engine::Log::Warning("Ostrel Sandbox Ads: show refused: " + refusal->GetMessage());
        Schedule(0.0, [ad, error = *refusal] {
            if (!ad->destroyed) ad->OnAdFullScreenContentFailed.Raise(error);
        });
        return;
    }
    // Marked at once, not when the events go out, so a second Show in the same frame is refused.
    ad->shown = true;
    Showing s;
    // This reference keeps the ad alive while it is on screen, even if the game lets go of its
    // own.
    s.Ad = ad;
    s.Format = ad->Format();
    s.Unit = ad->GetAdUnitId();
    s.Start = Now();
    s.WatchDuration = ad->Format() == AdFormat::Rewarded ? settings.RewardedWatchSeconds : 0.0;
    s.OnReward = std::move(onReward);
    showing = std::move(s);
    Redraw();
    Schedule(0.0, [ad] {
        // Checked when the work runs, as the game may destroy the ad after Show; the second check
        // below covers a destroy from inside the Opened handler.
        if (ad->destroyed) return;
        ad->OnAdFullScreenContentOpened.Raise();
        if (!ad->destroyed) ad->OnAdImpressionRecorded.Raise();
    });
}

// The caller has already set the destroyed flag, which silences work still on its way. showing is
// not touched, so an ad on screen stays until Close.
void Network::Destroyed(FullScreenAd&) {
    Redraw();
}

// ---- consent -------------------------------------------------------------------------------

ConsentStatus Network::Status() {
    // Worked out once and then cached; later changes come from updates, form answers and
    // ResetConsent. A stored answer gives Obtained before any update, but formAvailable stays
    // false until one succeeds.
    if (!status) status = Answered() ? ConsentStatus::Obtained : ConsentStatus::Unknown;
    return *status;
}

void Network::UpdateConsent(const ConsentRequestParameters& parameters,
                            std::function<void(std::optional<FormError>)> done) {
    Schedule(0.0, [this, parameters, done = std::move(done)] {
        std::optional<FormError> error;
        switch (settings.ConsentAnswer) {
            case ConsentUpdateAnswer::Error:
                // On an error the status, the age tag and the form's availability keep their
                // earlier values.
                error = FormError(1, "Consent information update failed: the consent service could not be reached");
                break;
            case ConsentUpdateAnswer::Unknown:
                status = ConsentStatus::Unknown;
                break;
            case ConsentUpdateAnswer::NotRequired:
                status = ConsentStatus::NotRequired;
                break;
            case ConsentUpdateAnswer::Obtained:
                status = ConsentStatus::Obtained;
                break;
            case ConsentUpdateAnswer::Required:
                // A user who has answered before is not asked again: with "declined" in the store,
                // Required becomes Obtained.
                status = Answered() ? ConsentStatus::Obtained : ConsentStatus::Required;
                break;
        }
        if (!error) {
            underAge = parameters.TagForUnderAgeOfConsent;
            // Reading *status needs no check here, since each case without an error has just set
            // it.
            formAvailable = *status == ConsentStatus::Required || *status == ConsentStatus::Obtained;
        }
        Redraw();
        if (done) done(error);
    });
}

void Network::LoadForm(ConsentForm::LoadCallback done) {
    Schedule(0.0, [this, done = std::move(done)] {
        if (!done) return;
        // Read when the work runs, not when LoadForm is called, so a change made in between
        // decides the answer.
        if (!formAvailable) {
            done(nullptr,
                 FormError(2, "No consent form is available: the last consent update found none for this user"));
            return;
        }
        done(std::make_shared<ConsentForm>(nextId++), std::nullopt);
    });
}

void Network::ShowForm(ConsentForm& shownForm, bool alreadyShown, ConsentForm::DismissCallback done) {
    std::optional<FormError> refusal;
    if (alreadyShown) {
        refusal = FormError(3, "This consent form has been shown already; load a new one");
    } else if (showing || form) {
        refusal = FormError(4, "Another consent form or an ad is on screen");
    }
    if (refusal) {
        Schedule(0.0, [done = std::move(done), error = *refusal] {
            if (done) done(error);
        });
        return;
    }
    // The dismiss callback waits here until AnswerForm hands it on. A relaunch drops it without
    // calling it.
    form = FormOnScreen{shownForm.Id(), std::move(done)};
    Redraw();
}

bool Network::PrivacyOptionsRequired() const {
    // Looks at the stored answer, not at the status: an Obtained that came from the service alone
    // does not require the entry.
    return Answered();
}

void Network::ShowPrivacyOptionsForm(ConsentForm::DismissCallback done) {
    if (showing || form) {
        Schedule(0.0, [done = std::move(done)] {
            if (done) done(FormError(4, "Another consent form or an ad is on screen"));
        });
        return;
    }
    // This path needs no loaded ConsentForm, so it takes a fresh id. The answer then goes through
    // AnswerForm like any other and overwrites the stored one.
    form = FormOnScreen{nextId++, std::move(done)};
    Redraw();
}

void Network::ResetConsent() {
    Engine::PlayerPrefs::DeleteKey(std::string(Sandbox::ConsentPrefsKey));
    Engine::PlayerPrefs::Save();
    // Set outright instead of emptied, so the next Status() has nothing to work out from the
    // store.
    status = ConsentStatus::Unknown;
    formAvailable = false;
    underAge = false;
    Redraw();
}

// ---- the user ------------------------------------------------------------------------------

bool Network::ShownAdWatched() const {
    if (!showing) return false;
    // Only a rewarded ad that has not yet granted its reward counts as unwatched; interstitials
    // and a banner's page count as watched from the start.
    return showing->Format != AdFormat::Rewarded || !showing->Ad || showing->RewardGranted;
}

double Network::WatchRemaining() const {
    if (!showing || ShownAdWatched()) return 0.0;
    // With a duration of 5, a start at 10 and now at 12, 3 seconds remain. The floor of 0 covers
    // the moment between the end of the countdown and the Tick that grants the reward.
    return std::max(0.0, showing->WatchDuration - (Now() - showing->Start));
}

bool Network::Close() {
    if (!showing) return false;
    // Taken out before the redraw so the overlay already finds the screen free. The reward
    // callback leaves with it, so closing before the grant means no reward.
    Showing closing = std::move(*showing);
    showing.reset();
    Redraw();
    if (closing.Ad) {
        std::shared_ptr<FullScreenAd> ad = closing.Ad;
        Schedule(0.0, [ad] {
            if (!ad->destroyed) ad->OnAdFullScreenContentClosed.Raise();
        });
    } else if (BannerRecord* banner = FindBanner(closing.BannerId)) {
        std::shared_ptr<BannerEvents> events = banner->Events;
        const uint64_t id = banner->Id;
        Schedule(0.0, [this, id, events] {
            if (FindBanner(id)) events->FullScreenContentClosed.Raise();
        });
    }
    return true;
}

bool Network::Click() {
    if (form) return false;
    if (showing) {
        if (showing->Ad) {
            std::shared_ptr<FullScreenAd> ad = showing->Ad;
            Schedule(0.0, [ad] {
                if (!ad->destroyed) ad->OnAdClicked.Raise();
            });
        }
        return true;  // on the advertiser's page a click changes nothing
    }
    const BannerRecord* banner = CurrentBanner();
    // A banner that is not drawn cannot be clicked; false tells the caller that the click hit
    // nothing.
    if (!banner || !banner->Loaded || banner->Hidden) return false;
    Showing page;
    // The page has no Ad, only the banner's id, by which Close finds whom to tell and RemoveBanner
    // finds the page to drop. While it is up, Show and the consent forms are refused.
    page.BannerId = banner->Id;
    page.Format = AdFormat::Banner;
    page.Unit = banner->Unit;
    page.Start = Now();
    showing = std::move(page);
    const uint64_t id = banner->Id;
    std::shared_ptr<BannerEvents> events = banner->Events;
    Redraw();
    Schedule(0.0, [this, id, events] {
        if (!FindBanner(id)) return;
        events->Clicked.Raise();
        // The Clicked handler may have destroyed the view, so the record is looked up again before
        // the second event.
        if (FindBanner(id)) events->FullScreenContentOpened.Raise();
    });
    return true;
}

bool Network::AnswerForm(FormAnswer answer) {
    if (!form) return false;
    // The form leaves the screen before its callback is scheduled, so the callback can open
    // another form or show an ad.
    FormOnScreen answered = std::move(*form);
    form.reset();
    std::optional<FormError> error;
    switch (answer) {
        case FormAnswer::Accept:
            StoreAnswer(AcceptedAnswer);
            status = ConsentStatus::Obtained;
            break;
        case FormAnswer::Decline:
            // An answer all the same: the form does not come back, and the ads stay non-personalised.
            StoreAnswer(DeclinedAnswer);
            status = ConsentStatus::Obtained;
            break;
        case FormAnswer::Error:
            // Neither the status nor the store changes, so the user still counts as having
            // answered whatever was stored before.
            error = FormError(5, "The consent form failed to complete");
            break;
    }
    Redraw();
    Schedule(0.0, [done = std::move(answered.Done), error] {
        if (done) done(error);
    });
    return true;
}

// ---- read-out ------------------------------------------------------------------------------

SandboxState Network::State() {
    SandboxState s;
    s.Initialized = initialized;
    s.EventsOnMainThread = eventsOnMainThread;
    if (showing) {
        ShowingAd ad;
        ad.Format = showing->Format;
        ad.Unit = showing->Unit;
        // Not capped, so it runs past WatchDuration while the ad stays open.
        ad.Watched = Now() - showing->Start;
        ad.WatchDuration = showing->WatchDuration;
        ad.RewardGranted = showing->RewardGranted;
        s.Showing = ad;
    }
    if (const BannerRecord* banner = CurrentBanner()) {
        s.BannerUnit = banner->Unit;
        s.BannerLoaded = banner->Loaded;
        s.BannerVisible = banner->Loaded && !banner->Hidden;
    }
    s.Consent = Status();
    s.PersonalisedAds = ConsentAllowsPersonalised();
    s.FormShowing = form.has_value();
    // Counts only work waiting out a delay. With a latency of 0, loads go straight to the world's
    // queue and do not appear here.
    s.PendingLoads = static_cast<int>(pending.size());
    s.ServedCount = servedCount;
    s.Served.assign(served.begin(), served.end());
    return s;
}

// Besides the settings, nextId is kept, so an id held over from the last launch can never match a
// new banner.
void Network::Relaunch() {
    initialized = false;
    eventsOnMainThread = false;
    pending.clear();
    banners.clear();
    showing.reset();
    form.reset();
    // Emptied, not set to Unknown, so the next Status() reads the store again and an answer given
    // in an earlier launch still counts.
    status.reset();
    formAvailable = false;
    underAge = false;
    served.clear();
    servedCount = 0;
    // Nothing is left to draw: an overlay of this world is cleared, none is made.
    if (SandboxOverlay* o = overlay.Get()) o->Refresh();
}

}  // namespace Sdk::MobileAds::Detail
