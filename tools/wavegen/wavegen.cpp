// wavegen - synthesises the game's sound cues as RIFF WAVE files.
//
// Every cue is mono PCM at a fixed rate, depth and length: a short thud for a
// landing or drop, a bright chime for one or two rows, a brass fanfare for
// three or four rows and a falling phrase for the end of a game. The landing
// cue also carries a "fact" chunk before its data and a "LIST" INFO chunk
// after it, sized so that the file has its exact resource size.
//
// Depends on: the C++ standard library only. Fully deterministic: the only
// "random" source is a fixed linear congruential generator.
// Does not: play anything, or run as part of the build; its output is
// committed under resources/waves.
//
// Usage: wavegen OUTPUT_FOLDER

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr double Pi = 3.14159265358979323846;

// ---------------------------------------------------------------- helpers

struct Noise {  // deterministic white noise in -1..1
    std::uint32_t state = 12345;
    double Next() {
        state = state * 1664525u + 1013904223u;
        return double(state >> 8) / double(1 << 23) - 1.0;
    }
};

double NoteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// Attack-decay envelope: linear rise over `attack` seconds, then exponential
// decay with time constant `tau`.
double Env(double t, double attack, double tau) {
    if (t < 0) return 0;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / tau);
}

// Short raised-cosine fade at both ends so that no cue clicks.
void Fade(std::vector<double>& s, int rate, double inSec, double outSec) {
    const std::size_t in = std::size_t(inSec * rate), out = std::size_t(outSec * rate);
    for (std::size_t i = 0; i < in && i < s.size(); ++i)
        s[i] *= 0.5 - 0.5 * std::cos(Pi * double(i) / double(in));
    for (std::size_t i = 0; i < out && i < s.size(); ++i)
        s[s.size() - 1 - i] *= 0.5 - 0.5 * std::cos(Pi * double(i) / double(out));
}

// Scales the peak to `peak` and rounds off the loudest moments softly.
void Normalise(std::vector<double>& s, double peak) {
    double m = 0;
    for (double v : s) m = std::max(m, std::fabs(v));
    if (m <= 0) return;
    for (double& v : s) v = std::tanh(1.2 * v / m) / std::tanh(1.2) * peak;
}

// ---------------------------------------------------------------- file writing

void Put16(std::vector<unsigned char>& b, unsigned v) {
    b.push_back(v & 0xFF);
    b.push_back((v >> 8) & 0xFF);
}
void Put32(std::vector<unsigned char>& b, std::uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
void PutId(std::vector<unsigned char>& b, const char* id) { b.insert(b.end(), id, id + 4); }

// One INFO sub-chunk: id, size, text with its terminating zeros, padded even.
void PutInfo(std::vector<unsigned char>& b, const char* id, const std::string& text,
             std::size_t size) {
    PutId(b, id);
    Put32(b, std::uint32_t(size));
    for (std::size_t i = 0; i < size; ++i) b.push_back(i < text.size() ? text[i] : 0);
    if (size % 2) b.push_back(0);
}

struct WaveSpec {
    const char* file;
    int rate, bits;
    std::size_t dataBytes;
    std::size_t fileBytes;
    bool factAndList;
    const char* title;
};

bool WriteWave(const std::string& folder, const WaveSpec& w, const std::vector<double>& s) {
    const std::size_t frames = w.dataBytes / (w.bits / 8);
    std::vector<unsigned char> data;
    for (std::size_t i = 0; i < frames; ++i) {
        double v = i < s.size() ? std::clamp(s[i], -1.0, 1.0) : 0.0;
        if (w.bits == 8) {
            data.push_back((unsigned char)std::lround(128.0 + 127.0 * v));  // unsigned PCM
        } else {
            long q = std::lround(32767.0 * v);
            Put16(data, unsigned(std::uint16_t(std::int16_t(q))));
        }
    }
    std::vector<unsigned char> b;
    PutId(b, "RIFF");
    Put32(b, 0);  // patched below
    PutId(b, "WAVE");
    PutId(b, "fmt ");
    Put32(b, 16);
    Put16(b, 1);  // PCM
    Put16(b, 1);  // mono
    Put32(b, std::uint32_t(w.rate));
    Put32(b, std::uint32_t(w.rate * (w.bits / 8)));
    Put16(b, unsigned(w.bits / 8));
    Put16(b, unsigned(w.bits));
    if (w.factAndList) {
        PutId(b, "fact");
        Put32(b, 4);
        Put32(b, std::uint32_t(frames));
    }
    PutId(b, "data");
    Put32(b, std::uint32_t(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    if (data.size() % 2) b.push_back(0);  // chunks start on even offsets
    if (w.factAndList) {
        // LIST header (12 bytes) + INAM sub-chunk + ISFT sub-chunk filling the rest.
        const std::string name = w.title;
        std::size_t nameSize = name.size() + 1;
        std::size_t nameBytes = 8 + nameSize + nameSize % 2;
        if (b.size() + 12 + nameBytes + 8 + 2 > w.fileBytes) {
            std::fprintf(stderr, "wavegen: %s: no room for the LIST chunk\n", w.file);
            return false;
        }
        std::size_t softSize = w.fileBytes - b.size() - 12 - nameBytes - 8;
        if (softSize % 2) {
            std::fprintf(stderr, "wavegen: %s: odd LIST remainder\n", w.file);
            return false;
        }
        PutId(b, "LIST");
        Put32(b, std::uint32_t(4 + nameBytes + 8 + softSize));
        PutId(b, "INFO");
        PutInfo(b, "INAM", name, nameSize);
        PutInfo(b, "ISFT", "Quorvane wavegen", softSize);
    }
    const std::uint32_t riff = std::uint32_t(b.size() - 8);
    for (int i = 0; i < 4; ++i) b[4 + i] = (riff >> (8 * i)) & 0xFF;
    if (b.size() != w.fileBytes) {
        std::fprintf(stderr, "wavegen: %s: %zu bytes, expected %zu\n", w.file, b.size(),
                     w.fileBytes);
        return false;
    }
    const std::string path = folder + "/" + w.file;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(b.data(), 1, b.size(), f) != b.size() || std::fclose(f) != 0) {
        std::fprintf(stderr, "wavegen: cannot write %s\n", path.c_str());
        return false;
    }
    std::printf("wrote %s (%zu bytes)\n", path.c_str(), b.size());
    return true;
}

// ---------------------------------------------------------------- the cues

// A landing: a low sine knocked down in pitch, a short wooden knock above it
// (so that small speakers carry it too) and a muffled noise click at the
// start, like a block set down on a table.
std::vector<double> Thud(int rate, std::size_t n) {
    std::vector<double> s(n);
    Noise noise;
    double phase = 0, knock = 0, low = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = double(i) / rate;
        const double hz = 70.0 + 150.0 * std::exp(-t / 0.03);
        phase += 2 * Pi * hz / rate;
        knock += 2 * Pi * (480.0 + 120.0 * std::exp(-t / 0.01)) / rate;
        double body = std::sin(phase) * Env(t, 0.002, 0.055);
        body += 0.30 * std::sin(2.0 * phase) * Env(t, 0.001, 0.025);
        body += 0.35 * std::sin(knock) * Env(t, 0.001, 0.018);
        low += 0.25 * (noise.Next() - low);  // one-pole low-pass
        const double click = 1.4 * low * Env(t, 0.0005, 0.010);
        s[i] = body + click;
    }
    Normalise(s, 0.92);
    Fade(s, rate, 0.0005, 0.02);
    return s;
}

// One bell stroke: partials at 1, 2, 3 and 4.2 times the pitch with their own
// decays, limited to what the sample rate can carry.
void Bell(std::vector<double>& s, int rate, double start, double hz, double gain, double tau) {
    const double partial[] = {1.0, 2.0, 3.0, 4.2};
    const double amp[] = {1.0, 0.45, 0.18, 0.10};
    const double decay[] = {1.0, 0.55, 0.35, 0.2};
    for (std::size_t i = std::size_t(start * rate); i < s.size(); ++i) {
        const double t = double(i) / rate - start;
        double v = 0;
        for (int k = 0; k < 4; ++k) {
            const double f = hz * partial[k];
            if (f > 0.45 * rate) continue;
            v += amp[k] * std::sin(2 * Pi * f * t) * Env(t, 0.003, tau * decay[k]);
        }
        s[i] += gain * v;
    }
}

// One or two rows: a quick rising arpeggio of bell strokes, C6 E6 G6 C7.
std::vector<double> Chime(int rate, std::size_t n) {
    std::vector<double> s(n, 0.0);
    Bell(s, rate, 0.00, NoteHz(84), 0.8, 0.30);
    Bell(s, rate, 0.07, NoteHz(88), 0.8, 0.30);
    Bell(s, rate, 0.14, NoteHz(91), 0.8, 0.35);
    Bell(s, rate, 0.21, NoteHz(96), 0.9, 0.40);
    Normalise(s, 0.85);
    Fade(s, rate, 0.001, 0.08);
    return s;
}

// A brass voice: harmonics whose upper members open with the envelope, and a
// touch of vibrato once the note has settled.
void Brass(std::vector<double>& s, int rate, double start, double len, double hz, double gain) {
    const std::size_t a = std::size_t(start * rate);
    const std::size_t b = std::min(s.size(), std::size_t((start + len) * rate));
    double phase = 0;
    for (std::size_t i = a; i < b; ++i) {
        const double t = double(i) / rate - start;
        const double left = len - t;
        double env = std::min(1.0, t / 0.025) * std::min(1.0, left / 0.06);
        env *= 0.75 + 0.25 * std::exp(-t / 0.08);  // accent at the start
        const double vib = 1.0 + 0.004 * std::sin(2 * Pi * 5.5 * t) * std::min(1.0, t / 0.3);
        phase += 2 * Pi * hz * vib / rate;
        double v = 0;
        for (int k = 1; k <= 14; ++k) {
            if (hz * k > 0.42 * rate) break;
            v += std::sin(k * phase) / k * std::pow(env, 0.4 * k);
        }
        s[i] += gain * env * v;
    }
}

// Three or four rows: G4 C5 E5 in quick succession, then a held C major
// chord with a bell sparkle on top.
std::vector<double> Fanfare(int rate, std::size_t n) {
    std::vector<double> s(n, 0.0);
    Brass(s, rate, 0.00, 0.12, NoteHz(67), 0.6);
    Brass(s, rate, 0.12, 0.12, NoteHz(72), 0.6);
    Brass(s, rate, 0.24, 0.12, NoteHz(76), 0.6);
    const double hold = 1.483 - 0.36 - 0.02;
    Brass(s, rate, 0.36, hold, NoteHz(72), 0.45);
    Brass(s, rate, 0.36, hold, NoteHz(76), 0.40);
    Brass(s, rate, 0.36, hold, NoteHz(79), 0.55);
    Brass(s, rate, 0.36, hold, NoteHz(84), 0.35);
    Bell(s, rate, 0.36, NoteHz(96), 0.25, 0.35);
    Bell(s, rate, 0.46, NoteHz(100), 0.2, 0.35);
    Bell(s, rate, 0.56, NoteHz(103), 0.2, 0.45);
    // Let the held chord swell a little and then die away.
    for (std::size_t i = 0; i < n; ++i) {
        const double t = double(i) / rate;
        if (t > 0.9) s[i] *= std::exp(-(t - 0.9) / 0.25);
    }
    Normalise(s, 0.88);
    Fade(s, rate, 0.001, 0.05);
    return s;
}

// The end of a game: three notes stepping down a semitone each, then a long
// fourth one that sags further with a slow wobble.
std::vector<double> FallingPhrase(int rate, std::size_t n) {
    std::vector<double> s(n, 0.0);
    struct Note { double start, len; int midi; double sag; };
    const Note notes[] = {
        {0.00, 0.26, 67, 0.0},
        {0.28, 0.26, 66, 0.0},
        {0.56, 0.26, 65, 0.0},
        {0.84, 0.55, 64, 1.5},
    };
    for (const Note& nt : notes) {
        double phase = 0;
        const std::size_t a = std::size_t(nt.start * rate);
        const std::size_t b = std::min(n, std::size_t((nt.start + nt.len) * rate));
        for (std::size_t i = a; i < b; ++i) {
            const double t = double(i) / rate - nt.start;
            const double left = nt.len - t;
            const double bend = -nt.sag * (t / nt.len) * (t / nt.len);  // semitones
            const double wob = nt.sag > 0 ? 0.25 * std::sin(2 * Pi * 4.0 * t) * (t / nt.len) : 0;
            const double hz = NoteHz(nt.midi) * std::pow(2.0, (bend + wob) / 12.0);
            phase += 2 * Pi * hz / rate;
            double env = std::min(1.0, t / 0.02) * std::min(1.0, left / 0.05);
            if (nt.sag > 0) env *= std::exp(-t / 0.6);
            // A muted horn: odd and even harmonics rolled off, below Nyquist.
            double v = 0;
            for (int k = 1; k <= 9; ++k) {
                if (hz * k > 0.42 * rate) break;
                v += std::sin(k * phase) * std::pow(0.62, k - 1) * (k % 2 ? 1.0 : 0.7);
            }
            s[i] += env * v;
        }
    }
    Normalise(s, 0.72);  // a held horn sounds louder than the short cues
    Fade(s, rate, 0.001, 0.03);
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const WaveSpec gameOver{"gameover.wav", 11025, 8, 15316, 15360, false, ""};
    const WaveSpec rows12{"rows12.wav", 11025, 16, 25536, 25580, false, ""};
    const WaveSpec fanfare{"fanfare.wav", 22050, 16, 65408, 65452, false, ""};
    const WaveSpec land{"land.wav", 11111, 8, 2305, 2438, true, "Brixelfall landing"};
    bool ok = true;
    ok &= WriteWave(folder, gameOver, FallingPhrase(gameOver.rate, gameOver.dataBytes));
    ok &= WriteWave(folder, rows12, Chime(rows12.rate, rows12.dataBytes / 2));
    ok &= WriteWave(folder, fanfare, Fanfare(fanfare.rate, fanfare.dataBytes / 2));
    ok &= WriteWave(folder, land, Thud(land.rate, land.dataBytes));
    return ok ? 0 : 1;
}
