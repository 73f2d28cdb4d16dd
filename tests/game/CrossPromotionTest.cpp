/*
 * Follows a promotion record from a remote JSON value to the widget that shows it. The
 * configuration document is fetched first, its crossPromo value changes the controller's record in
 * place, and a second transfer then brings the picture that the record names. The widget copies
 * the record when it is enabled, so later changes need another enable. Controller, configuration
 * and preferences are reached through static calls and outlive a test case, which is why the
 * fixture and the loops reset them before fetching.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/ContentAssets.h"
#include "content/Screens/CrossPromotionWidget.h"
#include "engine/Backends/Sdl/OffscreenRenderer.h"
#include "engine/Backends/Sdl/SdlImageDecoder.h"
#include "engine/Core/Application.h"
#include "engine/Core/GameObject.h"
#include "engine/Platform/PlayerPrefs.h"
#include "engine/Platform/WebRequest.h"
#include "engine/UI/Canvas.h"
#include "game/ThirdParties/CrossPromotionController.h"
#include "game/ThirdParties/CrossPromotionInfo.h"
#include "game/UI/CrossPromotionWidget.h"
#include "sdk/RemoteConfig/ConfigManager.h"
#include "tests/support/Downloads.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/WorldFixture.h"

namespace {

namespace Merge = Ostrel::Games::Merge;
using Merge::CrossPromotionController;
using Merge::CrossPromotionInfo;
using Sdk::RemoteConfig::ConfigManager;

// A value is applied whole or not at all: a good gameName beside a numeric gameID changes neither.
// Members that are absent keep their old value, and unknown ones such as x are ignored.
TEST(CrossPromotionInfoTest, ARemoteValueChangesOnlyFittingMembersAndOnlyWhole) {
    const CrossPromotionInfo before{"Sky Garden", "https://a.example/p.png", "com.ostrel.skygarden"};
    const struct {
        const char* json;
        bool taken;
        const char* name;
        const char* image;
        const char* id;
    } cases[] = {
        {R"({"gameID":"com.ostrel.other"})", true, "Sky Garden", "https://a.example/p.png", "com.ostrel.other"},
        {R"({})", true, "Sky Garden", "https://a.example/p.png", "com.ostrel.skygarden"},
        {R"({"gameName":"Star Bakery","imageURL":"http://b.example/q.jpg","gameID":"com.ostrel.bakery","x":1})", true,
         "Star Bakery", "http://b.example/q.jpg", "com.ostrel.bakery"},
        {R"({"gameName":"Star Bakery","gameID":7})", false, "", "", ""},
        {R"({"gameName":null})", false, "", "", ""},
        {R"({"imageURL":["x"]})", false, "", "", ""},
        {R"(["gameName"])", false, "", "", ""},
        {R"("text")", false, "", "", ""},
        {"not json", false, "", "", ""},
        {R"({"gameID":"com.ostrel.x&referrer=evil"})", false, "", "", ""},
        {R"({"gameID":"com ostrel"})", false, "", "", ""},
        {R"({"gameID":""})", false, "", "", ""},
        {R"({"gameName":"<size=900>HUGE"})", false, "", "", ""},
        {R"({"gameName":"line\nbreak"})", false, "", "", ""},
        {R"({"gameName":"next\u0085line"})", false, "", "", ""},
        {R"({"gameName":"\u009B31mRed"})", false, "", "", ""},
        // Formatting characters could make the name show other than it reads: they go.
        {R"({"gameName":"Star\u202Egnp.exe"})", true, "Stargnp.exe", "https://a.example/p.png", "com.ostrel.skygarden"},
        {R"({"gameName":"\u2067Star\u2069 Bak\u200Bery\uFEFF"})", true, "Star Bakery", "https://a.example/p.png",
         "com.ostrel.skygarden"},
        {R"({"gameName":"Star \ud83c\udf70 Bakery"})", true, "Star \xF0\x9F\x8D\xB0 Bakery", "https://a.example/p.png",
         "com.ostrel.skygarden"},
        {R"({"gameName":""})", false, "", "", ""},
        {R"({"gameName":"\u200B\u200D\u2060"})", false, "", "", ""},
        {R"({"imageURL":""})", false, "", "", ""},
        {R"({"imageURL":"file:///etc/hostname"})", false, "", "", ""},
        {R"({"imageURL":"content:promo_skygarden"})", false, "", "", ""},
        {R"({"imageURL":"ftp://b.example/q.png"})", false, "", "", ""},
        {R"({"imageURL":"https://"})", false, "", "", ""},
        {R"({"imageURL":"HTTPS://b.example/q.png"})", true, "Sky Garden", "HTTPS://b.example/q.png",
         "com.ostrel.skygarden"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        // Each case starts from its own copy, so an accepted value cannot colour the next case.
        CrossPromotionInfo info = before;
        std::string error;
        EXPECT_EQ(info.Overwrite(c.json, error), c.taken) << error;
        // The error text must be filled exactly when the value is refused.
        EXPECT_EQ(error.empty(), c.taken);
        // The conditional yields a temporary in both branches, and binding it to a const reference
        // keeps it alive to the end of the loop body.
        const CrossPromotionInfo& expected = c.taken ? CrossPromotionInfo{c.name, c.image, c.id} : before;
        EXPECT_EQ(info.gameName, expected.gameName);
        EXPECT_EQ(info.imageURL, expected.imageURL);
        EXPECT_EQ(info.gameID, expected.gameID);
        // The store link is derived from gameID, so it has to follow an accepted change and stay
        // put after a refusal.
        EXPECT_EQ(info.URL(), "market://details?id=" + expected.gameID);
    }
}

// Gives each test a data directory of its own, freshly reset controller and configuration, short
// timeouts and a local server that offers one good picture.
class CrossPromotionTest : public TestSupport::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // The directory carries the test's name and is emptied first, so neither another test nor
        // an earlier run can supply a stored document.
        dataDir = std::filesystem::path(::testing::TempDir()) /
                  ("ostrel-crosspromo-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dataDir);
        Engine::Application::SetDataDirectory(dataDir.string());
        // Must come after SetDataDirectory, so that the preferences are read from the new
        // directory and not kept from the previous one.
        Engine::PlayerPrefs::Reload();
        Engine::SdlImageDecoder::Install();
        ConfigManager::ResetForTests();
        // Two seconds here and for the picture below let the cases whose server gives no answer
        // end quickly.
        ConfigManager::SetTimeoutSeconds(2);
        CrossPromotionController::ResetForTests();
        CrossPromotionController::PictureDownloadLimits().TimeoutSeconds = 2;
        // A single colour fills the 60 by 36 picture, so later checks can recognise it by its
        // width, by one byte or by one drawn pixel.
        server.Serve("/promo.png", TestSupport::EncodePng(60, 36, 0x20C080FFu), "image/png");
    }
    void TearDown() override {
        // Transfers are cancelled first, so none can finish into state that is being reset. The
        // directory goes last, after the preferences have been reloaded.
        Engine::WebRequest::CancelAll();
        CrossPromotionController::ResetForTests();
        ConfigManager::ResetForTests();
        WorldTest::TearDown();
        Engine::PlayerPrefs::Reload();
        std::filesystem::remove_all(dataDir);
    }
    // Serves the document (none: no address) and runs the game's fetch until the picture download is over too.
    void FetchWith(const std::string& document) {
        if (document.empty()) {
            FetchFrom("");
        } else {
            server.Serve("/config.json", document, "application/json");
            FetchFrom(server.URL("/config.json"));
        }
    }
    // Returns once three steps in a row have seen no request in flight, or when the 30-second
    // limit given to StepUntil is reached. One idle step is not enough, because the picture's
    // request can only start after the document has arrived.
    void FetchFrom(const std::string& address) {
        ConfigManager::SetAddress(address);
        CrossPromotionController::Instance()->FetchCrossPromoInfo();
        int idle = 0;
        TestSupport::StepUntil(
            [this, &idle] {
                Step();
                // A new request sets the count back: in-flight counts of 0, 0, 1, 0, 0, 0 give
                // idle values of 1, 2, 0, 1, 2, 3, and the wait ends there.
                idle = Engine::WebRequest::InFlight() == 0 ? idle + 1 : 0;
            },
            [&idle] { return idle >= 3; }, 30.0);
    }
    // The argument is inserted as raw JSON, so a plain string has to bring its own quotes.
    std::string Document(const std::string& crossPromo) { return "{\"crossPromo\":" + crossPromo + "}"; }

    std::filesystem::path dataDir;
    TestSupport::LocalHttpServer server;
};

TEST_F(CrossPromotionTest, TheRecordInForceStartsAsTheDefaultRecordItself) {
    // Kept as a reference, so that the address comparison after the fetch can show that the record
    // is still the same object.
    CrossPromotionInfo& record = CrossPromotionController::CrossPromo();
    EXPECT_EQ(record.gameID, "com.ostrel.skygarden");
    EXPECT_EQ(record.imageTexture, nullptr);
    CrossPromotionController* controller = CrossPromotionController::Instance();
    EXPECT_EQ(CrossPromotionController::Instance(), controller);
    EXPECT_EQ(controller->GetGameObject()->Name(), "CrossPromotionController");
    EXPECT_EQ(controller->GetGameObject()->GetScene(), world->PersistentScene());
    // An empty sprite is enough, as the test compares only the pointer.
    auto shipped = std::make_shared<Engine::Sprite>();
    CrossPromotionController::SetBuiltInPicture(shipped);
    // Taken just before the fetch; the same number afterwards proves that not a single request was
    // made.
    const uint64_t requested = Engine::WebRequest::Requested();
    FetchWith("");
    EXPECT_EQ(&CrossPromotionController::CrossPromo(), &record) << "changed in place, never replaced";
    EXPECT_EQ(CrossPromotionController::Origin(), "default");
    // The default record's picture ships with the game: it is taken, and nothing goes to the network.
    EXPECT_EQ(record.imageURL, CrossPromotionController::BuiltInPictureAddress());
    EXPECT_EQ(record.imageTexture, shipped);
    EXPECT_EQ(Engine::WebRequest::Requested(), requested);
}

TEST_F(CrossPromotionTest, ARemoteRecordAndItsPictureArriveOrLeaveTheRecordAsItWas) {
    // The eight signature bytes are right but the rest is filler, so a check of the signature
    // alone would accept it and only decoding fails.
    server.Serve("/garbage.png", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(300, 'x'), "image/png");
    // The header announces 400 million pixels, about 1.6 GB at four bytes each, while hardly any
    // data follows.
    server.Serve("/huge.png", TestSupport::PngHeaderOnly(20000, 20000), "image/png");
    server.Serve("/text.png", "<html>no</html>", "text/html");
    TestSupport::SilentServer silent;
    const std::string good = server.URL("/promo.png");
    auto promo = [](const std::string& image) {
        return R"({"gameName":"Star Bakery","imageURL":")" + image + R"(","gameID":"com.ostrel.starbakery"})";
    };
    // The two stages fail separately. If only the picture fails, the new name and the remote
    // origin stay and the texture is null; if the value itself is refused, the default name and
    // origin remain.
    const struct {
        std::string crossPromo;  // the remote value
        const char* name;        // the record afterwards
        bool picture;
        const char* origin;  // a refused value leaves the default record in force
    } cases[] = {
        {promo(good), "Star Bakery", true, "remote"},
        {R"({"gameID":"com.ostrel.onlyid"})", "Sky Garden Merge", false,
         "remote"},  // the default picture address stays
        {promo(server.URL("/big")), "Star Bakery", false, "remote"},
        {promo(server.URL("/big-chunked")), "Star Bakery", false, "remote"},
        {promo(server.URL("/to-file")), "Star Bakery", false, "remote"},
        {promo(server.URL("/garbage.png")), "Star Bakery", false, "remote"},
        {promo(server.URL("/huge.png")), "Star Bakery", false, "remote"},
        {promo(server.URL("/text.png")), "Star Bakery", false, "remote"},
        {promo(silent.URL("/promo.png")), "Star Bakery", false, "remote"},
        {promo("file:///etc/hostname"), "Sky Garden Merge", false, "default"},  // an address never downloaded
        {promo(""), "Sky Garden Merge", false, "default"},
        {R"({"gameName":42,"imageURL":")" + good + R"("})", "Sky Garden Merge", false, "default"},  // refused whole
        {R"("Star Bakery")", "Sky Garden Merge", false, "default"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.crossPromo);
        // Without this a record accepted in one case would still be in force when a later case
        // expects the default one.
        CrossPromotionController::ResetForTests();
        // Set again after the reset, as in SetUp, so that the short limit holds for this case's
        // download too.
        CrossPromotionController::PictureDownloadLimits().TimeoutSeconds = 2;
        const auto start = std::chrono::steady_clock::now();
        FetchWith(Document(c.crossPromo));
        // Stricter than the 30 seconds FetchFrom may wait, so a transfer that never ends fails the
        // case here.
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 20.0);
        const CrossPromotionInfo& record = CrossPromotionController::CrossPromo();
        EXPECT_EQ(record.gameName, c.name);
        EXPECT_EQ(record.imageTexture != nullptr, c.picture);
        EXPECT_EQ(CrossPromotionController::Origin(), c.origin);
        if (c.picture) {
            EXPECT_EQ(record.imageTexture->Size.x, 60.0f);
            // Stops the test before the next line reads through a null pointer.
            ASSERT_NE(record.imageTexture->Pixels, nullptr);
            // Byte 1 is the green of the first pixel: 0x20C080FF is stored as 20, C0, 80, FF.
            EXPECT_EQ(record.imageTexture->Pixels->Pixels[1], 0xC0);
        }
    }
}

// The local-address rule follows the document to the picture it names: a document from out there cannot aim the
// picture's download (a transfer of its own, whose first connection would count as the configured one) into this
// machine, fetched just now or kept from an earlier fetch; a developer's own document may.
TEST_F(CrossPromotionTest, APictureNamedFromOutThereNeverLeadsIntoThisMachine) {
    TestSupport::LocalHttpServer inside;  // this machine; `server` stands for out there
    inside.Serve("/promo.png", TestSupport::EncodePng(60, 36, 0x20C080FFu), "image/png");
    // Both servers really run on this machine, so the port is what tells the local one from the
    // other while this object lives.
    const TestSupport::LocalAddressStandIn thisMachine(inside.Port());
    // SetUp removed the directory, and an output file stream does not create missing directories.
    std::filesystem::create_directories(dataDir);
    const std::filesystem::path file = dataDir / "config.json";
    enum class From { Outside, Inside, File };
    // What decides is where the document came from, not only where the picture lies: an inside
    // picture is fetched for a document from inside or from a file, and refused for one from
    // outside. Caching must keep that origin.
    const struct {
        const char* name;
        From from;
        bool cached;  // the document comes from the store, after a failed fetch
        bool pictureInside;
        bool picture;
    } cases[] = {
        {"out there, picture inside", From::Outside, false, true, false},
        {"out there, picture out there", From::Outside, false, false, true},
        {"inside, picture inside", From::Inside, false, true, true},
        {"inside, picture out there", From::Inside, false, false, true},
        {"a file, picture inside", From::File, false, true, true},
        {"cached from out there, picture inside", From::Outside, true, true, false},
        {"cached from inside, picture inside", From::Inside, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The server's count runs on through all cases, so a refusal is judged against the value
        // at the start of its own case.
        const int hitsBefore = inside.Hits("/promo.png");
        CrossPromotionController::ResetForTests();
        CrossPromotionController::PictureDownloadLimits().TimeoutSeconds = 2;
        ConfigManager::Restart();
        // Clears the stored document of the previous case, which could otherwise answer in place
        // of this one.
        Engine::PlayerPrefs::DeleteAll();
        // Only imageURL is given, so the picture's address is the one thing that differs from the
        // default record.
        const std::string document =
            Document(R"({"imageURL":")" + (c.pictureInside ? inside : server).URL("/promo.png") + R"("})");
        std::string address;
        if (c.from == From::File) {
            // The temporary stream is closed at the end of this statement, so the file is complete
            // before the fetch reads it.
            std::ofstream(file) << document;
            address = "file://" + file.string();
        } else {
            TestSupport::LocalHttpServer& host = c.from == From::Inside ? inside : server;
            host.Serve("/config.json", document, "application/json");
            address = host.URL("/config.json");
        }
        FetchFrom(address);
        // The first fetch has put the document in the store. Controller and configuration then
        // start afresh, but the preferences are not deleted this time, and the failing address
        // forces the fall back to the stored copy.
        if (c.cached) {
            CrossPromotionController::ResetForTests();
            CrossPromotionController::PictureDownloadLimits().TimeoutSeconds = 2;
            ConfigManager::Restart();
            FetchFrom(server.URL("/missing"));
            EXPECT_EQ(CrossPromotionController::Origin(), "cached");
        }
        EXPECT_EQ(CrossPromotionController::CrossPromo().imageTexture != nullptr, c.picture);
        if (!c.picture) {
            // A missing texture alone could also mean a failed download; the unchanged count shows
            // that no request for the picture arrived.
            EXPECT_EQ(inside.Hits("/promo.png"), hitsBefore) << "the refused download never reached it";
        }
    }
}

TEST_F(CrossPromotionTest, AnOnlyIdChangeKeepsTheDefaultNameAndPictureAddressAndMovesTheStoreLink) {
    // Copied as a string, because the record is changed in place and a reference would show the
    // new value.
    const std::string defaultImage = CrossPromotionController::CrossPromo().imageURL;
    FetchWith(Document(R"({"gameID":"com.ostrel.newid"})"));
    const CrossPromotionInfo& record = CrossPromotionController::CrossPromo();
    EXPECT_EQ(record.gameName, "Sky Garden Merge");
    EXPECT_EQ(record.imageURL, defaultImage);
    EXPECT_EQ(record.URL(), "market://details?id=com.ostrel.newid");
}

TEST_F(CrossPromotionTest, ADocumentThatIsNotAnObjectLeavesTheDefaultRecord) {
    // These bodies go out without the Document wrapper: an array, a bare string that equals the
    // expected key, and text that does not parse.
    for (const char* body : {"[1,2]", "\"crossPromo\"", "{oops"}) {
        SCOPED_TRACE(body);
        CrossPromotionController::ResetForTests();
        FetchWith(body);
        EXPECT_EQ(CrossPromotionController::CrossPromo().gameName, "Sky Garden Merge");
        EXPECT_EQ(CrossPromotionController::Origin(), "default");
    }
}

// Adds a real widget on a canvas to the fetching fixture, so a test can change the record and look
// at what is shown.
class CrossPromotionWidgetTest : public CrossPromotionTest {
protected:
    Merge::CrossPromotionWidget* BuildWidget() {
        return Engine::Build([] {
            Engine::GameObject* root = Engine::GameObject::CreateUI("Canvas");
            root->AddComponent<Engine::Canvas>();
            return Content::BuildCrossPromotionWidget(root->GetTransform(), {0.5f, 0.5f}, {});
        });
    }
    // Switching off and on is what makes the widget read the record again; a fetch alone leaves
    // the old name and picture on show.
    static void Reenable(Merge::CrossPromotionWidget* widget) {
        widget->GetGameObject()->SetActive(false);
        widget->GetGameObject()->SetActive(true);
    }
};

TEST_F(CrossPromotionWidgetTest, ShowsTheNameInUpperCaseThePlaceholderUntilThePictureAndOpensTheStorePage) {
    Merge::CrossPromotionWidget* widget = BuildWidget();
    Step();
    EXPECT_EQ(widget->GetGameObject()->Name(), "CrossPromotionWidget");
    // Only the displayed text is in upper case; the record keeps the spelling it was given.
    EXPECT_EQ(widget->nameText->GetText(), "SKY GARDEN MERGE");
    EXPECT_EQ(widget->image->GetSprite(), widget->placeholderSprite);
    ASSERT_NE(widget->placeholderSprite, nullptr);

    FetchWith(Document(R"({"gameName":"Star bakery Deluxe","imageURL":")" + server.URL("/promo.png") +
                       R"(","gameID":"com.ostrel.starbakery"})"));
    // Read only on enable: the picture that came meanwhile waits.
    EXPECT_EQ(widget->image->GetSprite(), widget->placeholderSprite);
    Reenable(widget);
    EXPECT_EQ(widget->image->GetSprite(), CrossPromotionController::CrossPromo().imageTexture);
    EXPECT_EQ(widget->nameText->GetText(), "STAR BAKERY DELUXE");

    // The link comes from the fetched gameID, so the click must open the new game's page and not
    // the default one.
    widget->button->OnClick.Raise();
    EXPECT_EQ(Engine::Application::LastOpenedURL(), "market://details?id=com.ostrel.starbakery");
}

// The built-in record's picture ships with the game: a widget enabled before any configuration answered shows it.
TEST_F(CrossPromotionWidgetTest, TheBuiltInRecordsPictureShowsFromTheStart) {
    auto shipped = std::make_shared<Engine::Sprite>();
    // Has to come before BuildWidget, as the widget takes its picture when it is enabled.
    CrossPromotionController::SetBuiltInPicture(shipped);
    Merge::CrossPromotionWidget* widget = BuildWidget();
    Step();
    EXPECT_EQ(widget->image->GetSprite(), shipped);
    // A remote record with a picture of its own drops it (until that one has come, the placeholder shows).
    FetchWith(Document(R"({"imageURL":")" + server.URL("/promo.png") + R"("})"));
    Reenable(widget);
    // Accepts the downloaded picture as well as the placeholder; what counts is that the shipped
    // one is gone and the image is not left empty.
    EXPECT_NE(widget->image->GetSprite(), shipped);
    EXPECT_NE(widget->image->GetSprite(), nullptr);
}

TEST_F(CrossPromotionWidgetTest, TheDownloadedPictureIsDrawn) {
    // Set before the widget is built: 540 by 960 is half of 1080 by 1920, which gives the half
    // scale used for the coordinates below.
    Engine::Application::SetScreen(540, 960);
    Merge::CrossPromotionWidget* widget = BuildWidget();
    FetchWith(Document(R"({"imageURL":")" + server.URL("/promo.png") + R"("})"));
    // The widget was built before the picture arrived, so without this the placeholder would be
    // drawn.
    Reenable(widget);
    Step();
    Engine::OffscreenRenderer renderer(540, 960, App::ContentAssets());
    ASSERT_TRUE(renderer.Valid()) << renderer.Error();
    renderer.Render(*world);
    // The picture's rectangle: the card is centred (820 x 300 canvas units at half scale), the image 190 units
    // in from its left edge.
    const int x = static_cast<int>(270 + (-410 + 190) * 0.5f);
    // x is 270 - 220 * 0.5 = 160, and 480 is half the screen height, where the centred card has
    // its middle. The picture has one colour throughout, so the exact spot inside it does not
    // matter.
    const uint32_t pixel = renderer.Pixel(x, 480);
    EXPECT_EQ(pixel, 0x20C080FFu) << std::hex << pixel;
}

}  // namespace
