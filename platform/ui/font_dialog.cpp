// font_dialog.cpp - the font dialog: a face, a size in points, bold and
// italic, with a sample drawn in the font chosen.
//
// Depends on the dialog and its controls (widgets.h) and the layer's fonts.
// Does not log or keep any choice between uses.
#include "widgets.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

namespace plat::ui {
namespace {

// Faces offered; the text layer maps each through fontconfig.
const char* const Faces[] = {"Arial", "Courier New", "DejaVu Sans", "DejaVu Sans Mono", "DejaVu Serif",
                             "Liberation Mono", "Liberation Sans", "Liberation Serif", "Times New Roman"};
const int Sizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

class FontPicker : public Dialog {
public:
    FontPicker(ScreenDesktop& desktop, const LogFont& start) : Dialog(desktop), lf_(start) {}
    ~FontPicker() override {
        if (sample_) DeleteFont(sample_);
    }

    Answer Ask(Window* owner) {
        int points = lf_.height == 0 ? 12 : MulDiv(lf_.height < 0 ? -lf_.height : lf_.height, 72, 96);
        Add<Label>(Rect{10, 6, 190, 22}, "&Font:");
        face_ = Add<TextField>(Rect{10, 24, 190, 45}, lf_.faceName[0] ? lf_.faceName : "Arial", false, 31);
        faces_ = Add<ListBox>(Rect{10, 48, 190, 184},
                              std::vector<std::string>(std::begin(Faces), std::end(Faces)));
        Add<Label>(Rect{200, 6, 260, 22}, "&Size:");
        size_ = Add<TextField>(Rect{200, 24, 260, 45}, std::to_string(points), true, 3);
        std::vector<std::string> sizes;
        for (int s : Sizes) sizes.push_back(std::to_string(s));
        sizes_ = Add<ListBox>(Rect{200, 48, 260, 184}, std::move(sizes));
        bold_ = Add<CheckBox>(Rect{275, 24, 400, 45}, "&Bold", lf_.weight >= 600);
        italic_ = Add<CheckBox>(Rect{275, 48, 400, 69}, "&Italic", lf_.italic != 0);
        Add<Label>(Rect{10, 192, 100, 208}, "Sample");
        Add<Button>(Rect{320, 212, 405, 235}, "OK", IdOk, true);
        Add<Button>(Rect{320, 243, 405, 266}, "Cancel", IdCancel);
        Match(*face_);
        Match(*size_);
        SetFocus(*face_);
        Show(owner, "Font", 415, 278);
        return answer_;
    }

    LogFont Result() const {
        LogFont f = lf_;
        const std::string& face = face_->Text();
        std::memset(f.faceName, 0, sizeof f.faceName);
        std::strncpy(f.faceName, face.c_str(), sizeof f.faceName - 1);
        f.height = -MulDiv(Points(), 96, 72);
        f.width = 0;
        f.weight = bold_->Checked() ? 700 : 400;
        f.italic = italic_->Checked() ? 1 : 0;
        return f;
    }

private:
    int Points() const {
        const std::string& t = size_->Text();
        int p = t.empty() ? 0 : std::stoi(t);
        return std::clamp(p, 1, 999);
    }
    // Selects the list row that matches what the field holds.
    void Match(const TextField& field) {
        ListBox& list = &field == face_ ? *faces_ : *sizes_;
        const std::string& t = field.Text();
        int row = -1;
        if (!t.empty())
            for (std::size_t i = 0; i < list.Items().size() && row < 0; ++i)
                if (strncasecmp(list.Items()[i].c_str(), t.c_str(), t.size()) == 0) row = int(i);
        list.SetSelection(row);
    }
    void OnChange(Control& c) override {
        if (&c == face_ || &c == size_) Match(static_cast<TextField&>(c));
        if (&c == faces_ && faces_->Selection() >= 0) face_->SetText(faces_->SelectedItem());
        if (&c == sizes_ && sizes_->Selection() >= 0) size_->SetText(sizes_->SelectedItem());
        sampleKey_.clear();
    }
    void OnActivate(Control&) override { OnCommand(IdOk); }
    void DrawExtra() override {
        Rect box{10, 210, 305, 266};
        LogFont f = Result();
        std::string key = std::string(f.faceName) + "/" + std::to_string(f.height) + "/" +
                          std::to_string(f.weight) + "/" + std::to_string(f.italic);
        if (key != sampleKey_) {
            if (sample_) DeleteFont(sample_);
            f.height *= painter.Scale();
            sample_ = CreateFont(f);
            sampleKey_ = key;
        }
        Painter& s = samplePainter_;
        s.Resize(box.right - box.left - 4, box.bottom - box.top - 4, painter.Scale());
        s.Fill({0, 0, s.Width(), s.Height()}, colour::Face);
        int th = s.TextHeight(sample_);
        int tw = s.TextWidth("AaBbYyZz", sample_);
        s.Text((s.Width() - tw) / 2, (s.Height() - th) / 2, "AaBbYyZz", colour::Text, sample_);
        painter.Sunken(box);
        painter.Put(s, box.left + 2, box.top + 2);
    }
    void OnCommand(int id) override {
        if (id == IdOk) {
            if (face_->Text().empty() || size_->Text().empty()) return;
            answer_ = Answer::Ok;
        }
        Finish();
    }

    LogFont lf_;
    TextField *face_ = nullptr, *size_ = nullptr;
    ListBox *faces_ = nullptr, *sizes_ = nullptr;
    CheckBox *bold_ = nullptr, *italic_ = nullptr;
    Font* sample_ = nullptr;
    std::string sampleKey_;
    Painter samplePainter_;
    Answer answer_ = Answer::Cancel;
};

}  // namespace

Answer ScreenDesktop::FontDialog(Window* owner, LogFont& font) {
    FontPicker p(*this, font);
    Answer a = p.Ask(owner);
    if (a == Answer::Ok) font = p.Result();
    return a;
}

}  // namespace plat::ui
