// font_dialog.cpp - the font dialog: a face, a size in points, bold and
// italic, with a sample drawn in the font chosen.
//
// Depends on the controls (widgets.h) and the layer's fonts. Does not log
// or keep any choice between uses.
#include "widgets.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <strings.h>

namespace plat::ui {
namespace {

// Faces offered; the text layer maps each through fontconfig.
const char* const Faces[] = {"Arial", "Courier New", "DejaVu Sans", "DejaVu Sans Mono", "DejaVu Serif",
                             "Liberation Mono", "Liberation Sans", "Liberation Serif", "Times New Roman"};
const int Sizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

class FontPicker : public Dialog {
public:
    explicit FontPicker(const LogFont& start) : lf_(start) {}
    ~FontPicker() override {
        if (sample_) DeleteFont(sample_);
    }

    Answer Ask(Window* owner) {
        int points = lf_.height == 0 ? 12 : MulDiv(lf_.height < 0 ? -lf_.height : lf_.height, 72, 96);
        Add(MakeLabel({10, 6, 190, 22}, "&Font:"));
        face_ = Add(MakeEdit({10, 24, 190, 45}, lf_.faceName[0] ? lf_.faceName : "Arial", false, 31));
        Control list;
        list.kind = Control::List;
        list.r = {10, 48, 190, 184};
        for (const char* f : Faces) list.items.push_back(f);
        faces_ = Add(list);
        Add(MakeLabel({200, 6, 260, 22}, "&Size:"));
        size_ = Add(MakeEdit({200, 24, 260, 45}, std::to_string(points), true, 3));
        Control sizes;
        sizes.kind = Control::List;
        sizes.r = {200, 48, 260, 184};
        for (int s : Sizes) sizes.items.push_back(std::to_string(s));
        sizes_ = Add(sizes);
        Control bold;
        bold.kind = Control::Check;
        bold.r = {275, 24, 400, 45};
        bold.text = "&Bold";
        bold.checked = lf_.weight >= 600;
        bold_ = Add(bold);
        Control italic = bold;
        italic.r = {275, 48, 400, 69};
        italic.text = "&Italic";
        italic.checked = lf_.italic != 0;
        italic_ = Add(italic);
        Add(MakeLabel({10, 192, 100, 208}, "Sample"));
        Add(MakeButton({320, 212, 405, 235}, "OK", IdOk, true));
        Add(MakeButton({320, 243, 405, 266}, "Cancel", IdCancel));
        Match(face_);
        Match(size_);
        SetFocus(face_);
        Show(owner, "Font", 415, 278);
        return answer_;
    }

    LogFont Result() const {
        LogFont f = lf_;
        std::string face = C(face_).text;
        std::memset(f.faceName, 0, sizeof f.faceName);
        std::strncpy(f.faceName, face.c_str(), sizeof f.faceName - 1);
        f.height = -MulDiv(Points(), 96, 72);
        f.width = 0;
        f.weight = C(bold_).checked ? 700 : 400;
        f.italic = C(italic_).checked ? 1 : 0;
        return f;
    }

private:
    int Points() const {
        const std::string& t = C(size_).text;
        int p = t.empty() ? 0 : std::stoi(t);
        return std::clamp(p, 1, 999);
    }
    // Selects the list row that matches what the field holds.
    void Match(int field) {
        int list = field == face_ ? faces_ : sizes_;
        Control& l = C(list);
        std::string t = C(field).text;
        for (std::size_t i = 0; i < l.items.size(); ++i)
            if (strncasecmp(l.items[i].c_str(), t.c_str(), t.size()) == 0 && !t.empty()) {
                l.sel = int(i);
                int rows = (l.r.bottom - l.r.top - 4) / RowHeight;
                if (l.sel < l.top || l.sel >= l.top + rows) l.top = std::max(0, l.sel - rows / 2);
                return;
            }
        l.sel = -1;
    }
    void OnChange(int index) override {
        if (index == face_ || index == size_) Match(index);
        if (index == faces_ && C(faces_).sel >= 0) C(face_).text = C(faces_).items[std::size_t(C(faces_).sel)];
        if (index == sizes_ && C(sizes_).sel >= 0) C(size_).text = C(sizes_).items[std::size_t(C(sizes_).sel)];
        sampleKey_.clear();
    }
    void OnActivate(int) override { OnCommand(IdOk); }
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
            if (C(face_).text.empty() || C(size_).text.empty()) return;
            answer_ = Answer::Ok;
        }
        Finish();
    }

    LogFont lf_;
    int face_ = 0, faces_ = 0, size_ = 0, sizes_ = 0, bold_ = 0, italic_ = 0;
    Font* sample_ = nullptr;
    std::string sampleKey_;
    Painter samplePainter_;
    Answer answer_ = Answer::Cancel;
};

}  // namespace
}  // namespace plat::ui

namespace plat {

Answer Backend::FontDialog(Window* owner, LogFont& font) {
    ui::FontPicker p(font);
    Answer a = p.Ask(owner);
    if (a == Answer::Ok) font = p.Result();
    return a;
}

}  // namespace plat
