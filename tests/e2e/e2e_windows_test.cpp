// What only the Windows build does, under Wine: the game started from a
// folder whose name is no ASCII, with its settings naming files that are
// none either (the names are UTF-16 to Windows), and the journal an update
// of the high-score table leaves when it is killed halfway, which the next
// copy finishes.
#include "e2e_game.h"

namespace {

const char* kAboutThenQuit = "6000 menu 40002\n7000 snapshot about\n7100 click 300 200\n8000 menu 40003\n";

// A copy of the Windows game (the executable and its fonts folder) in a
// folder named `name`, removed with the object.
class GameCopy {
public:
    explicit GameCopy(const std::string& name) {
        std::string tmpl = (std::filesystem::temp_directory_path() / "brixelfall-win-XXXXXX").string();
        root_ = mkdtemp(tmpl.data());
        const std::filesystem::path from = std::filesystem::path(BRIXELFALL_WINDOWS_GAME).parent_path();
        folder_ = root_ / name;
        std::filesystem::create_directories(folder_);
        std::filesystem::copy_file(from / "brixelfall.exe", folder_ / "brixelfall.exe");
        std::filesystem::copy(from / "fonts", folder_ / "fonts");
    }
    ~GameCopy() { std::filesystem::remove_all(root_); }
    std::string Exe() const { return (folder_ / "brixelfall.exe").string(); }

private:
    std::filesystem::path root_, folder_;
};

// The game in a folder named in German, Spanish and Japanese finds its fonts
// beside it, and reads its script and writes its log and snapshot by names
// of the same letters: every byte as the native game leaves it, the About
// box's text too.
TEST(E2eWindows, NamesThatAreNoAsciiWork) {
    GameCopy copy("Brixelfall Spiel \xC3\x84\xC3\x96\xC3\x9C \xC3\xB1 \xE6\x97\xA5\xE6\x9C\xAC");
    e2e::Game g;
    g.Env("BRIXELFALL_WINDOWS_GAME", copy.Exe());
    const std::string script = "Skript-\xC3\x9F.txt", log = "Protokoll-\xC3\xA4\xC3\xB6\xC3\xBC.log";
    e2e::WriteFile(g.Dir() / script, kAboutThenQuit);
    g.Env("PLAT_SCRIPT", script);
    g.Env("PLAT_LOG", log);
    auto r = g.Play("");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.Lines("exit"), std::vector<std::string>{"exit 0"});
    // The snapshot is there to compare (the twin's run drew the box's text
    // with the same faces: the fonts beside the copy were found).
    EXPECT_FALSE(e2e::Snap(r, "about").Empty());
}

// The files beside the table that an update leaves when it is killed, and
// what the next copy makes of them: a journal holds the whole new content
// (it is renamed to its name once written), so the table is that content
// and the journal goes; a scratch file (six letters after the table's name)
// was never finished and goes; anything else stays.
TEST(E2eWindows, TheNextCopyFinishesAKilledUpdate) {
    struct Case {
        const char* name;
        std::string table, journal;
        std::vector<std::string> leftovers, kept;
        std::string after;  // what the table starts with
    } cases[] = {
        {"a journal over a torn table", "?+Old+9", e2e::HighScoreFile({{"Journal", 5000}}), {}, {},
         "?+Journal+5000+"},
        {"a journal and no table", "", e2e::HighScoreFile({{"New", 300}, {"Top", 700}}), {}, {},
         "?+Top+700+?+New+300+"},
        {"scratch files only", e2e::HighScoreFile({{"Kept", 42}}), "", {".vorpel.dat.Ab3xY9", ".vorpel.dat.000000"},
         {".vorpel.dat.toolong7", ".vorpel.dat.abc", "vorpel.dat.Ab3xY9"}, "?+Kept+42+"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        e2e::Game g;
        if (!c.table.empty()) e2e::WriteFile(g.Dir() / "vorpel.dat", c.table);
        if (!c.journal.empty()) e2e::WriteFile(g.Dir() / ".vorpel.dat.journal", c.journal);
        for (const auto& name : c.leftovers) e2e::WriteFile(g.Dir() / name, "unfinished");
        for (const auto& name : c.kept) e2e::WriteFile(g.Dir() / name, "another's");
        auto r = g.PlayAlone("6000 menu 40003\n");
        EXPECT_EQ(r.status, 0) << r.err;
        const std::string table = e2e::ReadFile(r.File("vorpel.dat"));
        EXPECT_EQ(table.substr(0, c.after.size()), c.after) << table;
        EXPECT_FALSE(std::filesystem::exists(r.File(".vorpel.dat.journal")));
        for (const auto& name : c.leftovers) EXPECT_FALSE(std::filesystem::exists(r.File(name))) << name;
        for (const auto& name : c.kept) EXPECT_EQ(e2e::ReadFile(r.File(name)), "another's") << name;
    }
}

}  // namespace
