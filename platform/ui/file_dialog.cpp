// file_dialog.cpp - the open and save dialogs: a folder list, a file-name
// field and the filter, adding the default extension when none is typed and
// asking before overwriting (save) or creating (open) a file.
//
// Depends on the dialog, its controls and the message box (widgets.h) and
// std::filesystem. Does not log or keep any choice between uses.
#include "widgets.h"

#include <fnmatch.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace plat::ui {
namespace {

namespace fs = std::filesystem;

bool Matches(const char* patterns, const std::string& name) {
    std::string all = patterns && *patterns ? patterns : "*";
    std::size_t start = 0;
    for (;;) {
        std::size_t semi = all.find(';', start);
        std::string p = all.substr(start, semi == std::string::npos ? std::string::npos : semi - start);
        while (!p.empty() && p.front() == ' ') p.erase(0, 1);
        if (!p.empty() && fnmatch(p.c_str(), name.c_str(), FNM_CASEFOLD) == 0) return true;
        if (semi == std::string::npos) return false;
        start = semi + 1;
    }
}

class FilePicker : public Dialog {
public:
    FilePicker(ScreenDesktop& desktop, bool save, plat::FileDialog& d) : Dialog(desktop), save_(save), d_(d) {}

    Answer Ask(Window* owner) {
        std::error_code ec;
        start_ = fs::current_path(ec);
        dir_ = start_;
        std::string name;
        if (d_.file && *d_.file) {
            fs::path p(d_.file);
            if (p.has_parent_path() && fs::is_directory(p.parent_path(), ec)) {
                dir_ = fs::absolute(p.parent_path(), ec);
                name = p.filename().string();
            } else {
                name = d_.file;
            }
        }
        list_ = Add<ListBox>(Rect{10, 28, 430, 220});
        Add<Label>(Rect{10, 228, 96, 249}, "File &name:");
        name_ = Add<TextField>(Rect{100, 228, 335, 249}, name);
        Add<Button>(Rect{345, 227, 430, 250}, save_ ? "&Save" : "&Open", IdOk, true);
        Add<Button>(Rect{345, 256, 430, 279}, "Cancel", IdCancel);
        Fill();
        SetFocus(*name_);
        Show(owner, Caption(), 440, 290);
        return answer_;
    }

private:
    void Fill() {
        std::vector<std::string> dirs, files;
        std::error_code ec;
        for (fs::directory_iterator it(dir_, fs::directory_options::skip_permission_denied, ec), end;
             !ec && it != end; it.increment(ec)) {
            std::string n = it->path().filename().string();
            if (n.empty() || n[0] == '.') continue;
            std::error_code e2;
            if (it->is_directory(e2)) dirs.push_back("[" + n + "]");
            else if (Matches(d_.filterPattern, n)) files.push_back(n);
        }
        std::sort(dirs.begin(), dirs.end());
        std::sort(files.begin(), files.end());
        std::vector<std::string> items;
        if (dir_.has_relative_path()) items.push_back("[..]");
        items.insert(items.end(), dirs.begin(), dirs.end());
        items.insert(items.end(), files.begin(), files.end());
        list_->SetItems(std::move(items));
    }
    static bool IsDirEntry(const std::string& item) {
        return item.size() >= 2 && item.front() == '[' && item.back() == ']';
    }
    void Enter(const std::string& item) {
        std::string n = item.substr(1, item.size() - 2);
        dir_ = n == ".." ? dir_.parent_path() : dir_ / n;
        Fill();
    }
    void OnChange(Control& c) override {
        if (&c != list_) return;
        if (list_->Selection() >= 0 && !IsDirEntry(list_->SelectedItem()))
            name_->SetText(list_->SelectedItem());
    }
    void OnActivate(Control&) override {
        if (list_->Selection() < 0) return;
        if (IsDirEntry(list_->SelectedItem())) Enter(list_->SelectedItem());
        else Accept();
    }
    void DrawExtra() override {
        std::string where = "Look in:  " + dir_.string();
        while (painter.TextWidth(where) > 420 && where.size() > 12) where.erase(10, 1);
        painter.Text(10, 8, where, colour::Text);
        painter.Text(10, 262, "Files of type:", colour::Text);
        painter.Text(100, 262, d_.filterDescription ? d_.filterDescription : "All Files", colour::Text);
    }
    const char* Caption() const { return save_ ? "Save As" : "Open"; }
    // The name typed: a folder is entered, a file asked about and given.
    void Accept() {
        std::string name = name_->Text();
        while (!name.empty() && name.back() == ' ') name.pop_back();
        while (!name.empty() && name.front() == ' ') name.erase(0, 1);
        if (name.empty()) return;
        std::error_code ec;
        fs::path typed(name);
        fs::path full = typed.is_absolute() ? typed : dir_ / typed;
        if (fs::is_directory(full, ec)) {
            dir_ = fs::absolute(full, ec).lexically_normal();
            name_->SetText("");
            Fill();
            return;
        }
        full = WithDefaultExtension(full.string(), d_.defaultExtension);
        if (Confirmed(full)) Give(full);
    }
    // Asks before replacing a file (save) or creating one (open), and says
    // when a file to open is not there; false: the dialog stays.
    bool Confirmed(const fs::path& full) {
        std::error_code ec;
        std::string shown = full.filename().string();
        bool exists = fs::exists(full, ec);
        if (save_ && exists && (d_.flags & FileOverwritePrompt))
            return AskBox(desktop, nullptr, shown + " already exists.\nDo you want to replace it?", Caption(),
                          BoxIcon::Warning, {"&Yes", "&No"}) == 0;
        if (save_ || exists) return true;
        if (d_.flags & FileCreatePrompt)
            return AskBox(desktop, nullptr, shown + "\nThis file does not exist.\nDo you want to create it?",
                          Caption(), BoxIcon::Warning, {"&Yes", "&No"}) == 0;
        AskBox(desktop, nullptr, shown + "\nFile not found.\nCheck the file name and try again.", Caption(),
               BoxIcon::Warning, {"OK"});
        return false;
    }
    // The chosen file's name into the caller's buffer, and the dialog ends.
    void Give(const fs::path& full) {
        // Names in the folder the program works in stay relative.
        std::string result = full.parent_path() == start_ ? full.filename().string() : full.string();
        if (!d_.file || d_.fileCapacity == 0) {  // nowhere to put a name
            Finish();
            return;
        }
        if (result.size() + 1 > d_.fileCapacity) {
            AskBox(desktop, nullptr, "The file name is too long.", Caption(), BoxIcon::Warning, {"OK"});
            return;
        }
        std::memcpy(d_.file, result.c_str(), result.size() + 1);
        answer_ = Answer::Ok;
        Finish();
    }
    void OnCommand(int id) override {
        if (id == IdOk) {
            if (Focused() == list_ && list_->Selection() >= 0 && IsDirEntry(list_->SelectedItem()))
                Enter(list_->SelectedItem());
            else Accept();
            return;
        }
        Finish();
    }

    bool save_;
    plat::FileDialog& d_;
    fs::path start_, dir_;
    ListBox* list_ = nullptr;
    TextField* name_ = nullptr;
    Answer answer_ = Answer::Cancel;
};

}  // namespace

Answer ScreenDesktop::FileDialog(Window* owner, bool save, plat::FileDialog& d) {
    Answer a;
    if (screen_.SystemFileDialog(owner, save, d, &a)) return a;
    FilePicker p(*this, save, d);
    return p.Ask(owner);
}

}  // namespace plat::ui
