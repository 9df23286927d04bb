// core.h - what the core modules of the platform layer share among
// themselves: the list of windows, the resets a test start needs, the log
// file and the lock-key state of the queue.
//
// Depends on: backend.h. Only files of platform/core include it.
#pragma once

#include "backend.h"
#include "objects.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace plat::core {

// Every window made since the start (destroyed ones stay, marked, so that a
// stale handle in a queued message is recognised and never dereferenced
// after it was freed).
std::vector<std::unique_ptr<Window>>& Windows();

// Opens the event log (path empty: no log). False with a message naming
// PLAT_LOG when the file cannot be written.
bool OpenLog(const std::string& path, std::string* error);
void CloseLog();
// What NoteEvidenceLost was told, in order (each text once).
const std::vector<std::string>& LostEvidence();

// Back to the state of a fresh process (tests start the layer more than once
// when a test binary runs all its tests in one process).
void ResetWindows();
void ResetQueue();
void ResetCaret();
void ResetCursor();
void ResetKernel();
void ResetDelivery();

// Counts a modal box, dialog or menu tracking as running while it lives
// (ModalDepth); a new game that unwinds through one leaves the count right.
class ModalScope {
public:
    ModalScope();
    ~ModalScope();
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;
};

// The words of one line of a small text resource, a '#' comment cut off:
// up to `most` into `out`; their count, or -1 when the line has more.
int SplitWords(std::string_view line, std::string_view* out, int most);

// A fault of a small text resource into *error (when given): "line N: why",
// or `why` alone for line 0 (the whole text). Returns false.
bool ResourceFault(std::string* error, int line, const std::string& why);

// Reads a small text resource of `size` bytes (at most `limit`) line by
// line: each line with words is split into `words` (room for `most`) and
// given to take(line number from 1, count), count -1 when the line has more
// than `most`; reading stops at the first that returns false. A text over
// the limit or a line with a NUL byte is a fault of its own (ResourceFault).
// Returns whether every line was taken.
template <class Take>
bool ReadResourceLines(const char* text, std::size_t size, std::size_t limit, std::string_view* words, int most,
                       std::string* error, Take take) {
    if (size > limit) return ResourceFault(error, 0, "longer than " + std::to_string(limit) + " bytes");
    int number = 0;
    for (std::size_t i = 0; text && i < size;) {
        std::size_t end = i;
        while (end < size && text[end] != '\n') ++end;
        const std::string_view line(text + i, end - i);
        i = end + 1;
        ++number;
        if (line.find('\0') != std::string_view::npos) return ResourceFault(error, number, "a NUL byte");
        const int count = SplitWords(line, words, most);
        if (count != 0 && !take(number, count)) return false;
    }
    return true;
}

// The caret belongs to a window that goes away.
void WindowGone(Window* w);

// True while a window procedure may be called for w (not destroyed, or in
// the middle of its destruction).
bool IsLive(Window* w);

// Key-down and key-up messages as the queue hands them out: the key-state
// table that translation reads (modifiers held, lock keys toggled).
void NoteKeyMessage(const Msg& m);
void ResetKeys();

}  // namespace plat::core
