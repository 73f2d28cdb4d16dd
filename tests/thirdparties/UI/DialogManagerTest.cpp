/*
 * Follows a dialog from DialogManager through the native dialog layer and back to its callback. A
 * Show call hands out an id, the native side or a box on a fake desktop answers for that id, and
 * the answer returns to the manager as a message that runs the matching callback. The tests hold
 * the manager to one call per callback, whatever the order, repetition or form of the answers, and
 * cover a full screen and a destroyed manager. The native layer is static, so the fixture resets
 * it around each test.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/Core/GameObject.h"
#include "engine/Core/Log.h"
#include "engine/Core/Messages.h"
#include "engine/Platform/MessageBoxPresenter.h"
#include "sdk/NativeDialog/NativeDialog.h"
#include "tests/support/WorldFixture.h"
#include "thirdparties/UI/DialogManager.h"

namespace {

using Ostrel::ThirdParties::UI::DialogManager;
using Sdk::NativeDialog::DialogKind;
using Sdk::NativeDialog::NativeDialog;

// Stands in for the desktop: keeps what it was asked to show and answers when the test says.
class FakeDesktop : public Engine::MessageBoxPresenter {
public:
    uint64_t Show(const Engine::MessageBoxRequest& request, Answer answer) override {
        shown.push_back(request);
        // The counter is raised before use, so boxes are numbered from 1 and the request of box n
        // is shown[n - 1].
        answers[++last] = std::move(answer);
        return last;
    }
    void Close(uint64_t box) override {
        closed.push_back(box);
        // A closed box cannot be answered any more: at() in Choose would throw for it.
        answers.erase(box);
    }
    // The user picks a button of box (1, 2, ...); -1 closes it without a choice.
    void Choose(uint64_t box, int button) {
        // The answer is moved out and its entry erased before the call, so it stays alive and the
        // map consistent even if answering leads back into Show or Close.
        Answer answer = std::move(answers.at(box));
        answers.erase(box);
        answer(button);
    }

    std::vector<Engine::MessageBoxRequest> shown;
    std::map<uint64_t, Answer> answers;
    std::vector<uint64_t> closed;
    uint64_t last = 0;
};

class DialogManagerTest : public TestSupport::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        NativeDialog::ResetForTests();
    }
    void TearDown() override {
        // The presenter is a local of the test body and has ended by now, so the pointer to it is
        // dropped before the resets run.
        Engine::MessageBoxPresenter::SetCurrent(nullptr);
        NativeDialog::ResetForTests();
        WorldTest::TearDown();
    }
    // A callback that notes every call.
    DialogManager::Delegate Note(const std::string& name) {
        // The name is copied but the fixture is captured by pointer, so a callback may run only
        // while the fixture exists.
        return [this, name](bool result) { calls.push_back(name + (result ? ":true" : ":false")); };
    }
    std::vector<std::string> calls;
};

TEST_F(DialogManagerTest, TheManagerLivesOnItsNamedObjectAcrossScenesAndSetsTheCaptions) {
    DialogManager* manager = DialogManager::Instance();
    EXPECT_EQ(DialogManager::Instance(), manager);
    EXPECT_EQ(manager->GetGameObject()->Name(), "DialogManager");
    EXPECT_EQ(Engine::GameObject::Find("DialogManager"), manager->GetGameObject());
    // No test code has set these captions; they are in place once the manager exists. The order is
    // yes, no, close.
    EXPECT_EQ(NativeDialog::Labels(), (std::vector<std::string>{"YES", "NO", "CLOSE"}));
    // The scene builds nothing, so a manager found after the load can only be one that was kept or
    // newly made. The pointer comparison below tells these two apart.
    Engine::SceneManager::RegisterScene("Other", [] {});
    Engine::SceneManager::LoadScene("Other");
    Step();
    EXPECT_EQ(DialogManager::Instance(), manager) << "it survives scene loads";
}

TEST_F(DialogManagerTest, EachCallbackRunsOnceWithTheAnswerWhateverComesAfter) {
    DialogManager* manager = DialogManager::Instance();
    // How each dialog is answered first, then what arrives after it; the callback sees only the first.
    const struct {
        const char* name;
        bool select;
        // A plain function pointer, so the lambdas below cannot capture and get the manager and id
        // as arguments.
        void (*first)(DialogManager*, int32_t);
        const char* expected;
    } cases[] = {
        {"submitted", false, [](DialogManager*, int32_t id) { NativeDialog::Submit(id); }, "submitted:true"},
        {"chosen", true, [](DialogManager*, int32_t id) { NativeDialog::Submit(id); }, "chosen:true"},
        {"declined", true, [](DialogManager*, int32_t id) { NativeDialog::Cancel(id); }, "declined:false"},
        {"dismissed", false, [](DialogManager* m, int32_t id) { m->DissmissDialog(id); }, "dismissed:false"},
        {"dismissedSelect", true, [](DialogManager* m, int32_t id) { m->DissmissDialog(id); }, "dismissedSelect:false"},
    };
    for (const auto& c : cases) {
        calls.clear();
        const int32_t id = c.select ? manager->ShowSelectDialog("Sure?", Note(c.name))
                                    : manager->ShowSubmitDialog("Title", "Done.", Note(c.name));
        // An ASSERT, because the next line reads element 0.
        ASSERT_EQ(NativeDialog::OpenDialogs().size(), 1u);
        EXPECT_EQ(NativeDialog::OpenDialogs()[0].Kind, c.select ? DialogKind::Select : DialogKind::Submit);
        EXPECT_TRUE(calls.empty()) << "nothing before an answer";
        c.first(manager, id);
        EXPECT_EQ(calls, std::vector<std::string>{c.expected}) << c.name;
        EXPECT_TRUE(NativeDialog::OpenDialogs().empty());

        // Late and repeated answers of every kind, as a native side might send them.
        manager->OnSubmit(std::to_string(id));
        // The callback was used up by the first answer, so a cancel after a submit must not turn
        // up as a second, contradictory result.
        manager->OnCancel(std::to_string(id));
        manager->DissmissDialog(id);
        Engine::LogCapture log;
        EXPECT_FALSE(NativeDialog::Submit(id)) << "no longer open";
        // Takes the route of a real native answer: object name, method name and the id as text.
        Engine::Messages::Send("DialogManager", "OnCancel", std::to_string(id));
        EXPECT_EQ(calls.size(), 1u) << c.name << ": called at most once";
    }
}

TEST_F(DialogManagerTest, DialogsAreNumberedAfreshAndAnswersFindTheirOwnDialog) {
    DialogManager* manager = DialogManager::Instance();
    const int32_t a = manager->ShowSubmitDialog("one", Note("a"));
    const int32_t b = manager->ShowSelectDialog("Pick", "two", Note("b"));
    const int32_t c = manager->ShowSelectDialog("three", Note("c"));
    // Ids start at 1 and rise by one, with submit and select dialogs sharing the sequence.
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(c, 3);
    ASSERT_EQ(NativeDialog::OpenDialogs().size(), 3u);
    EXPECT_EQ(NativeDialog::OpenDialogs()[1].Title, "Pick");
    EXPECT_EQ(NativeDialog::OpenDialogs()[1].Message, "two");
    // Answered in the order 2, 3, 1, so callbacks matched by position instead of by id would give
    // a different list.
    NativeDialog::Cancel(b);
    NativeDialog::Submit(c);
    NativeDialog::Submit(a);
    EXPECT_EQ(calls, (std::vector<std::string>{"b:false", "c:true", "a:true"}));
    // All three dialogs are closed by now, and still the next id is 4 and not a freed 1.
    EXPECT_EQ(manager->ShowSubmitDialog("four", Note("d")), 4) << "an id is never handed out twice";
}

TEST_F(DialogManagerTest, MalformedIdsAndUnknownDialogsAreIgnored) {
    DialogManager* manager = DialogManager::Instance();
    manager->ShowSubmitDialog("one", Note("a"));
    // Dialog 1 is open, so a lenient parser would hit it: "1x" and " 1" both read as 1 when stray
    // characters are skipped, and 4294967297 is 2^32 + 1, which becomes 1 when cut to 32 bits. 99
    // and -1 are proper numbers without a dialog.
    for (const char* text : {"", "x", "1x", " 1", "99", "-1", "4294967297"}) {
        manager->OnSubmit(text);
        manager->OnCancel(text);
    }
    EXPECT_TRUE(calls.empty());
    // Shows that dialog 1 was still waiting, so the silence above did not come from a lost
    // callback.
    manager->OnSubmit("1");
    EXPECT_EQ(calls, std::vector<std::string>{"a:true"});
}

TEST_F(DialogManagerTest, TheDesktopShowsEachDialogAndItsAnswerComesBackAsAMessage) {
    FakeDesktop desktop;
    Engine::MessageBoxPresenter::SetCurrent(&desktop);
    DialogManager* manager = DialogManager::Instance();
    manager->SetLabel("Sure", "Nope", "Fine");
    const int32_t select = manager->ShowSelectDialog("Question", "Go on?", Note("select"));
    const int32_t submit = manager->ShowSubmitDialog("Noted.", Note("submit"));
    const int32_t closed = manager->ShowSelectDialog("Closed?", Note("closed"));
    const int32_t dismissed = manager->ShowSubmitDialog("Going away", Note("dismissed"));
    ASSERT_EQ(desktop.shown.size(), 4u);
    EXPECT_EQ(desktop.shown[0].Title, "Question");
    // The declining button comes first: index 0 is "Nope", index 1 is "Sure".
    EXPECT_EQ(desktop.shown[0].Buttons, (std::vector<std::string>{"Nope", "Sure"}));
    EXPECT_EQ(desktop.shown[1].Buttons, std::vector<std::string>{"Fine"});
    // The overload without a title leaves it empty.
    EXPECT_EQ(desktop.shown[1].Title, "");

    // Boxes carry the numbers in which they were shown, so 2 is the submit dialog. Index 0
    // confirms here, while on a select dialog it would decline.
    desktop.Choose(2, 0);   // the one button of the submit dialog
    desktop.Choose(1, 1);   // "Sure"
    desktop.Choose(3, -1);  // the box's window closed
    manager->DissmissDialog(dismissed);
    // Box 4 alone: boxes the user has answered are not closed a second time.
    EXPECT_EQ(desktop.closed, std::vector<uint64_t>{4}) << "the game's dismiss takes the box away";
    EXPECT_EQ(calls, (std::vector<std::string>{"submit:true", "select:true", "closed:false", "dismissed:false"}));
    EXPECT_TRUE(NativeDialog::OpenDialogs().empty());
    (void)select;
    (void)submit;
    (void)closed;

    // Answered from the game's side (the console) while the desktop still shows it: the box goes too.
    const int32_t late = manager->ShowSubmitDialog("Late", Note("late"));
    NativeDialog::Submit(late);
    // This was the fifth Show, hence box 5.
    EXPECT_EQ(desktop.closed.back(), 5u);
    EXPECT_EQ(calls.back(), "late:true");
}

// Beyond the limit a new dialog is neither opened nor shown; its callback hears "declined" in the next frame, once,
// and the dialogs on the screen stay. An answer makes room again.
TEST_F(DialogManagerTest, OneDialogBeyondTheLimitIsRefusedAndAnsweredAsDeclined) {
    FakeDesktop desktop;
    Engine::MessageBoxPresenter::SetCurrent(&desktop);
    DialogManager* manager = DialogManager::Instance();
    std::vector<int32_t> open;
    for (size_t i = 0; i < NativeDialog::MaxOpen; ++i) open.push_back(manager->ShowSubmitDialog("open", Note("open")));
    // Has to exist before the refused call, whose warning it is to catch.
    Engine::LogCapture log;
    // Even a refused dialog gets an id of its own, which the warning names.
    const int32_t refused = manager->ShowSelectDialog("Question", "One too many?", Note("refused"));
    EXPECT_EQ(NativeDialog::OpenDialogs().size(), NativeDialog::MaxOpen);
    EXPECT_EQ(desktop.shown.size(), NativeDialog::MaxOpen);
    EXPECT_TRUE(desktop.closed.empty()) << "the dialogs on the screen stay";
    EXPECT_TRUE(log.Contains(Engine::LogType::Warning, "dialog " + std::to_string(refused) + " refused"));
    EXPECT_TRUE(calls.empty()) << "not within the call that showed it";
    // The first frame brings the refusal, the second would reveal a repeated one.
    Step();
    Step();
    EXPECT_EQ(calls, std::vector<std::string>{"refused:false"});
    EXPECT_FALSE(NativeDialog::Submit(refused));

    // Leaves MaxOpen - 1 dialogs open, so exactly one more fits.
    EXPECT_TRUE(NativeDialog::Submit(open.front()));
    const int32_t next = manager->ShowSubmitDialog("Room again", Note("next"));
    EXPECT_EQ(NativeDialog::OpenDialogs().back().Id, next);
    // The first MaxOpen dialogs plus this one; the refused dialog never reached the desktop.
    EXPECT_EQ(desktop.shown.size(), NativeDialog::MaxOpen + 1);
}

TEST_F(DialogManagerTest, AfterTheManagerIsGoneAnswersReachNobody) {
    DialogManager* manager = DialogManager::Instance();
    const int32_t id = manager->ShowSubmitDialog("one", Note("a"));
    Engine::GameObject::Destroy(manager->GetGameObject());
    // Lets the destruction take effect before the answer is sent.
    Step();
    Engine::LogCapture log;
    // The native layer keeps its own list of open dialogs, so it accepts the answer although the
    // receiver is gone.
    EXPECT_TRUE(NativeDialog::Submit(id)) << "the native side still had it open";
    EXPECT_TRUE(calls.empty());
    // The message finds no object of that name, which is logged as an error and not passed over.
    EXPECT_TRUE(log.Contains(Engine::LogType::Error, "DialogManager"));
    EXPECT_NE(DialogManager::Instance(), nullptr) << "a new manager is made on the next use";
}

}  // namespace
