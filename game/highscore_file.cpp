// highscore_file.cpp - the high-score file "vorpel.dat": opening it, counting,
// reading and writing its entries.
//
// The file is text without line breaks: every entry is "?+NAME+SCORE+", and
// 64 spaces follow the last entry. Reading splits the bytes into fields at
// "+", at most 80 characters a field; an entry is three fields (mark, name,
// score). Only a regular file is read, and only as far as ten entries of
// three fields can reach; the rest of a longer file is never looked at.
//
// Writing replaces the file whole (a temporary file flushed to the disk and
// renamed over it), so that a failure or a kill at any moment leaves either
// the old table or the new one. Another copy of the game may play in the same
// folder: every write holds the file's lock from its read to its
// replacement, and when the file is no longer what this copy last read or
// wrote, the entries this copy has added since then are merged into the
// table on the disk, so that no copy's entry is lost. A write that fails
// leaves the file as it was and says so in the package's error box; the game
// goes on. A write that cannot have the lock within the platform's wait (a
// copy stopped while it writes) changes nothing and says nothing: the table
// in memory keeps the player's entries and is shown as usual, every later
// write tries again without waiting, and the end of the program makes a
// last attempt that waits once more and then writes without the lock. A
// write that such a write overtook between its read and its replacement
// (this copy stopped meanwhile) is made again from the file as it is then,
// and merges that write's entries too.
//
// Depends on: the C++ standard library; qrv.h for the data-file services, the
// error box and the end of the program.
// Does not: look at the mark field of an entry when reading, keep the file
// open, or treat a short or damaged file as an error.
#include "highscores.h"

#include "qrv.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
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
// The bytes ten entries of three fields of at most 80 characters and their
// "+" can take: no entry the table can hold lies further in.
constexpr std::size_t TableReach = 3 * HighScoreEntries * (FieldLimit + 1);
constexpr const char* SaveFailed = "The high scores could not be saved in vorpel.dat: ";

// What this copy last read from the file or wrote to it: the bytes, and the
// table they held.
struct SyncedFile {
    bool known = false;
    std::string bytes;
    HighScoreEntry table[HighScoreEntries] = {};
    int count = 0;
} Synced;

// A write found the file's lock held for longer than it waits: the table
// holds entries the file has not taken yet.
bool LockedOut = false;

[[noreturn]] void FailToOpen() {
    std::cout << "File Opened Failed !" << std::flush;
    QrvExit(1);
}

// The start of the file, opened for reading and writing at once (created
// empty when missing, never truncated); a file that cannot be opened, or is
// no regular file, ends the program.
std::string ReadTableBytes() {
    std::string bytes;
    if (!QrvReadDataFile(HighScoreFileName, TableReach, bytes)) FailToOpen();
    return bytes;
}

// Splits the bytes into fields. A field ends at the next "+" (taken, not
// part of the field), at the end of the bytes, or after 80 characters; a "+"
// right after 80 characters still closes that field. Past the end every
// field reads as empty.
struct FieldReader {
    std::string_view bytes;
    std::size_t at = 0;

    bool AtEnd() const { return at >= bytes.size(); }

    std::string_view Next() {
        const std::size_t start = at;
        while (at < bytes.size() && bytes[at] != '+' && at - start < FieldLimit) ++at;
        const std::string_view field = bytes.substr(start, at - start);
        if (at < bytes.size() && bytes[at] == '+') ++at;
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

// The number of fields exactly "?", at most 10. Once ten marks are found the
// rest cannot change the count.
int CountMarks(std::string_view bytes) {
    int count = 0;
    FieldReader fields{bytes};
    while (count < HighScoreEntries && !fields.AtEnd()) {
        if (fields.Next() == "?") ++count;
    }
    return count;
}

void ReadEntries(std::string_view bytes, int count, HighScoreEntry* into) {
    FieldReader fields{bytes};
    for (int i = 0; i < count; ++i) {
        fields.Next();  // the entry mark, not examined
        CopyName(into[i].name, fields.Next());
        into[i].score = ScoreFromField(fields.Next());
    }
}

std::string TableBytes(const HighScoreEntry* entries, int count) {
    std::string out;
    if (count == 0) {
        for (int i = 0; i < HighScoreEntries; ++i) AppendEntry(out, DefaultName, DefaultScore);
    } else {
        for (int i = 0; i < count; ++i) AppendEntry(out, entries[i].name, entries[i].score);
    }
    out.append(TrailerSpaces, ' ');
    return out;
}

bool SameEntry(const HighScoreEntry& a, const HighScoreEntry& b) {
    return a.score == b.score && std::strncmp(a.name, b.name, sizeof a.name) == 0;
}

void RememberFile(const std::string& bytes, const HighScoreEntry* table, int count) {
    Synced.known = true;
    Synced.bytes = bytes;
    Synced.count = count;
    std::copy(table, table + count, Synced.table);
}

// The file holds another copy's table: it becomes the table, with the
// entries this copy has added since it last read or wrote the file sorted in
// below those of equal score (as a new entry always is). The table keeps the
// larger of the two sizes.
void MergeWithFile(const std::string& bytes) {
    HighScoreEntry merged[2 * HighScoreEntries] = {};
    const int onDisk = CountMarks(bytes);
    ReadEntries(bytes, onDisk, merged);
    int n = onDisk;
    bool matched[HighScoreEntries] = {};
    const int count = ClampedCount();
    for (int i = 0; i < count; ++i) {
        bool known = false;
        for (int j = 0; j < Synced.count && !known; ++j) {
            if (!matched[j] && SameEntry(HighScoreTable[i], Synced.table[j])) matched[j] = known = true;
        }
        if (!known) merged[n++] = HighScoreTable[i];
    }
    std::stable_sort(merged, merged + n,
                     [](const HighScoreEntry& a, const HighScoreEntry& b) { return a.score > b.score; });
    const int kept = std::min({n, std::max(onDisk, count), HighScoreEntries});
    std::copy(merged, merged + kept, HighScoreTable);
    HighScoreCount = kept;
    // The file as this copy has now seen it, for the next merge.
    Synced.known = true;
    Synced.bytes = bytes;
    Synced.count = onDisk;
    ReadEntries(bytes, onDisk, Synced.table);
}

}  // namespace

void CountHighScores() { HighScoreCount = CountMarks(ReadTableBytes()); }

void ReadHighScores() {
    const std::string bytes = ReadTableBytes();
    const int count = ClampedCount();
    ReadEntries(bytes, count, HighScoreTable);
    RememberFile(bytes, HighScoreTable, count);
}

namespace {

plat::FileUpdate WriteTable(plat::FileLock lock, std::string& why) {
    std::string written;
    auto change = [&written](const std::string& onDisk) {
        if (Synced.known && onDisk != Synced.bytes) MergeWithFile(onDisk);
        written = TableBytes(HighScoreTable, ClampedCount());
        return written;
    };
    const plat::FileUpdate result = QrvUpdateDataFile(HighScoreFileName, TableReach, change, &why, lock);
    if (result == plat::FileUpdate::Done) RememberFile(written, HighScoreTable, ClampedCount());
    return result;
}

// At the end of the program, the entries the file has not taken yet. No box
// can be shown any more: a failure is said on the standard error stream.
void WriteLeftEntries() {
    if (!LockedOut) return;
    LockedOut = false;
    std::string why;
    if (WriteTable(plat::FileLock::WaitThenWithout, why) != plat::FileUpdate::Done)
        std::cerr << SaveFailed << why << std::endl;
}

}  // namespace

void WriteHighScores() {
    std::string why;
    switch (WriteTable(LockedOut ? plat::FileLock::Try : plat::FileLock::Wait, why)) {
    case plat::FileUpdate::CannotOpen: FailToOpen();
    case plat::FileUpdate::CannotWrite: ShowErrorBox((SaveFailed + why).c_str()); break;
    case plat::FileUpdate::Busy: {
        static const bool writtenAtExit = std::atexit(WriteLeftEntries) == 0;
        (void)writtenAtExit;
        LockedOut = true;
        break;
    }
    case plat::FileUpdate::Done: LockedOut = false; break;
    }
}
