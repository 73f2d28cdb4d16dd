/*
 * Draws the sandbox network's state and feeds touches back to it. Create builds the banner, the
 * full-screen ad and the consent form once; after that Refresh only fills in texts and switches
 * the three parts on or off. The network owns the state: buttons call into it and change no widget
 * themselves, and the overlay reads the result back. Update ticks the network each frame, then
 * adjusts the banner's place and the reward countdown if those parts are active.
 */
#include "sdk/MobileAds/SandboxOverlay.h"

#include <cmath>
#include <functional>

#include "engine/Audio/AudioSource.h"
#include "engine/Core/Application.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/World.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/Image.h"
#include "engine/UI/PointerEvents.h"
#include "engine/UI/Text.h"
#include "sdk/MobileAds/Network.h"

namespace Sdk::MobileAds::Detail {

namespace {

using Engine::Color;
using Engine::GameObject;
using Engine::Vector2;

constexpr Color BannerColour = Color::FromRGBA32(250, 250, 246);
constexpr Color BannerEdge = Color::FromRGBA32(66, 133, 90);
constexpr Color Ink = Color::FromRGBA32(40, 40, 48);
constexpr Color Dim = Color::FromRGBA32(90, 90, 100);
// An alpha of 235 out of 255 is about 92% opaque, so the game still shows faintly through.
constexpr Color Cover = Color::FromRGBA32(14, 16, 24, 235);
constexpr Color Panel = Color::FromRGBA32(246, 246, 240);
constexpr Color Accent = Color::FromRGBA32(52, 120, 210);
constexpr Color Quiet = Color::FromRGBA32(150, 150, 160);
constexpr Color Badge = Color::FromRGBA32(240, 190, 40);

// What a touch on a sandbox widget does.
class SandboxButton : public Engine::Component, public Engine::IPointerClickHandler {
public:
    explicit SandboxButton(std::function<void()> action) : action(std::move(action)) {}
    void OnPointerClick(const Engine::PointerEventData&) override {
        // Calling an empty std::function would throw, hence the test.
        if (action) action();
    }

private:
    std::function<void()> action;
};

// A box of fixed size hung on one point of its parent. With anchor {0.5, 1.0} and position {0,
// -170} it sits 170 units below the middle of the parent's top edge.
GameObject* Element(const char* name, Engine::Transform* parent, Vector2 anchor, Vector2 position, Vector2 size) {
    GameObject* go = GameObject::CreateUI(name, parent);
    go->GetRectTransform()->Place(anchor, size, position);
    return go;
}

// Fills the parent less the insets, and so follows the parent's size.
GameObject* Stretched(const char* name, Engine::Transform* parent, Vector2 insetMin = {}, Vector2 insetMax = {}) {
    GameObject* go = GameObject::CreateUI(name, parent);
    go->GetRectTransform()->Stretch(insetMin, insetMax);
    return go;
}

// The raycast flag decides whether the image takes touches. Decorations pass false so that a touch
// reaches the button or cover behind them.
Engine::Image* Fill(GameObject* go, Color colour, bool raycast) {
    auto* image = go->AddComponent<Engine::Image>();
    image->SetColor(colour);
    image->SetRaycastTarget(raycast);
    return image;
}

Engine::Text* Label(GameObject* go, const std::string& text, float size, Color colour) {
    auto* label = go->AddComponent<Engine::Text>();
    label->SetText(text);
    label->SetFontSize(size);
    label->SetColor(colour);
    return label;
}

// The background must be a raycast target, or SandboxButton would get no clicks. Returns the
// caption, so that a caller can change its text later.
Engine::Text* Button(const char* name, Engine::Transform* parent, Vector2 anchor, Vector2 position, Vector2 size,
                     Color colour, const std::string& caption, std::function<void()> action) {
    GameObject* go = Element(name, parent, anchor, position, size);
    Fill(go, colour, true);
    go->AddComponent<SandboxButton>(std::move(action));
    return Label(Stretched("label", go->GetTransform()), caption, 56.0f, Color::White());
}

}  // namespace

SandboxOverlay* SandboxOverlay::Create() {
    if (!Engine::World::Current()) return nullptr;
    GameObject* root = GameObject::CreateUI("[OstrelSandboxAds]");
    GameObject::DontDestroyOnLoad(root);
    root->AddComponent<Engine::Canvas>()->SetSortingOrder(Sandbox::SortingOrder);
    auto* overlay = root->AddComponent<SandboxOverlay>();
    overlay->Build();
    // Build leaves all three parts switched on; this hides those the network's state doesn't call
    // for before the overlay is returned.
    overlay->Refresh();
    return overlay;
}

// Must run once, before the first Refresh: it sets the widget pointers the other methods use.
// Texts that depend on the state start empty and are filled by Refresh.
void SandboxOverlay::Build() {
    Engine::Transform* root = GetTransform();

    // The banner: a strip across the screen with the "Test Ad" badge, the network and the unit.
    banner = GameObject::CreateUI("OstrelSandboxBanner", root);
    Fill(banner, BannerEdge, true);
    banner->AddComponent<SandboxButton>([] { Network::Get().Click(); });
    // The insets of 6 units above and below let the edge colour show as a line along both sides of
    // the strip.
    GameObject* face = Stretched("face", banner->GetTransform(), {0.0f, 6.0f}, {0.0f, 6.0f});
    Fill(face, BannerColour, false);
    GameObject* badge = GameObject::CreateUI("badge", face->GetTransform());
    // Anchored to the left edge over the face's full height, so the size delta means 230 units
    // wide and 24 less than the face high, 12 free above and below. From x = 16 the badge ends at
    // 246, which leaves 14 units before the caption's inset of 260.
    badge->GetRectTransform()->SetAnchors({0.0f, 0.0f}, {0.0f, 1.0f});
    badge->GetRectTransform()->SetPivot({0.0f, 0.5f});
    badge->GetRectTransform()->SetSizeDelta({230.0f, -24.0f});
    badge->GetRectTransform()->SetAnchoredPosition({16.0f, 0.0f});
    Fill(badge, Badge, false);
    Label(Stretched("label", badge->GetTransform()), "Test Ad", 46.0f, Ink);
    GameObject* caption = Stretched("caption", face->GetTransform(), {260.0f, 0.0f}, {16.0f, 0.0f});
    bannerUnit = Label(caption, "", 36.0f, Dim);

    // The full-screen ad: a cover that takes every touch (a touch on it is a click on the ad), a panel, a close button.
    fullScreen = Stretched("OstrelSandboxFullScreenAd", root);
    Fill(fullScreen, Cover, true);
    fullScreen->AddComponent<SandboxButton>([] { Network::Get().Click(); });
    GameObject* panel = Element("panel", fullScreen->GetTransform(), {0.5f, 0.5f}, {0.0f, 0.0f}, {900.0f, 1300.0f});
    // Not a raycast target: a touch on the panel goes to the cover and counts as a click on the
    // ad.
    Fill(panel, Panel, false);
    GameObject* tag = Element("badge", panel->GetTransform(), {0.5f, 1.0f}, {0.0f, -170.0f}, {520.0f, 170.0f});
    Fill(tag, Badge, false);
    Label(Stretched("label", tag->GetTransform()), "Test Ad", 110.0f, Ink);
    adKind =
        Label(Element("kind", panel->GetTransform(), {0.5f, 1.0f}, {0.0f, -360.0f}, {820.0f, 90.0f}), "", 60.0f, Ink);
    Label(Element("network", panel->GetTransform(), {0.5f, 1.0f}, {0.0f, -450.0f}, {820.0f, 70.0f}),
          std::string(NetworkName), 44.0f, Dim);
    adUnit =
        Label(Element("unit", panel->GetTransform(), {0.5f, 0.5f}, {0.0f, 40.0f}, {820.0f, 80.0f}), "", 50.0f, Accent);
    countdown = Label(Element("countdown", panel->GetTransform(), {0.5f, 0.0f}, {0.0f, 330.0f}, {820.0f, 200.0f}), "",
                      60.0f, Ink);
    closeCaption = Button("closeButton", panel->GetTransform(), {0.5f, 0.0f}, {0.0f, 130.0f}, {600.0f, 150.0f}, Accent,
                          "Close", [] { Network::Get().Close(); });

    // The consent form: the same cover (touches on it do nothing), a question and two answers.
    form = Stretched("OstrelSandboxConsentForm", root);
    // This cover has no SandboxButton. It takes the touches to keep them from the game, and the
    // two buttons below give the answer.
    Fill(form, Cover, true);
    GameObject* sheet = Element("panel", form->GetTransform(), {0.5f, 0.5f}, {0.0f, 0.0f}, {940.0f, 1000.0f});
    Fill(sheet, Panel, false);
    Label(Element("title", sheet->GetTransform(), {0.5f, 1.0f}, {0.0f, -120.0f}, {860.0f, 120.0f}), "Your privacy",
          80.0f, Ink);
    Label(Element("text", sheet->GetTransform(), {0.5f, 0.5f}, {0.0f, 110.0f}, {840.0f, 420.0f}),
          "This game and " + std::string(NetworkName) +
              " would like to show you ads chosen for you. Without your consent you get ads that are not personalised."
              " The sandbox collects nothing.",
          46.0f, Dim);
    Button("acceptButton", sheet->GetTransform(), {0.5f, 0.0f}, {0.0f, 330.0f}, {700.0f, 150.0f}, Accent, "Accept",
           [] { Network::Get().AnswerForm(FormAnswer::Accept); });
    Button("declineButton", sheet->GetTransform(), {0.5f, 0.0f}, {0.0f, 140.0f}, {700.0f, 150.0f}, Quiet, "Decline",
           [] { Network::Get().AnswerForm(FormAnswer::Decline); });
}

// Works in canvas units, so pixel values are divided by the canvas scale: 100 pixels at scale 2
// become 50 units. Update repeats this every frame while the strip is active, which lets it follow
// changes of screen size, safe area or scale.
void SandboxOverlay::PlaceBanner() {
    const Network::BannerRecord* record = Network::Get().CurrentBanner();
    if (!record) return;
    auto* canvas = GetComponent<Engine::Canvas>();
    const float scale = canvas ? canvas->ScaleFactor() : 1.0f;
    const float height = record->Size.HeightInPixels() / scale;
    // Anchored at the edge of the safe area, as a phone's banner keeps clear of the notch and the home bar.
    const Engine::Rect safe = Engine::Application::SafeArea();
    // The safe area is measured from the bottom of the screen. On a screen 2400 pixels high with
    // safe.y = 60 and safe.height = 2240, 100 pixels are left above it; at scale 2 that makes top
    // 50 and bottom 30.
    const float top = (static_cast<float>(Engine::Application::ScreenHeight()) - (safe.y + safe.height)) / scale;
    const float bottom = safe.y / scale;
    Engine::RectTransform* rect = banner->GetRectTransform();
    const bool atTop = record->Position == AdPosition::Top;
    // Anchors from x = 0 to 1 with a width delta of 0 span the whole screen. Anchor and pivot
    // share the same edge, so the strip grows inwards from it, and the top offset is negative to
    // move it down.
    rect->SetAnchors({0.0f, atTop ? 1.0f : 0.0f}, {1.0f, atTop ? 1.0f : 0.0f});
    rect->SetPivot({0.5f, atTop ? 1.0f : 0.0f});
    rect->SetSizeDelta({0.0f, height});
    rect->SetAnchoredPosition({0.0f, atTop ? -top : bottom});
}

void SandboxOverlay::Update() {
    // Ticked first, so that the checks below see whatever this frame's tick changed.
    Network::Get().Tick();
    if (banner->ActiveSelf()) PlaceBanner();
    if (fullScreen->ActiveSelf()) RefreshCountdown();
}

void SandboxOverlay::RefreshCountdown() {
    const auto& showing = Network::Get().CurrentShowing();
    // Other formats keep the text that Refresh gave them.
    if (!showing || showing->Format != AdFormat::Rewarded) return;
    // Rounded up, so a started second counts in full: 4.2 s left shows as 5.
    const int left = showing->RewardGranted ? 0 : static_cast<int>(std::ceil(Network::Get().WatchRemaining()));
    // Text only when the second changes: no new string every frame.
    if (left == shownSecondsLeft) return;
    shownSecondsLeft = left;
    if (showing->RewardGranted) {
        countdown->SetText("Reward granted");
        closeCaption->SetText("Close");
    } else {
        countdown->SetText("Reward in " + std::to_string(left) + " s\n<size=40>Closing now gives no reward</size>");
        closeCaption->SetText("Close");
    }
}

void SandboxOverlay::Refresh() {
    // The pointer is null until Build has run; there is nothing to update before that.
    if (!banner) return;
    Network& network = Network::Get();
    const Network::BannerRecord* record = network.CurrentBanner();
    const bool bannerUp = record && record->Loaded && !record->Hidden;
    if (bannerUp) {
        bannerUnit->SetText(std::string(NetworkName) + "\n" + record->Unit);
        // Placed before it is switched on, so the strip doesn't appear at an old position first.
        PlaceBanner();
    }
    banner->SetActive(bannerUp);

    const auto& showing = network.CurrentShowing();
    if (showing) {
        switch (showing->Format) {
            case AdFormat::Banner:
                adKind->SetText("Advertiser page");
                break;
            case AdFormat::Interstitial:
                adKind->SetText("Interstitial");
                break;
            case AdFormat::Rewarded:
                adKind->SetText("Rewarded video");
                break;
        }
        adUnit->SetText(showing->Unit);
        countdown->SetText(showing->Format == AdFormat::Banner ? "Close to go back to the game"
                                                               : "You may close this ad now");
        // No countdown value is -1, so RefreshCountdown is sure to write its text. For a rewarded
        // ad that replaces the "You may close" line set just above, even if the last ad stopped at
        // the same second.
        shownSecondsLeft = -1;
        RefreshCountdown();
    }
    fullScreen->SetActive(showing.has_value());
    form->SetActive(network.FormShowing());
    HoldSound(showing.has_value());
}

void SandboxOverlay::OnDestroy() {
    // The hold lies on the audio output, not on this object, so without this the game would stay
    // silent after the overlay is destroyed mid-ad.
    HoldSound(false);
}

void SandboxOverlay::HoldSound(bool hold) {
    // Refresh calls this on every change of state; only a real switch reaches the audio output.
    if (hold == holdingSound) return;
    holdingSound = hold;
    if (Engine::AudioOutput* output = Engine::AudioOutput::Current()) output->SetHeld(hold);
}

}  // namespace Sdk::MobileAds::Detail
