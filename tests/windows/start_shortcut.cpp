// start_shortcut.cpp - start-shortcut.exe LINK: starts a shell link (.lnk) as
// the Windows shell does when a person opens it: the link's target with its
// arguments, in its working folder, through the shell's own reading of the
// file (IShellLinkW). Prints the three, one a line (UTF-8), waits for the
// program and ends with its status; 125 when the link cannot be read or its
// program not started. The installer's test uses it where Wine has no shell
// to open the Start menu's shortcut with.
#include <windows.h>

#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <cstdio>
#include <string>

namespace {

std::string Utf8(const wchar_t* text) {
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(std::size_t(n > 0 ? n : 1), '\0');
    if (n > 0) ::WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr);
    out.resize(out.size() - 1);
    return out;
}

int Fail(const char* what) {
    std::fprintf(stderr, "start-shortcut: %s\n", what);
    return 125;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) return Fail("usage: start-shortcut LINK");
    if (FAILED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return Fail("no COM");
    IShellLinkW* link = nullptr;
    if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                  reinterpret_cast<void**>(&link))))
        return Fail("no shell link object");
    IPersistFile* file = nullptr;
    if (FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))) ||
        FAILED(file->Load(argv[1], STGM_READ)))
        return Fail("the link cannot be read");
    wchar_t target[MAX_PATH] = L"", arguments[4096] = L"", folder[MAX_PATH] = L"";
    if (FAILED(link->GetPath(target, MAX_PATH, nullptr, SLGP_RAWPATH)) || !*target)
        return Fail("the link has no target");
    link->GetArguments(arguments, 4096);
    link->GetWorkingDirectory(folder, MAX_PATH);
    std::printf("target %s\narguments %s\nfolder %s\n", Utf8(target).c_str(), Utf8(arguments).c_str(),
                Utf8(folder).c_str());
    std::fflush(stdout);

    std::wstring line = L"\"" + std::wstring(target) + L"\"";
    if (*arguments) line += L" " + std::wstring(arguments);
    STARTUPINFOW start{};
    start.cb = sizeof start;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(target, line.data(), nullptr, nullptr, FALSE, 0, nullptr, *folder ? folder : nullptr,
                          &start, &process))
        return Fail("the link's program cannot be started");
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 125;
    ::GetExitCodeProcess(process.hProcess, &status);
    return int(status);
}
