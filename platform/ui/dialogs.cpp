// dialogs.cpp - the message box and the common dialogs: colour, font, open
// and save.
//
// Each is a panel of its own (panel.cpp) made of a few controls: the
// message box shows its caption, a drawn error, warning or information
// icon, the text and its buttons; the colour dialog has basic and custom
// swatches (the custom ones kept between uses by the caller's array), red,
// green and blue fields and a preview; the font dialog a face, a size in
// points, bold and italic with a sample; the file dialogs a folder list, a
// file-name field and the filter, adding the default extension when none is
// typed and asking before overwriting (save) or creating (open) a file.
// Depends on the controls (dialog.h), the layer's fonts and std::filesystem.
// Does not log (the core does) or keep any choice between uses.
#include "widgets.h"

#include <fnmatch.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

namespace plat::ui {
namespace {

namespace fs = std::filesystem;

// Only the message box computes its layout from these; the other dialogs give each button's
// rectangle by hand.
constexpr int ButtonW = 75, ButtonH = 23;

// ---------------------------------------------------------------- message box

void ThickLine(Painter& c, double x0, double y0, double x1, double y1, double half, std::uint32_t rgb) {
    // The line is a rectangle made of two triangles. (nx, ny) is the normal scaled to half the
    // thickness: from (10, 10) to (22, 22) with half 1.8 it is about (-1.27, 1.27). The end points
    // must differ, since the length is a divisor.
    double dx = x1 - x0, dy = y1 - y0, len = std::sqrt(dx * dx + dy * dy);
    double nx = -dy / len * half, ny = dx / len * half;
    c.Triangle(x0 + nx, y0 + ny, x1 + nx, y1 + ny, x1 - nx, y1 - ny, rgb);
    c.Triangle(x0 + nx, y0 + ny, x1 - nx, y1 - ny, x0 - nx, y0 - ny, rgb);
}

// Each icon fits a 32 by 32 square whose top-left corner is (x, y). The shapes are painted back to
// front, so their order matters.
void DrawBoxIcon(Painter& c, int x, int y, BoxIcon icon) {
    switch (icon) {
    case BoxIcon::Error:
        // The smaller disc on top leaves a dark rim 1.2 pixels wide.
        c.Disc(x + 16, y + 16, 15.5, 0x800000);
        c.Disc(x + 16, y + 16, 14.3, 0xFF0000);
        ThickLine(c, x + 10, y + 10, x + 22, y + 22, 1.8, 0xFFFFFF);
        ThickLine(c, x + 22, y + 10, x + 10, y + 22, 1.8, 0xFFFFFF);
        break;
    case BoxIcon::Warning:
        // The yellow triangle covers all but the edge of the black one; the two fills are the bar
        // and the dot of the exclamation mark.
        c.Triangle(x + 16, y + 1, x + 31.5, y + 30, x + 0.5, y + 30, 0x000000);
        c.Triangle(x + 16, y + 4, x + 29, y + 28.5, x + 3, y + 28.5, 0xFFFF00);
        c.Fill({x + 15, y + 11, x + 18, y + 22}, 0x000000);
        c.Fill({x + 15, y + 24, x + 18, y + 27}, 0x000000);
        break;
    case BoxIcon::Information:
        c.Disc(x + 16, y + 16, 15.5, 0x404040);
        c.Disc(x + 16, y + 16, 14.3, 0xFFFFFF);
        // The letter i in four pieces: dot, stem, the short stroke at its upper left, and the
        // foot.
        c.Disc(x + 16.5, y + 8.5, 2.3, 0x0000FF);
        c.Fill({x + 15, y + 13, x + 19, y + 25}, 0x0000FF);
        c.Fill({x + 13, y + 13, x + 15, y + 15}, 0x0000FF);
        c.Fill({x + 13, y + 24, x + 21, y + 26}, 0x0000FF);
        break;
    case BoxIcon::None: break;
    }
}

// The text cut into lines no wider than `width`, at its line breaks and
// between words.
std::vector<std::string> Wrap(Painter& c, const std::string& text, int width) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        std::size_t nl = text.find('\n', start);
        std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        std::string line;
        std::size_t i = 0;
        // The test is <= so that an empty paragraph, or one ending in a space, still gets its
        // last, empty word; substr at exactly the end is valid and yields an empty string.
        while (i <= para.size()) {
            std::size_t sp = para.find(' ', i);
            std::string word = para.substr(i, sp == std::string::npos ? std::string::npos : sp - i);
            std::string tried = line.empty() ? word : line + " " + word;
            // An empty line accepts its word unmeasured; otherwise a word too wide would push
            // empty lines.
            if (!line.empty() && c.TextWidth(tried) > width) {
                lines.push_back(line);
                line = word;
            } else {
                line = tried;
            }
            if (sp == std::string::npos) break;
            i = sp + 1;
        }
        lines.push_back(line);
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return lines;
}

// A box whose answer is the index of the button chosen. Ask wraps and measures the text, places
// everything from those sizes and shows the panel; OnCommand turns the button's id back into the
// index.
class BoxDialog : public Dialog {
public:
    BoxDialog(const std::string& text, BoxIcon icon, const std::vector<std::string>& buttons)
        : text_(text), icon_(icon), buttons_(buttons) {}

    int Ask(Window* owner, const char* caption) {
        // Wrapping has to come first, because the width, the height and the row of buttons all
        // follow from the lines.
        lines_ = Wrap(painter, text_, 420);
        lineH_ = painter.TextHeight() + 2;
        int textW = 0;
        for (const std::string& l : lines_) textW = std::max(textW, painter.TextWidth(l));
        int textH = int(lines_.size()) * lineH_;
        int iconW = icon_ == BoxIcon::None ? 0 : 32 + 14;
        int contentH = std::max(textH, icon_ == BoxIcon::None ? 0 : 32);
        int n = int(buttons_.size());
        // Two buttons take 2 * 75 + 6 = 156 pixels, which with margins asks for a box at least 180
        // wide.
        int buttonsW = n * ButtonW + (n - 1) * 6;
        // The widest need wins: icon with text, the buttons, a floor of 150, or the caption with
        // 80 pixels to spare.
        int w = std::max({12 + iconW + textW + 18, buttonsW + 24, 150,
                          painter.TextWidth(caption ? caption : "") + 80});
        iconX_ = 12;
        // Icon and text are each centred in the taller one's height. One line of 16 beside an icon
        // has contentH 32, so the icon starts at 14 and the text at 22.
        iconY_ = 14 + (contentH - 32) / 2;
        textX_ = 12 + iconW;
        textY_ = 14 + (contentH - textH) / 2;
        int by = 14 + contentH + 16;
        int x = (w - buttonsW) / 2;
        for (int i = 0; i < n; ++i, x += ButtonW + 6) {
            Control b;
            b.kind = Control::Button;
            b.r = {x, by, x + ButtonW, by + ButtonH};
            b.text = buttons_[std::size_t(i)];
            // The id carries the index; OnCommand subtracts the same 100, so the two must change
            // together.
            b.id = 100 + i;
            b.isDefault = i == 0;
            Add(b);
        }
        // Set before Show, so a box that ends without a command answers with its last button, just
        // as cancelling does.
        result_ = n - 1;
        Show(owner, caption, w, by + ButtonH + 12);
        return result_;
    }

private:
    void DrawExtra() override {
        DrawBoxIcon(painter, iconX_, iconY_, icon_);
        for (std::size_t i = 0; i < lines_.size(); ++i)
            painter.Text(textX_, textY_ + int(i) * lineH_, lines_[i], colour::Text);
    }
    void OnCommand(int id) override {
        // Cancelling counts as the last button: 1 for Yes and No, 0 for a lone OK. Callers that
        // ask a question therefore put the refusal last.
        result_ = id == IdCancel ? int(buttons_.size()) - 1 : id - 100;
        Finish();
    }

    std::string text_;
    BoxIcon icon_;
    std::vector<std::string> buttons_;
    std::vector<std::string> lines_;
    int lineH_ = 14, iconX_ = 0, iconY_ = 0, textX_ = 0, textY_ = 0, result_ = 0;
};

Control MakeButton(Rect r, const char* text, int id, bool isDefault = false) {
    Control c;
    c.kind = Control::Button;
    c.r = r;
    c.text = text;
    c.id = id;
    c.isDefault = isDefault;
    return c;
}
Control MakeLabel(Rect r, const std::string& text) {
    Control c;
    c.kind = Control::Label;
    c.r = r;
    c.text = text;
    return c;
}
Control MakeEdit(Rect r, const std::string& text, bool numeric = false, std::size_t maxLen = 255) {
    Control c;
    c.kind = Control::Edit;
    c.r = r;
    c.text = text;
    c.numeric = numeric;
    c.maxLen = maxLen;
    return c;
}

// ---------------------------------------------------------------- colour

// The basic colours, 0x00RRGGBB, six rows of eight.
constexpr std::uint32_t BasicColours[48] = {
    0xFF8080, 0xFFFF80, 0x80FF80, 0x00FF80, 0x80FFFF, 0x0080FF, 0xFF80C0, 0xFF80FF,
    0xFF0000, 0xFFFF00, 0x80FF00, 0x00FF40, 0x00FFFF, 0x0080C0, 0x8080C0, 0xFF00FF,
    0x804040, 0xFF8040, 0x00FF00, 0x008080, 0x004080, 0x8080FF, 0x800040, 0xFF0080,
    0x800000, 0xFF8000, 0x008000, 0x008040, 0x0000FF, 0x0000A0, 0x800080, 0x8000FF,
    0x400000, 0x804000, 0x004000, 0x004040, 0x000080, 0x000040, 0x400040, 0x400080,
    0x000000, 0x808000, 0x808040, 0x808080, 0x408080, 0xC0C0C0, 0x400040, 0xFFFFFF,
};
// Swatches are 22 by 18 with gaps of 4. Six basic rows from 26 end above 158, clear of the label
// at 162; changing a pitch or a row count means moving what lies below.
constexpr int SwatchX = 10, BasicY = 26, CustomY = 182, PitchX = 26, PitchY = 22;

// rgb_ is the colour being chosen. A click on a swatch sets it and rewrites the fields; an edit in
// a field recomputes it from all three. The preview draws rgb_ directly, so it follows either way.
class ColourPicker : public Dialog {
public:
    // The caller's array is used in place, not copied. It must hold 16 colours and outlive the
    // dialog.
    ColourPicker(Colour start, Colour* custom) : custom_(custom) { rgb_ = RgbOf(start); }

    Answer Ask(Window* owner) {
        Add(MakeLabel({10, 6, 220, 22}, "&Basic colours:"));
        Add(MakeLabel({10, 162, 220, 178}, "&Custom colours:"));
        Add(MakeLabel({236, 110, 290, 131}, "&Red:"));
        red_ = Add(MakeEdit({290, 110, 340, 131}, "", true, 3));
        Add(MakeLabel({236, 138, 290, 159}, "&Green:"));
        green_ = Add(MakeEdit({290, 138, 340, 159}, "", true, 3));
        Add(MakeLabel({236, 166, 290, 187}, "Bl&ue:"));
        blue_ = Add(MakeEdit({290, 166, 340, 187}, "", true, 3));
        Add(MakeButton({236, 200, 436, 223}, "&Add to Custom Colours", 10));
        Add(MakeButton({276, 262, 351, 285}, "OK", IdOk, true));
        Add(MakeButton({361, 262, 436, 285}, "Cancel", IdCancel));
        // Needs the indices of all three fields, so it runs after they have been added.
        Fields();
        SetFocus(red_);
        Show(owner, "Colour", 446, 296);
        return answer_;
    }

private:
    void Fields() {
        // Shifts bind tighter than the mask: 0xFF8040 gives 255, 128 and 64. The text is assigned
        // directly, without going through OnChange, so the swatch just picked keeps its mark.
        C(red_).text = std::to_string(rgb_ >> 16 & 0xFF);
        C(green_).text = std::to_string(rgb_ >> 8 & 0xFF);
        C(blue_).text = std::to_string(rgb_ & 0xFF);
    }
    static Rect Swatch(int y0, int i) {
        // Swatch 10 of the basic colours is column 2, row 1: x = 10 + 52 = 62 and y = 26 + 22 =
        // 48.
        int x = SwatchX + (i % 8) * PitchX, y = y0 + (i / 8) * PitchY;
        return {x, y, x + PitchX - 4, y + PitchY - 4};
    }
    void DrawExtra() override {
        for (int i = 0; i < 48; ++i) {
            Rect r = Swatch(BasicY, i);
            painter.Fill(r, BasicColours[i]);
            painter.Sunken(r);
            // The mark lies 2 pixels outside the swatch, within the gap between neighbours.
            if (i == basic_) painter.Frame({r.left - 2, r.top - 2, r.right + 2, r.bottom + 2}, colour::Dark);
        }
        for (int i = 0; i < 16; ++i) {
            Rect r = Swatch(CustomY, i);
            painter.Fill(r, RgbOf(custom_[i]));
            painter.Sunken(r);
            // One custom slot is marked at all times, because it is also where the next added
            // colour goes.
            if (i == slot_) painter.Frame({r.left - 2, r.top - 2, r.right + 2, r.bottom + 2}, colour::Dark);
        }
        Rect p{236, 26, 436, 96};
        painter.Fill(p, rgb_);
        painter.Sunken(p);
    }
    bool ClickExtra(int x, int y, int clicks) override {
        for (int i = 0; i < 48; ++i) {
            Rect r = Swatch(BasicY, i);
            // Right and bottom edges are excluded, matching the rectangle as filled; a press in a
            // gap hits no swatch and ends in false.
            if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) {
                // slot_ is left alone, so a basic colour can be picked and then added to the
                // custom slot chosen before.
                basic_ = i;
                rgb_ = BasicColours[i];
                Fields();
                if (clicks >= 2) OnCommand(IdOk);
                return true;
            }
        }
        for (int i = 0; i < 16; ++i) {
            Rect r = Swatch(CustomY, i);
            if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) {
                slot_ = i;
                // Takes the mark off the basic colours, as the choice no longer comes from them.
                basic_ = -1;
                rgb_ = RgbOf(custom_[i]);
                Fields();
                if (clicks >= 2) OnCommand(IdOk);
                return true;
            }
        }
        return false;
    }
    void OnChange(int index) override {
        if (index != red_ && index != green_ && index != blue_) return;
        // std::stoi throws when there are no digits, so an empty field is taken as 0 beforehand.
        // Three digits can reach 999, hence the cap: 300 counts as 255, though the field goes on
        // showing 300.
        auto value = [&](int i) { return std::min(255, C(i).text.empty() ? 0 : std::stoi(C(i).text)); };
        rgb_ = std::uint32_t(value(red_)) << 16 | std::uint32_t(value(green_)) << 8 | std::uint32_t(value(blue_));
        basic_ = -1;
    }
    void OnCommand(int id) override {
        // Adding keeps the dialog open and moves on to the next slot, 15 wrapping to 0. The
        // caller's array changes at once, so added colours remain even if the dialog is then
        // cancelled.
        if (id == 10) {
            custom_[slot_] = ColourOfRgb(rgb_);
            slot_ = (slot_ + 1) % 16;
            return;
        }
        if (id == IdOk) {
            // Reads all three fields again, whichever index is passed, so the answer is what they
            // show.
            OnChange(red_);
            answer_ = Answer::Ok;
        }
        Finish();
    }

public:
    // Public because Backend::ColourDialog reads it once Ask has answered Ok.
    std::uint32_t rgb_ = 0;

private:
    Colour* custom_;
    int red_ = 0, green_ = 0, blue_ = 0;
    int basic_ = -1, slot_ = 0;
    Answer answer_ = Answer::Cancel;
};

// ---------------------------------------------------------------- font

// Faces offered; the text layer maps each through fontconfig.
const char* const Faces[] = {"Arial", "Courier New", "DejaVu Sans", "DejaVu Sans Mono", "DejaVu Serif",
                             "Liberation Mono", "Liberation Sans", "Liberation Serif", "Times New Roman"};
const int Sizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

// Face and size each have a field and a list kept in step. The fields hold the truth: Result
// builds the font from them and the two check boxes, both for the sample and for the final answer.
// The dialog owns the sample font.
class FontPicker : public Dialog {
public:
    explicit FontPicker(const LogFont& start) : lf_(start) {}
    ~FontPicker() override {
        if (sample_) DeleteFont(sample_);
    }

    Answer Ask(Window* owner) {
        // Pixels to points at 96 to the inch: a height of -16 or 16 gives 12 points. Zero, meaning
        // no height was given, also starts at 12.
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
        // Weights from 600 up count as bold. Result writes back only 700 or 400, so a starting
        // weight of 500 comes out as 400.
        bold.checked = lf_.weight >= 600;
        bold_ = Add(bold);
        // Copied for its kind; rectangle, caption and state must all be replaced, or they would
        // repeat those of Bold.
        Control italic = bold;
        italic.r = {275, 48, 400, 69};
        italic.text = "&Italic";
        italic.checked = lf_.italic != 0;
        italic_ = Add(italic);
        Add(MakeLabel({10, 192, 100, 208}, "Sample"));
        Add(MakeButton({320, 212, 405, 235}, "OK", IdOk, true));
        Add(MakeButton({320, 243, 405, 266}, "Cancel", IdCancel));
        // Both lists must exist by now, since Match looks up the row to select in them.
        Match(face_);
        Match(size_);
        SetFocus(face_);
        Show(owner, "Font", 415, 278);
        return answer_;
    }

    LogFont Result() const {
        // Starting from the font passed in carries over the members this dialog does not offer.
        LogFont f = lf_;
        std::string face = C(face_).text;
        std::memset(f.faceName, 0, sizeof f.faceName);
        // Copies one byte less than the array holds; with the memset before it, a long name is cut
        // and still ends in a null.
        std::strncpy(f.faceName, face.c_str(), sizeof f.faceName - 1);
        // The reverse of the conversion in Ask, written as a negative height: 12 points give -16.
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
        // An empty or zero size counts as 1 point here, so the sample is never asked for with
        // height 0, which in LogFont stands for a default.
        return std::clamp(p, 1, 999);
    }
    // Selects the list row that matches what the field holds.
    void Match(int field) {
        // The first row that begins with the typed text wins, ignoring case: "cour" finds Courier
        // New and "1" finds size 10. Empty text would match every row, so it is ruled out and
        // clears the selection.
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
        // Typing moves the list, and selecting a row fills the field. Both write the controls
        // directly, so neither change sets off the other.
        if (index == face_ || index == size_) Match(index);
        if (index == faces_ && C(faces_).sel >= 0) C(face_).text = C(faces_).items[std::size_t(C(faces_).sel)];
        if (index == sizes_ && C(sizes_).sel >= 0) C(size_).text = C(sizes_).items[std::size_t(C(sizes_).sel)];
        // No font has an empty key, so the next draw makes the sample again.
        sampleKey_.clear();
    }
    // A row activated in either list accepts the dialog, through the same checks as the OK button.
    void OnActivate(int) override { OnCommand(IdOk); }
    void DrawExtra() override {
        Rect box{10, 210, 305, 266};
        LogFont f = Result();
        // Names everything about the font the user can change here, so redrawing with the same
        // choices reuses the font already made.
        std::string key = std::string(f.faceName) + "/" + std::to_string(f.height) + "/" +
                          std::to_string(f.weight) + "/" + std::to_string(f.italic);
        if (key != sampleKey_) {
            // The old font is released before its pointer is overwritten; the destructor releases
            // the last one.
            if (sample_) DeleteFont(sample_);
            // Only this local copy is scaled for the drawing surface; the key and the answer keep
            // the unscaled height.
            f.height *= painter.Scale();
            sample_ = CreateFont(f);
            sampleKey_ = key;
        }
        Painter& s = samplePainter_;
        // The sample has a surface of its own, 2 pixels inside the box on each side, so a 72-point
        // text is cut at the box and does not run over the controls around it.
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
            // OK does nothing while the face or the size is empty, and the dialog stays open.
            // Cancel skips this test.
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

// ---------------------------------------------------------------- open and save

bool Matches(const char* patterns, const std::string& name) {
    // A missing or empty pattern accepts every name. Otherwise the patterns are tried in turn
    // between semicolons, ignoring case and leading spaces: "*.txt; *.log" accepts "A.LOG" on the
    // second one.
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

// dir_ is the folder listed, start_ the one the program was in when the dialog opened. Rows and
// typed names change dir_ or the name field; only Accept writes the chosen name into the caller's
// buffer.
class FilePicker : public Dialog {
public:
    // The caller's structure is kept by reference, so it must outlive the dialog; its flags,
    // filter and buffer are read as the dialog runs.
    FilePicker(bool save, plat::FileDialog& d) : save_(save), d_(d) {}

    Answer Ask(Window* owner) {
        // The error_code forms are used throughout, so a folder that is missing or cannot be read
        // does not throw.
        std::error_code ec;
        start_ = fs::current_path(ec);
        dir_ = start_;
        std::string name;
        if (d_.file && *d_.file) {
            fs::path p(d_.file);
            // A starting name is split only if its folder exists: "docs/a.txt" opens docs with
            // a.txt in the field. If docs is missing, the whole string goes into the field as it
            // is.
            if (p.has_parent_path() && fs::is_directory(p.parent_path(), ec)) {
                dir_ = fs::absolute(p.parent_path(), ec);
                name = p.filename().string();
            } else {
                name = d_.file;
            }
        }
        Control list;
        list.kind = Control::List;
        list.r = {10, 28, 430, 220};
        list_ = Add(list);
        Add(MakeLabel({10, 228, 96, 249}, "File &name:"));
        name_ = Add(MakeEdit({100, 228, 335, 249}, name));
        Add(MakeButton({345, 227, 430, 250}, save_ ? "&Save" : "&Open", IdOk, true));
        Add(MakeButton({345, 256, 430, 279}, "Cancel", IdCancel));
        // Needs both dir_ and list_ set.
        Fill();
        // With the focus here rather than on the list, Enter takes the typed name, as OnCommand
        // tells the two apart by focus.
        SetFocus(name_);
        Show(owner, save_ ? "Save As" : "Open", 440, 290);
        return answer_;
    }

private:
    void Fill() {
        std::vector<std::string> dirs, files;
        std::error_code ec;
        // An error while reading ends the loop and keeps the entries found so far; increment(ec)
        // is used because ++ would throw.
        for (fs::directory_iterator it(dir_, fs::directory_options::skip_permission_denied, ec), end;
             !ec && it != end; it.increment(ec)) {
            std::string n = it->path().filename().string();
            // Names starting with a dot are left out, folders included.
            if (n.empty() || n[0] == '.') continue;
            // A separate code, so trouble with one entry does not stop the whole listing through
            // ec.
            std::error_code e2;
            // The brackets mark a folder for IsDirEntry and are cut off again in Enter. Folders
            // are shown whatever the filter says.
            if (it->is_directory(e2)) dirs.push_back("[" + n + "]");
            else if (Matches(d_.filterPattern, n)) files.push_back(n);
        }
        std::sort(dirs.begin(), dirs.end());
        std::sort(files.begin(), files.end());
        Control& l = C(list_);
        l.items.clear();
        // The root has no relative part and so gets no way up; "/home" has one.
        if (dir_.has_relative_path()) l.items.push_back("[..]");
        l.items.insert(l.items.end(), dirs.begin(), dirs.end());
        l.items.insert(l.items.end(), files.begin(), files.end());
        l.sel = -1;
        l.top = 0;
    }
    static bool IsDirEntry(const std::string& item) {
        // Two characters are the least that Enter can strip of its brackets.
        return item.size() >= 2 && item.front() == '[' && item.back() == ']';
    }
    void Enter(const std::string& item) {
        // The item may be a reference into the list's own rows, which Fill clears, so the name is
        // copied out first. "[src]" becomes "src".
        std::string n = item.substr(1, item.size() - 2);
        dir_ = n == ".." ? dir_.parent_path() : dir_ / n;
        Fill();
    }
    void OnChange(int index) override {
        if (index != list_) return;
        Control& l = C(list_);
        // Selecting a folder leaves the name field alone, so a typed name survives moving between
        // folders.
        if (l.sel >= 0 && !IsDirEntry(l.items[std::size_t(l.sel)])) C(name_).text = l.items[std::size_t(l.sel)];
    }
    void OnActivate(int) override {
        Control& l = C(list_);
        if (l.sel < 0) return;
        const std::string& item = l.items[std::size_t(l.sel)];
        // A folder is opened; for a file, Accept takes the name from the field, not from the row.
        if (IsDirEntry(item)) Enter(item);
        else Accept();
    }
    void DrawExtra() override {
        // The label is 10 characters long, so erasing at index 10 eats the path from its front and
        // keeps the last folders visible.
        std::string where = "Look in:  " + dir_.string();
        while (painter.TextWidth(where) > 420 && where.size() > 12) where.erase(10, 1);
        painter.Text(10, 8, where, colour::Text);
        painter.Text(10, 262, "Files of type:", colour::Text);
        painter.Text(100, 262, d_.filterDescription ? d_.filterDescription : "All Files", colour::Text);
    }
    // Settles the typed name in a fixed order: trim, resolve against the listed folder, open it if
    // it is a folder, add the extension, ask, then copy. Each refusal returns with the dialog
    // still open.
    void Accept() {
        std::string name = C(name_).text;
        while (!name.empty() && name.back() == ' ') name.pop_back();
        while (!name.empty() && name.front() == ' ') name.erase(0, 1);
        if (name.empty()) return;
        std::error_code ec;
        fs::path typed(name);
        fs::path full = typed.is_absolute() ? typed : dir_ / typed;
        if (fs::is_directory(full, ec)) {
            // Typing a folder browses to it and does not answer; normalising takes parts such as
            // ".." out of the path shown.
            dir_ = fs::absolute(full, ec).lexically_normal();
            C(name_).text.clear();
            Fill();
            return;
        }
        // Any dot in the name counts as an extension: with the default "txt", "notes" becomes
        // "notes.txt" and "notes.md" stays. This has to precede the existence test, so the
        // questions below concern the final name.
        std::string base = full.filename().string();
        if (base.find('.') == std::string::npos && d_.defaultExtension && *d_.defaultExtension)
            full += std::string(".") + d_.defaultExtension;
        std::string shown = full.filename().string();
        bool exists = fs::exists(full, ec);
        const char* caption = save_ ? "Save As" : "Open";
        // Button 0 is Yes. No or dismissing the box gives 1, and the user can choose another name.
        if (save_ && exists && (d_.flags & FileOverwritePrompt)) {
            if (AskBox(nullptr, shown + " already exists.\nDo you want to replace it?", caption,
                       BoxIcon::Warning, {"&Yes", "&No"}) != 0)
                return;
        }
        if (!save_ && !exists) {
            // Yes only accepts the name; no file is created here.
            if (d_.flags & FileCreatePrompt) {
                if (AskBox(nullptr, shown + "\nThis file does not exist.\nDo you want to create it?", caption,
                           BoxIcon::Warning, {"&Yes", "&No"}) != 0)
                    return;
            } else {
                AskBox(nullptr, shown + "\nFile not found.\nCheck the file name and try again.", caption,
                       BoxIcon::Warning, {"OK"});
                return;
            }
        }
        // Names in the folder the program works in stay relative.
        std::string result = full.parent_path() == start_ ? shown : full.string();
        // answer_ is still Cancel at this point, so the caller is not told that a name was chosen.
        if (!d_.file || d_.fileCapacity == 0) {  // nowhere to put a name
            Finish();
            return;
        }
        // The extra byte is the terminating null: a buffer of 260 takes at most 259 characters. A
        // longer name leaves the buffer as it was.
        if (result.size() + 1 > d_.fileCapacity) {
            AskBox(nullptr, "The file name is too long.", caption, BoxIcon::Warning, {"OK"});
            return;
        }
        std::memcpy(d_.file, result.c_str(), result.size() + 1);
        // Set only once the name is in the buffer, so Ok means the buffer holds the choice.
        answer_ = Answer::Ok;
        Finish();
    }
    void OnCommand(int id) override {
        if (id == IdOk) {
            Control& l = C(list_);
            // With the list focused on a folder, OK opens that folder; in every other case it
            // accepts the name field.
            if (Focus() == list_ && l.sel >= 0 && IsDirEntry(l.items[std::size_t(l.sel)])) Enter(l.items[std::size_t(l.sel)]);
            else Accept();
            return;
        }
        // Anything but OK closes with answer_ still Cancel and the caller's buffer unchanged.
        Finish();
    }

    bool save_;
    plat::FileDialog& d_;
    fs::path start_, dir_;
    int list_ = 0, name_ = 0;
    Answer answer_ = Answer::Cancel;
};

}  // namespace

// Returns the index of the button chosen, counted from 0. At least one button is needed, since the
// last one stands for dismissing the box.
int AskBox(Window* owner, const std::string& text, const char* caption, BoxIcon icon,
           const std::vector<std::string>& buttons) {
    BoxDialog box(text, icon, buttons);
    return box.Ask(owner, caption);
}

}  // namespace plat::ui

namespace plat {

// The desktop's own boxes and dialogs, for every backend that shows them.
void Backend::MessageBox(Window* owner, const char* text, const char* caption, BoxIcon icon) {
    // A std::string must not be built from a null pointer, so null texts become empty. With a
    // single button the answer carries nothing and is dropped.
    ui::AskBox(owner, text ? text : "", caption ? caption : "", icon, {"OK"});
}

Answer Backend::ColourDialog(Window* owner, Colour& colour, Colour custom[16]) {
    ui::ColourPicker p(colour, custom);
    Answer a = p.Ask(owner);
    // The caller's colour changes only on Ok, while the custom colours have already been changed
    // in place.
    if (a == Answer::Ok) colour = ui::ColourOfRgb(p.rgb_);
    return a;
}

Answer Backend::FontDialog(Window* owner, LogFont& font) {
    ui::FontPicker p(font);
    Answer a = p.Ask(owner);
    // Result reads the controls after the dialog has closed, which works because p still holds
    // them.
    if (a == Answer::Ok) font = p.Result();
    return a;
}

Answer Backend::FileDialog(Window* owner, bool save, plat::FileDialog& d) {
    ui::FilePicker p(save, d);
    // Nothing to copy back: on Ok the picker has already written the name into d.file.
    return p.Ask(owner);
}

}  // namespace plat
