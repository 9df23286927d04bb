// highscore_file.cpp - the high-score file "vorpel.dat": opening it, counting,
// reading and writing its entries.
//
// The file is text without line breaks: every entry is "?+NAME+SCORE+", and
// 64 spaces follow the last entry. Reading splits the bytes into fields at
// "+", at most 80 characters a field; an entry is three fields (mark, name,
// score).
//
// Depends on: the C++ standard library; qrv.h only to end the program.
// Does not: look at the mark field of an entry when reading, keep the file
// open, or treat a short or damaged file as an error.
#include "highscores.h"

#include "qrv.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

HighScoreEntry HighScoreTable[HighScoreSlots] = {};
std::int32_t HighScoreCount = 0;

namespace {

constexpr const char* HighScoreFileName = "vorpel.dat";
constexpr std::size_t FieldLimit = 80;   // characters taken per field at most
constexpr std::size_t TrailerSpaces = 64;
constexpr const char* DefaultName = "Empty";
constexpr std::uint32_t DefaultScore = 1000;

[[noreturn]] void FailToOpen() {
    std::cout << "File Opened Failed !" << std::flush;
    QrvExit(1);
}

// Opens the file for reading and writing at once. An existing file is never
// truncated; a missing one is created empty first (appending creates without
// truncating). Text and binary mode are the same bytes on this platform; the
// bytes are taken as they are.
std::fstream OpenHighScoreFile() {
    const auto mode = std::ios::in | std::ios::out | std::ios::binary;
    std::fstream file(HighScoreFileName, mode);
    if (!file.is_open()) {
        std::ofstream(HighScoreFileName, std::ios::app | std::ios::binary);
        file.open(HighScoreFileName, mode);
    }
    if (!file.is_open()) FailToOpen();
    return file;
}

// Splits the file into fields, reading it as it goes (a file of any size is
// scanned without being held in memory). A field ends at the next "+" (taken,
// not part of the field), at the end of the file, or after 80 characters; a
// "+" right after 80 characters still closes that field. Past the end every
// field reads as empty.
struct FieldReader {
    std::streambuf* bytes;

    bool AtEnd() const { return bytes->sgetc() == std::char_traits<char>::eof(); }

    std::string Next() {
        constexpr auto eof = std::char_traits<char>::eof();
        std::string field;
        int c = bytes->sgetc();
        while (c != eof && c != '+' && field.size() < FieldLimit) {
            field += char(c);
            c = bytes->snextc();
        }
        if (c == '+') bytes->sbumpc();
        return field;
    }
};

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// A score field as a decimal integer: leading white space and one sign
// allowed, conversion stops at the first other character, no digits give 0.
// A negative number, stored as unsigned, and any number above the ceiling
// (including one too long for 32 bits) read as the ceiling.
std::uint32_t ScoreFromField(std::string_view field) {
    std::size_t i = 0;
    while (i < field.size() && IsSpace(field[i])) ++i;
    bool negative = false;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) negative = field[i++] == '-';
    std::uint64_t value = 0;
    for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) {
        value = value * 10 + std::uint64_t(field[i] - '0');
        if (value > HighScoreCeiling) return HighScoreCeiling;
    }
    if (negative && value != 0) return HighScoreCeiling;
    return std::uint32_t(value);
}

// A name field into a slot: up to its first zero byte, cut to 11 characters.
// A name that is just "?" (only a damaged file has one) would be written back
// as one more entry mark, and the table would grow by a phantom entry at every
// start; it is read as an empty name instead.
void CopyName(char (&name)[12], std::string_view field) {
    const std::size_t zero = field.find('\0');
    if (zero != std::string_view::npos) field = field.substr(0, zero);
    if (field == "?") field = {};
    const std::size_t n = std::min(field.size(), sizeof name - 1);
    if (n > 0) std::memcpy(name, field.data(), n);
    std::memset(name + n, 0, sizeof name - n);
}

int ClampedCount() {
    if (HighScoreCount < 0) return 0;
    return HighScoreCount > HighScoreEntries ? HighScoreEntries : HighScoreCount;
}

void AppendEntry(std::string& out, const char* name, std::uint32_t score) {
    out += "?+";
    out.append(name, strnlen(name, sizeof HighScoreEntry::name - 1));
    out += '+';
    out += std::to_string(score);
    out += '+';
}

}  // namespace

void CountHighScores() {
    std::fstream file = OpenHighScoreFile();
    HighScoreCount = 0;
    FieldReader fields{file.rdbuf()};
    // Once ten marks are found the rest cannot change the count.
    while (HighScoreCount < HighScoreEntries && !fields.AtEnd()) {
        if (fields.Next() == "?") ++HighScoreCount;
    }
}

void ReadHighScores() {
    std::fstream file = OpenHighScoreFile();
    FieldReader fields{file.rdbuf()};
    const int count = ClampedCount();
    for (int i = 0; i < count; ++i) {
        fields.Next();  // the entry mark, not examined
        CopyName(HighScoreTable[i].name, fields.Next());
        HighScoreTable[i].score = ScoreFromField(fields.Next());
    }
}

void WriteHighScores() {
    std::string out;
    const int count = ClampedCount();
    if (count == 0) {
        for (int i = 0; i < HighScoreEntries; ++i) AppendEntry(out, DefaultName, DefaultScore);
    } else {
        for (int i = 0; i < count; ++i)
            AppendEntry(out, HighScoreTable[i].name, HighScoreTable[i].score);
    }
    out.append(TrailerSpaces, ' ');

    {
        std::fstream file = OpenHighScoreFile();
        file.seekp(0);
        file.write(out.data(), std::streamsize(out.size()));
    }
    // Old content past the 64 spaces would be read again at the next start (a
    // "?" field in it counts as an entry), so the file ends after them.
    std::error_code ec;
    const auto size = std::filesystem::file_size(HighScoreFileName, ec);
    if (!ec && size > out.size()) std::filesystem::resize_file(HighScoreFileName, out.size(), ec);
}
