// runtime.cpp - the package's thin pass-through to the platform's C runtime
// and kernel services that a program on the package needs besides drawing:
// the random generator, the calendar time, the tick count, sleeping, wave
// playback from the program's resources, the quit message, the end of the
// process, and the safe reading and whole replacement of a data file.
//
// Depends on: plat.h.
// Does not: keep any state of its own; each function is one platform call.
#include "qrv.h"

void PlaySoundResource(int id) { plat::PlayWaveResource(nullptr, id); }

int QrvRandom() { return plat::Random(); }

void QrvSeedRandom(unsigned seed) { plat::SeedRandom(seed); }

long long QrvTime() { return static_cast<long long>(plat::Time()); }

std::uint32_t QrvTickCount() { return plat::GetTickCount(); }

void QrvSleep(std::uint32_t milliseconds) { plat::Sleep(milliseconds); }

void QrvPostQuitMessage(int exitCode) { plat::PostQuitMessage(exitCode); }

void QrvExit(int status) { plat::Exit(status); }

bool QrvReadDataFile(const char* path, std::size_t limit, std::string& out) {
    return plat::ReadFileStart(path, limit, out, true);
}

plat::FileUpdate QrvUpdateDataFile(const char* path, std::size_t limit,
                                   const std::function<std::string(const std::string&)>& change,
                                   std::string* why, plat::FileLock lock) {
    return plat::UpdateFile(path, limit, change, why, lock);
}
