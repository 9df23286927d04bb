// launcher.cpp - brixelfall-launcher.exe, what the installed game's Start-menu
// shortcut starts: it makes the player's folder for the game,
// %APPDATA%\Brixelfall (the roaming application data of the user who starts
// it), when it is missing, and starts brixelfall.exe from its own folder in
// that folder, so that every player keeps one high-score table, vorpel.dat,
// wherever the game is installed and whoever installed it. A shortcut alone
// cannot do this: its working folder is fixed when it is made (the
// installing user's, for a shortcut of all users) and must already exist.
//
// The game gets the launcher's arguments and standard handles and no console
// window of its own; the launcher waits for it and ends with its status.
// When the folder cannot be made or the game cannot be started, a message box
// says why and the status is 1.
#include <windows.h>

#include <shlobj.h>

#include <string>

namespace {

const wchar_t kTitle[] = L"Brixelfall";

int Fail(const std::wstring& what, DWORD error) {
    wchar_t* text = nullptr;
    ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message = what;
    if (text) {
        message += L"\n\n";
        message += text;
        ::LocalFree(text);
    }
    ::MessageBoxW(nullptr, message.c_str(), kTitle, MB_OK | MB_ICONERROR);
    return 1;
}

// The player's folder for the game, made when missing; empty on failure,
// with the reason in `error`.
std::wstring PlayerFolder(DWORD& error) {
    wchar_t* roaming = nullptr;
    const HRESULT got = ::SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_CREATE, nullptr, &roaming);
    if (FAILED(got)) {
        if (roaming) ::CoTaskMemFree(roaming);
        error = HRESULT_CODE(got);
        return {};
    }
    std::wstring folder = std::wstring(roaming) + L"\\Brixelfall";
    ::CoTaskMemFree(roaming);
    if (!::CreateDirectoryW(folder.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS) {
        error = ::GetLastError();
        return {};
    }
    return folder;
}

// The game beside this program.
std::wstring GamePath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        if (n == 0) return {};
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2);
    }
    const auto slash = path.find_last_of(L"\\/");
    return path.substr(0, slash == std::wstring::npos ? 0 : slash + 1) + L"brixelfall.exe";
}

// This program's command line without its own name: the game's arguments.
std::wstring Arguments() {
    const wchar_t* p = ::GetCommandLineW();
    if (*p == L'"') {
        ++p;
        while (*p && *p != L'"') ++p;
        if (*p) ++p;
    } else {
        while (*p && *p != L' ' && *p != L'\t') ++p;
    }
    while (*p == L' ' || *p == L'\t') ++p;
    return p;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    DWORD error = 0;
    const std::wstring folder = PlayerFolder(error);
    if (folder.empty()) return Fail(L"The folder for Brixelfall's high scores cannot be made.", error);
    const std::wstring game = GamePath();
    std::wstring line = L"\"" + game + L"\"";
    const std::wstring args = Arguments();
    if (!args.empty()) line += L" " + args;

    STARTUPINFOW start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    start.hStdOutput = ::GetStdHandle(STD_OUTPUT_HANDLE);
    start.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(game.c_str(), line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                          folder.c_str(), &start, &process)) {
        return Fail(L"Brixelfall cannot be started:\n" + game, ::GetLastError());
    }
    ::CloseHandle(process.hThread);
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 1;
    ::GetExitCodeProcess(process.hProcess, &status);
    ::CloseHandle(process.hProcess);
    return int(status);
}
