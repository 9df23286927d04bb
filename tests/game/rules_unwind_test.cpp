// Tests of a new game started from inside each of the message pumps it can
// come from: the gravity wait, the pause's key wait, the high-score table's
// click wait, the name entry, an open message box and a menu being tracked.
// The new game unwinds through whatever ran below it; afterwards the layer
// must be as it was before: no modal box, dialog or menu tracking left
// running, no box or dialog panel open, the caret as it was, no mouse held
// by a press. The desktop's widgets are ui/'s, on a screen in memory, with
// the headless clock and script.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brixelfall_resources.h"
#include "game_session.h"
#include "headless_env.h"
#include "highscores.h"
#include "scratch_dir.h"
#include "ui_screen.h"

namespace {

constexpr int RecordCommand = 40100;   // the layer's state, noted
constexpr int GameOverCommand = 40101;  // the well filled: the game ends
constexpr int ScoreCommand = 40102;     // a score that enters the table
constexpr int BoxCommand = 40103;       // an error box
constexpr int MenuCommand = 40104;      // the menu bar, from the keyboard
constexpr int RestartCommand = 40004;

struct LayerState {
    int modalDepth = 0;
    bool panelOpen = false;
    bool caretExists = false;
    int caretShown = 0;
    bool captured = false;
    bool operator==(const LayerState&) const = default;
};
std::ostream& operator<<(std::ostream& o, const LayerState& s) {
    return o << "{modal " << s.modalDepth << ", panel " << s.panelOpen << ", caret " << s.caretExists << "/"
             << s.caretShown << ", captured " << s.captured << "}";
}

struct Note {
    int command;
    LayerState layer;
    int score;
    std::uint32_t time;
    bool paused;
};
std::vector<Note> Notes;
testsupport::ScreenBackend* Screen = nullptr;

LayerState Now() {
    LayerState s;
    s.modalDepth = plat::ModalDepth();
    s.panelOpen = Screen && Screen->Desktop().PanelOpen();
    s.caretExists = plat::Caret().exists;
    s.caretShown = plat::Caret().shown;
    if (plat::ui::Frame* f = Screen ? Screen->Frame(plat::MainWindowOf()) : nullptr) s.captured = f->Captured();
    return s;
}

void Commands(int command) {
    Notes.push_back({command, Now(), Score, QrvTickCount(), Paused});
    switch (command) {
    case RecordCommand: return;
    case GameOverCommand: {
        const int free = PieceColumn <= 5 ? 10 : 1;
        for (int c = 1; c <= 10; ++c)
            if (c != free)
                for (int r = 1; r <= 20; ++r) SetCell(c, r);
        return;
    }
    case ScoreCommand: Score = 5000; return;
    case BoxCommand: ShowErrorBox("An error box the new game unwinds through."); return;
    case MenuCommand: {
        // As Alt+G does: Game open, its first item lit; then R chooses
        // Restart Game.
        plat::ui::Event r;
        r.kind = plat::ui::Event::KeyDown;
        r.window = plat::MainWindowOf();
        r.vk = 'R';
        Screen->menuEvents = {r};
        plat::PostMessage(plat::MainWindowOf(), plat::MsgMenuBar, 1, 0);
        return;
    }
    default: HandleMenuCommand(command);
    }
}

struct Case {
    const char* name;
    const char* script;
};

// Each script notes the layer in the first game, starts a new game from
// inside the pump, notes the layer in the new game and quits.
const Case kCases[] = {
    {"gravity_wait", "50 menu 40100\n100 menu 40004\n300 menu 40100\n400 key q\n"},
    {"pause_key_wait", "50 menu 40100\n100 key p\n300 menu 40004\n500 menu 40100\n600 key q\n"},
    {"table_click_wait", "50 menu 40100\n100 menu 40101\n6000 menu 40004\n6200 menu 40100\n6300 key q\n"},
    {"name_entry", "50 menu 40100\n100 menu 40102\n110 menu 40101\n5000 menu 40004\n5200 menu 40100\n5300 key q\n"},
    {"message_box", "50 menu 40100\n100 menu 40103\n300 menu 40004\n500 menu 40100\n600 key q\n"},
    {"open_menu", "50 menu 40100\n100 menu 40104\n500 menu 40100\n600 key q\n"},
};

class RulesUnwind : public ::testing::TestWithParam<Case> {};

TEST_P(RulesUnwind, LeavesTheLayerAsBeforeTheNewGame) {
    testsupport::ScratchDir dir;
    testsupport::HeadlessEnv env(GetParam().script, BrixelfallResources, {{"PLAT_TIMEOUT_MS", "600000"}});
    testsupport::ResetRules();
    Notes.clear();
    testsupport::ScreenBackend* screen = testsupport::ScreenBackend::Install(1, BrixelfallResources);
    Screen = screen;

    testsupport::OpenGameWindow(Commands);
    CountHighScores();
    ReadHighScores();
    SortHighScores();
    WriteHighScores();
    PlayGames(false, false);
    CloseGraphics();

    std::vector<Note> records, restarts;
    for (const Note& n : Notes) {
        if (n.command == RecordCommand) records.push_back(n);
        if (n.command == RestartCommand) restarts.push_back(n);
    }
    ASSERT_EQ(restarts.size(), 1u) << "one new game";
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].layer, records[0].layer);
    EXPECT_EQ(records[1].layer, LayerState{});
    EXPECT_EQ(records[1].score, 0) << "the new game runs";
    // The new game came from inside the pump meant.
    const std::string name = GetParam().name;
    const Note& restart = restarts[0];
    EXPECT_EQ(restart.layer.modalDepth, name == "message_box" ? 1 : 0);
    EXPECT_EQ(restart.paused, name == "pause_key_wait");
    if (name == "message_box") {
        ASSERT_EQ(screen->panels.size(), 1u);
        EXPECT_TRUE(restart.layer.panelOpen);
        EXPECT_FALSE(screen->panels[0].open);
    }
    if (name == "open_menu") {
        EXPECT_EQ(screen->framesRestored, 1) << "the menu was tracked and left";
        EXPECT_TRUE(screen->menuEvents.empty());
    }
    if (name == "table_click_wait" || name == "name_entry") {
        // Past the game over and the second and a half the window stands still.
        const long over = env.TimeOf("sound 102");
        ASSERT_GE(over, 0);
        EXPECT_GT(long(restart.time), over + 1800);
    }
    if (name == "name_entry") {
        for (const HighScoreEntry& e : HighScoreTable) EXPECT_NE(e.score, 5000u) << "the entry was left unfinished";
    }
}

INSTANTIATE_TEST_SUITE_P(Pumps, RulesUnwind, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
