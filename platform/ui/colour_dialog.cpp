// colour_dialog.cpp - the colour dialog: basic and custom swatches (the
// custom ones kept between uses by the caller's array), red, green and blue
// fields and a preview.
//
// Depends on the dialog and its controls (widgets.h). Does not log or keep
// any choice between uses.
#include "widgets.h"

#include <algorithm>
#include <string>

namespace plat::ui {
namespace {

// The basic colours, 0x00RRGGBB, six rows of eight.
constexpr std::uint32_t BasicColours[48] = {
    0xFF8080, 0xFFFF80, 0x80FF80, 0x00FF80, 0x80FFFF, 0x0080FF, 0xFF80C0, 0xFF80FF,
    0xFF0000, 0xFFFF00, 0x80FF00, 0x00FF40, 0x00FFFF, 0x0080C0, 0x8080C0, 0xFF00FF,
    0x804040, 0xFF8040, 0x00FF00, 0x008080, 0x004080, 0x8080FF, 0x800040, 0xFF0080,
    0x800000, 0xFF8000, 0x008000, 0x008040, 0x0000FF, 0x0000A0, 0x800080, 0x8000FF,
    0x400000, 0x804000, 0x004000, 0x004040, 0x000080, 0x000040, 0x400040, 0x400080,
    0x000000, 0x808000, 0x808040, 0x808080, 0x408080, 0xC0C0C0, 0x400040, 0xFFFFFF,
};
constexpr int SwatchX = 10, BasicY = 26, CustomY = 182, PitchX = 26, PitchY = 22;

class ColourPicker : public Dialog {
public:
    ColourPicker(ScreenDesktop& desktop, Colour start, Colour* custom) : Dialog(desktop), custom_(custom) {
        rgb_ = PixelOf(start);
    }

    Answer Ask(Window* owner) {
        Add<Label>(Rect{10, 6, 220, 22}, "&Basic colours:");
        Add<Label>(Rect{10, 162, 220, 178}, "&Custom colours:");
        Add<Label>(Rect{236, 110, 290, 131}, "&Red:");
        red_ = Add<TextField>(Rect{290, 110, 340, 131}, "", true, 3);
        Add<Label>(Rect{236, 138, 290, 159}, "&Green:");
        green_ = Add<TextField>(Rect{290, 138, 340, 159}, "", true, 3);
        Add<Label>(Rect{236, 166, 290, 187}, "Bl&ue:");
        blue_ = Add<TextField>(Rect{290, 166, 340, 187}, "", true, 3);
        Add<Button>(Rect{236, 200, 436, 223}, "&Add to Custom Colours", 10);
        Add<Button>(Rect{276, 262, 351, 285}, "OK", IdOk, true);
        Add<Button>(Rect{361, 262, 436, 285}, "Cancel", IdCancel);
        Fields();
        SetFocus(*red_);
        Show(owner, "Colour", 446, 296);
        return answer_;
    }

private:
    void Fields() {
        red_->SetText(std::to_string(rgb_ >> 16 & 0xFF));
        green_->SetText(std::to_string(rgb_ >> 8 & 0xFF));
        blue_->SetText(std::to_string(rgb_ & 0xFF));
    }
    static Rect Swatch(int y0, int i) {
        int x = SwatchX + (i % 8) * PitchX, y = y0 + (i / 8) * PitchY;
        return {x, y, x + PitchX - 4, y + PitchY - 4};
    }
    // A swatch, framed when it is the one chosen.
    void DrawSwatch(Rect r, std::uint32_t rgb, bool chosen) {
        painter.Fill(r, rgb);
        painter.Sunken(r);
        if (chosen) painter.Frame({r.left - 2, r.top - 2, r.right + 2, r.bottom + 2}, colour::Dark);
    }
    void DrawExtra() override {
        for (int i = 0; i < 48; ++i) DrawSwatch(Swatch(BasicY, i), BasicColours[i], i == basic_);
        for (int i = 0; i < 16; ++i) DrawSwatch(Swatch(CustomY, i), PixelOf(custom_[i]), i == slot_);
        Rect p{236, 26, 436, 96};
        painter.Fill(p, rgb_);
        painter.Sunken(p);
    }
    // The swatch of `count` from y0 at (x, y), or -1.
    static int SwatchAt(int y0, int count, int x, int y) {
        for (int i = 0; i < count; ++i)
            if (Swatch(y0, i).Contains(Point{x, y})) return i;
        return -1;
    }
    bool ClickExtra(int x, int y, int clicks) override {
        if (int i = SwatchAt(BasicY, 48, x, y); i >= 0) {
            basic_ = i;
            rgb_ = BasicColours[i];
        } else if (int k = SwatchAt(CustomY, 16, x, y); k >= 0) {
            slot_ = k;
            basic_ = -1;
            rgb_ = PixelOf(custom_[k]);
        } else {
            return false;
        }
        Fields();
        if (clicks >= 2) OnCommand(IdOk);
        return true;
    }
    void OnChange(Control& c) override {
        if (&c != red_ && &c != green_ && &c != blue_) return;
        auto value = [](const TextField* f) {
            return std::min(255, f->Text().empty() ? 0 : std::stoi(f->Text()));
        };
        rgb_ = std::uint32_t(value(red_)) << 16 | std::uint32_t(value(green_)) << 8 | std::uint32_t(value(blue_));
        basic_ = -1;
    }
    void OnCommand(int id) override {
        if (id == 10) {
            custom_[slot_] = ColourOfPixel(rgb_);
            slot_ = (slot_ + 1) % 16;
            return;
        }
        if (id == IdOk) {
            OnChange(*red_);
            answer_ = Answer::Ok;
        }
        Finish();
    }

public:
    std::uint32_t rgb_ = 0;

private:
    Colour* custom_;
    TextField *red_ = nullptr, *green_ = nullptr, *blue_ = nullptr;
    int basic_ = -1, slot_ = 0;
    Answer answer_ = Answer::Cancel;
};

}  // namespace

Answer ScreenDesktop::ColourDialog(Window* owner, Colour& colour, Colour custom[16]) {
    ColourPicker p(*this, colour, custom);
    Answer a = p.Ask(owner);
    if (a == Answer::Ok) colour = ColourOfPixel(p.rgb_);
    return a;
}

}  // namespace plat::ui
