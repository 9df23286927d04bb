// The one way in of the screen backends' events: the window actions queued
// as the user's, in order with the input, and the wait for the menu's
// tracking after a frame queued the menu-bar message.
#include "core_recorder.h"
#include "event.h"
#include "headless_env.h"
#include "ui_screen.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace plat;
using coretest::Drain;
using coretest::MakeWindow;
using coretest::MessageNumbers;
using testsupport::HeadlessEnv;
using testsupport::ScreenBackend;

namespace {

ui::Event Of(ui::Event::Kind kind, Window* w) {
    ui::Event e;
    e.kind = kind;
    e.window = w;
    return e;
}

bool Received(std::uint32_t message) {
    std::vector<std::uint32_t> seen = MessageNumbers();
    return std::find(seen.begin(), seen.end(), message) != seen.end();
}

TEST(CoreDeliver, WindowActionsAreCarriedOutWhenTheProgramLooksAtItsQueue) {
    HeadlessEnv env;
    ScreenBackend::Install(1);
    Window* w = MakeWindow();
    ShowWindow(w, ShowNormal);
    Drain();

    core::Deliver(Of(ui::Event::Minimized, w));
    EXPECT_FALSE(IsMinimized(w));  // not before the program looks
    Drain();
    EXPECT_TRUE(IsMinimized(w));
    // A minimised window is not minimised again, nor a shown one restored.
    core::Deliver(Of(ui::Event::Minimized, w));
    EXPECT_FALSE(InputWaiting());
    core::Deliver(Of(ui::Event::Restored, w));
    Drain();
    EXPECT_FALSE(IsMinimized(w));
    core::Deliver(Of(ui::Event::Restored, w));
    EXPECT_FALSE(InputWaiting());

    // An exposed window is the backend's to present again: nothing is queued.
    core::Deliver(Of(ui::Event::Expose, w));
    EXPECT_FALSE(InputWaiting());

    coretest::Messages().clear();
    core::Deliver(Of(ui::Event::Close, w));
    Drain();
    EXPECT_TRUE(Received(MsgClose));
}

TEST(CoreDeliver, EventsAfterTheMenuBarMessageWaitForTheMenuOrHalfASecond) {
    HeadlessEnv env;
    ScreenBackend* screen = ScreenBackend::Install(1);
    Window* w = MakeWindow();
    ShowWindow(w, ShowNormal);
    Drain();
    ASSERT_NE(screen->Frame(w), nullptr);

    ui::Event f10 = Of(ui::Event::KeyDown, w);
    f10.vk = vk::F1 + 9;
    // Without a menu F10 is a key of the program's.
    core::Deliver(f10);
    EXPECT_TRUE(core::MayTakeEvents());
    Drain();

    const char menu[] = "POPUP \"&Game\"\n MENUITEM \"&Quit\" 40003\nEND\n";
    const ResourceEntry entries[] = {
        {ResourceType::Menu, 9, reinterpret_cast<const unsigned char*>(menu), sizeof menu - 1}};
    screen = ScreenBackend::Install(1, ResourceTable{entries, 1});
    w = MakeWindow(640, 500, "Menu", 9);
    ShowWindow(w, ShowNormal);
    Drain();
    f10.window = w;
    core::Deliver(f10);
    EXPECT_FALSE(core::MayTakeEvents());
    core::MenuTaken();
    EXPECT_TRUE(core::MayTakeEvents());

    core::Deliver(f10);
    EXPECT_FALSE(core::MayTakeEvents());
    screen->Sleep(500);
    EXPECT_FALSE(core::MayTakeEvents());
    screen->Sleep(1);
    EXPECT_TRUE(core::MayTakeEvents());
}

}  // namespace
