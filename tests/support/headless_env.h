// headless_env.h - runs the platform layer inside a test process on the
// headless backend, from a script, in a fresh temporary folder.
//
// Use (one per test; every ctest test runs in a process of its own):
//
//   testsupport::HeadlessEnv env("100 key a\n200 snapshot one\n", MyResources,
//                                {{"PLAT_TIMEOUT_MS", "5000"}});
//   ... register a class, create a window, pump messages, call the package ...
//   EXPECT_EQ(env.Events().front(), "start headless display=1920x1080");
//   auto shot = env.ReadSnapshot("one");        // after the event ran
//   EXPECT_EQ(shot.At(0, 0), 0xFFFFFFu);        // 0x00RRGGBB
//
// The constructor writes the script to DIR/script.txt, sets PLAT_BACKEND
// (headless), PLAT_SCRIPT, PLAT_LOG (DIR/events.log) and PLAT_SNAPSHOTS (DIR)
// after clearing every other PLAT_ setting, then applies the extra settings,
// makes the headless backend and installs it with the resource table (which
// becomes MainInstance()'s). The layer is reset first, so several envs in one
// process (a test binary run by hand) do not see each other. A script or
// setting error fails the test; Error() holds the message.
//
// Ends of the process: plat::Exit, the quit in a package loop, `timeout`
// (status 124) happen inside death tests, which fork at the EXPECT_EXIT:
//   EXPECT_EXIT(RunTheLoop(), ::testing::ExitedWithCode(0), "");
//   EXPECT_EQ(env.Events().back(), "exit 0");   // the child's log, read back
//
// The folder is removed by the destructor unless the test failed (then its
// path is printed).
#pragma once

#include <gtest/gtest.h>

#include "backend.h"
#include "registry/backends.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// A 24-bit BMP snapshot read back: pixels 0x00RRGGBB, top row first.
struct Snapshot {
    int width = 0, height = 0;
    std::vector<std::uint32_t> px;
    bool ok = false;
    std::uint32_t At(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return 0xFFFFFFFFu;
        return px[std::size_t(y) * std::size_t(width) + std::size_t(x)];
    }
};

class HeadlessEnv {
public:
    using Setting = std::pair<std::string, std::string>;

    explicit HeadlessEnv(const std::string& script = "",
                         const plat::ResourceTable& resources = plat::ResourceTable{nullptr, 0},
                         std::initializer_list<Setting> extra = {}) {
        std::string tmpl = (std::filesystem::temp_directory_path() / "plat-test-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) ADD_FAILURE() << "cannot make a temporary folder";
        dir_ = tmpl;
        {
            std::ofstream out(ScriptPath(), std::ios::binary | std::ios::trunc);
            out << script;
        }
        for (const char* name : {"PLAT_BACKEND", "PLAT_SCRIPT", "PLAT_LOG", "PLAT_SNAPSHOTS", "PLAT_TIME",
                                 "PLAT_TICK0", "PLAT_DISPLAY", "PLAT_TIMEOUT_MS", "PLAT_SCALE"})
            unsetenv(name);
        setenv("PLAT_BACKEND", "headless", 1);
        setenv("PLAT_SCRIPT", ScriptPath().c_str(), 1);
        setenv("PLAT_LOG", LogPath().c_str(), 1);
        setenv("PLAT_SNAPSHOTS", dir_.c_str(), 1);
        for (const auto& [k, v] : extra) setenv(k.c_str(), v.c_str(), 1);
        plat::Settings s;
        if (!plat::ReadSettings(s, &error_)) {
            ADD_FAILURE() << error_;
            return;
        }
        auto backend = plat::MakeHeadlessBackend(s, &error_);
        if (!backend) {
            ADD_FAILURE() << error_;
            return;
        }
        plat::InstallBackendForTests(std::move(backend), resources, s);
        ok_ = true;
    }
    ~HeadlessEnv() {
        std::error_code ec;
        if (::testing::Test::HasFailure()) std::fprintf(stderr, "kept the test's folder: %s\n", dir_.c_str());
        else std::filesystem::remove_all(dir_, ec);
    }
    HeadlessEnv(const HeadlessEnv&) = delete;
    HeadlessEnv& operator=(const HeadlessEnv&) = delete;

    bool Ok() const { return ok_; }
    const std::string& Error() const { return error_; }
    const std::filesystem::path& Dir() const { return dir_; }
    std::string ScriptPath() const { return (dir_ / "script.txt").string(); }
    std::string LogPath() const { return (dir_ / "events.log").string(); }
    std::string SnapshotPath(const std::string& name) const { return (dir_ / (name + ".bmp")).string(); }

    // The log's lines as written: "T word details".
    std::vector<std::string> LogLines() const {
        std::vector<std::string> r;
        std::ifstream in(LogPath());
        for (std::string line; std::getline(in, line);) r.push_back(line);
        return r;
    }
    // The log's lines without their times: "word details".
    std::vector<std::string> Events() const {
        std::vector<std::string> r;
        for (const auto& l : LogLines()) {
            auto sp = l.find(' ');
            r.push_back(sp == std::string::npos ? l : l.substr(sp + 1));
        }
        return r;
    }
    // The time of the first line whose event starts with `text`, or -1.
    long TimeOf(const std::string& text) const {
        for (const auto& l : LogLines()) {
            auto sp = l.find(' ');
            if (sp != std::string::npos && l.compare(sp + 1, text.size(), text) == 0)
                return std::stol(l.substr(0, sp));
        }
        return -1;
    }

    Snapshot ReadSnapshot(const std::string& name) const {
        Snapshot s;
        std::ifstream in(SnapshotPath(name), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        std::string b = bytes.str();
        auto u32 = [&](std::size_t at) {
            return std::uint32_t(std::uint8_t(b[at])) | std::uint32_t(std::uint8_t(b[at + 1])) << 8 |
                   std::uint32_t(std::uint8_t(b[at + 2])) << 16 | std::uint32_t(std::uint8_t(b[at + 3])) << 24;
        };
        if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return s;
        s.width = int(u32(18));
        s.height = int(u32(22));
        std::size_t off = u32(10), stride = (std::size_t(s.width) * 3 + 3) & ~std::size_t(3);
        if (s.width < 0 || s.height < 0 || off + stride * std::size_t(s.height) > b.size()) return Snapshot{};
        s.px.resize(std::size_t(s.width) * std::size_t(s.height));
        for (int y = 0; y < s.height; ++y) {
            std::size_t row = off + stride * std::size_t(s.height - 1 - y);
            for (int x = 0; x < s.width; ++x) {
                std::size_t p = row + std::size_t(x) * 3;
                s.px[std::size_t(y) * std::size_t(s.width) + std::size_t(x)] =
                    std::uint32_t(std::uint8_t(b[p])) | std::uint32_t(std::uint8_t(b[p + 1])) << 8 |
                    std::uint32_t(std::uint8_t(b[p + 2])) << 16;
            }
        }
        s.ok = true;
        return s;
    }

private:
    std::filesystem::path dir_;
    std::string error_;
    bool ok_ = false;
};

}  // namespace testsupport
