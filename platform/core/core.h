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
