// The RIFF WAVE parser behind the wave resources.
#include "backend.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace plat;

namespace {

// A wave file built chunk by chunk.
struct WaveFile {
    // Holds the chunks only; Done puts the RIFF header in front of a copy and leaves this
    // untouched.
    std::vector<unsigned char> b;
    void Bytes(const std::string& s) { b.insert(b.end(), s.begin(), s.end()); }
    // Least significant byte first, as RIFF wants: 44100 (0xAC44) goes out as 44 AC 00 00.
    void U32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(v >> (8 * i)));
    }
    void U16(std::uint32_t v) {
        b.push_back(std::uint8_t(v));
        b.push_back(std::uint8_t(v >> 8));
    }
    // The size field holds the body's length without the pad byte that follows an odd body. Seven
    // bytes give a size of 7 but take 16 in the file: 8 of chunk header, 7 of body and 1 of
    // padding.
    void Chunk(const std::string& id, const std::vector<unsigned char>& body) {
        Bytes(id);
        U32(std::uint32_t(body.size()));
        b.insert(b.end(), body.begin(), body.end());
        if (body.size() & 1) b.push_back(0);
    }
    // Makes the 16-byte format body in a WaveFile of its own, so that Chunk can measure it. The
    // byte rate and frame size are worked out: 2 channels of 16 bits at 44100 give 176400 bytes a
    // second and 4 bytes a frame.
    void Format(int format, int channels, int rate, int bits) {
        WaveFile f;
        f.U16(std::uint32_t(format));
        f.U16(std::uint32_t(channels));
        f.U32(std::uint32_t(rate));
        f.U32(std::uint32_t(rate * channels * bits / 8));
        f.U16(std::uint32_t(channels * bits / 8));
        f.U16(std::uint32_t(bits));
        Chunk("fmt ", f.b);
    }
    // The RIFF header in front, its size as given (or the true size).
    std::vector<unsigned char> Done(long riffSize = -1) {
        WaveFile h;
        h.Bytes("RIFF");
        // The true size counts "WAVE" and the chunks, but not the 8 bytes of the tag and the size
        // itself.
        h.U32(std::uint32_t(riffSize < 0 ? long(b.size()) + 4 : riffSize));
        h.Bytes("WAVE");
        h.b.insert(h.b.end(), b.begin(), b.end());
        return h.b;
    }
};

// Each byte holds its own index modulo 256, so a sample's value tells where in the data it was
// read.
std::vector<unsigned char> Samples(std::size_t n) {
    std::vector<unsigned char> s(n);
    for (std::size_t i = 0; i < n; ++i) s[i] = std::uint8_t(i);
    return s;
}

TEST(CoreWave, ReadsFormatAndSamples) {
    WaveFile w;
    w.Format(1, 2, 44100, 16);
    w.Chunk("data", Samples(400));
    auto file = w.Done();
    WaveData d;
    ASSERT_TRUE(ParseWave(file.data(), file.size(), d));
    EXPECT_EQ(d.rate, 44100);
    EXPECT_EQ(d.channels, 2);
    EXPECT_EQ(d.bits, 16);
    EXPECT_EQ(d.size, 400u);
    // 12 bytes of RIFF header, 8 + 16 of format chunk and 8 of data chunk header make 44. The
    // samples point into the caller's buffer, which must therefore outlive d.
    EXPECT_EQ(d.samples, file.data() + 44);
}

TEST(CoreWave, PassesOverOtherChunksIncludingOddSizedOnes) {
    WaveFile w;
    w.Chunk("LIST", Samples(7));  // odd: padded to 8
    w.Format(1, 1, 11025, 8);
    w.Chunk("fact", Samples(4));
    w.Chunk("data", Samples(5));
    auto file = w.Done();
    WaveData d;
    ASSERT_TRUE(ParseWave(file.data(), file.size(), d));
    EXPECT_EQ(d.rate, 11025);
    EXPECT_EQ(d.size, 5u);
    // The values show that the walk reached the right byte: with the pad after "LIST" missed,
    // every later chunk header would be read one byte early.
    EXPECT_EQ(d.samples[0], 0);
    EXPECT_EQ(d.samples[4], 4);
}

TEST(CoreWave, ATruncatedDataChunkGivesTheWholeFramesThatAreThere) {
    WaveFile w;
    w.Format(1, 2, 22050, 16);  // 4 bytes a frame
    w.Chunk("data", Samples(1000));
    auto file = w.Done();
    // The data chunk still claims 1000 bytes, but 103 are left: 25 whole frames make 100, and the
    // last 3 bytes are dropped.
    file.resize(44 + 103);
    WaveData d;
    ASSERT_TRUE(ParseWave(file.data(), file.size(), d));
    EXPECT_EQ(d.size, 100u);
}

TEST(CoreWave, ARiffSizeBeyondTheFileIsCutToTheFile) {
    WaveFile w;
    w.Format(1, 1, 8000, 8);
    w.Chunk("data", Samples(10));
    // The file is really 54 bytes long, so the size in its header must not be used as a limit for
    // reading.
    auto file = w.Done(0x7FFFFFFF);
    WaveData d;
    ASSERT_TRUE(ParseWave(file.data(), file.size(), d));
    EXPECT_EQ(d.size, 10u);
}

TEST(CoreWave, UnusableFilesAreRefused) {
    auto good = [] {
        WaveFile w;
        w.Format(1, 1, 8000, 8);
        w.Chunk("data", Samples(10));
        return w.Done();
    }();
    struct Case { const char* what; std::vector<unsigned char> file; };
    std::vector<Case> cases;
    // The first three cuts fall inside the 12-byte RIFF header or before it, 12 ends right after
    // it, 20 ends after the format chunk's header, and 30 and 35 fall inside its body, which ends
    // at 36. Cuts within the data are not refused for being short, so they have no place here.
    for (std::size_t n : {0, 4, 11, 12, 20, 30, 35})
        cases.push_back({"cut short", std::vector<unsigned char>(good.begin(), good.begin() + long(n))});
    auto notRiff = good;
    notRiff[0] = 'X';
    cases.push_back({"not RIFF", notRiff});
    auto notWave = good;
    notWave[8] = 'X';
    cases.push_back({"not WAVE", notWave});
    {
        WaveFile w;
        w.Chunk("data", Samples(10));
        cases.push_back({"no format", w.Done()});
    }
    {
        WaveFile w;
        w.Format(1, 1, 8000, 8);
        cases.push_back({"no data", w.Done()});
    }
    {
        WaveFile w;
        w.Format(2, 1, 8000, 4);  // ADPCM
        w.Chunk("data", Samples(10));
        cases.push_back({"compressed", w.Done()});
    }
    {
        WaveFile w;
        // No channels means a frame of 0 bytes, which the data cannot be divided by.
        w.Format(1, 0, 8000, 8);
        w.Chunk("data", Samples(10));
        cases.push_back({"no channels", w.Done()});
    }
    {
        WaveFile w;
        w.Format(1, 1, 8000, 12);
        w.Chunk("data", Samples(10));
        cases.push_back({"odd sample size", w.Done()});
    }
    {
        WaveFile w;  // a chunk that claims more than the whole file before the format
        w.Bytes("junk");
        // In 32-bit arithmetic the end of this chunk would wrap: 12 + 8 + 0xFFFFFFF0 comes to 4,
        // back inside the file.
        w.U32(0xFFFFFFF0u);
        w.Format(1, 1, 8000, 8);
        w.Chunk("data", Samples(10));
        cases.push_back({"oversized chunk", w.Done()});
    }
    for (const auto& c : cases) {
        WaveData d;
        // The size tells the "cut short" cases apart, as they share one text.
        EXPECT_FALSE(ParseWave(c.file.data(), c.file.size(), d)) << c.what << " " << c.file.size();
        EXPECT_EQ(d.samples, nullptr) << c.what;
    }
    WaveData d;
    EXPECT_FALSE(ParseWave(nullptr, 100, d));
}

}  // namespace

namespace {

// Damaged files: whatever the bytes, the samples found lie inside them.
TEST(CoreWave, DamagedFilesNeverPointOutsideTheirBytes) {
    WaveFile w;
    w.Chunk("LIST", Samples(9));
    w.Format(1, 2, 22050, 16);
    w.Chunk("data", Samples(64));
    const auto good = w.Done();
    // A fixed seed gives the same 3000 files on every run, so a failure can be repeated.
    std::uint32_t seed = 7;
    // The unsigned product wraps modulo 2^32, which is the generator's modulus. The shift drops
    // the low bits, which repeat after short periods in such a generator.
    auto next = [&] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
    for (int i = 0; i < 3000; ++i) {
        auto file = good;
        // The loop runs down to 0 inclusive, so one to four bytes are overwritten, in the headers
        // as well as in the samples.
        for (int k = int(next() % 4); k >= 0; --k) file[next() % file.size()] = std::uint8_t(next());
        // The new length can be anything from 0 to the whole file.
        file.resize(next() % (file.size() + 1));
        // A copy of exactly the file's size, so reading past it is caught.
        std::vector<unsigned char> exact(file.begin(), file.end());
        WaveData d;
        // A refusal is a right answer too; only the files accepted have samples to check.
        if (ParseWave(exact.data(), exact.size(), d)) {
            ASSERT_GE(d.samples, exact.data());
            ASSERT_LE(d.samples + d.size, exact.data() + exact.size());
            ASSERT_EQ(d.size % std::size_t(d.channels * d.bits / 8), 0u);
        }
    }
}

}  // namespace
