// embed_resources - turns the resource script into the program's resource table.
//
// Reads a script of lines "TYPE NUMBER PATH" ('#' starts a comment; TYPE is
// BITMAP, ICON, MENU, WAVE, CONTROLLER (a controller map) or LAYOUT (a
// layout for small screens); NUMBER 1..65535;
// PATH relative to the script's folder) and writes a C++ source that holds
// every file as a byte array and defines the plat::ResourceTable named on the
// command line. A file listed for
// several numbers is stored once. Optionally writes a make-style depfile so the
// build reruns the tool when any listed file changes.
//
// Depends on: the C++ standard library only (a host tool; links nothing of the
// program). Does not: look inside the files; their formats are checked by the
// tests.
//
// Usage: embed_resources SCRIPT OUTPUT.cpp HEADER TABLE_NAME [DEPFILE]
// Any unreadable script or file, malformed line or duplicate (type, number)
// prints "SCRIPT:LINE: error: ..." and exits with status 1 without writing.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct TypeName {
    const char* word;
    const char* enumerator;
};
const TypeName kTypes[] = {
    {"BITMAP", "Bitmap"},
    {"ICON", "Icon"},
    {"MENU", "Menu"},
    {"WAVE", "Wave"},
    {"CONTROLLER", "ControllerMap"},
    {"LAYOUT", "ScreenLayout"},
};

struct Entry {
    int line = 0;
    std::string type;        // enumerator name
    std::string typeWord;    // as written in the script
    long number = 0;
    std::string path;        // as written
    std::size_t blob = 0;    // index into the blobs
};

struct Blob {
    std::string file;  // canonical path
    std::vector<unsigned char> bytes;
};

[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    std::fprintf(stderr, "%s: error: %s\n", where.c_str(), what.c_str());
    std::exit(1);
}

bool ReadWhole(const fs::path& p, std::vector<unsigned char>& out, std::string& why) {
    std::error_code ec;
    if (fs::is_directory(p, ec)) {
        why = "is a folder, not a file";
        return false;
    }
    std::FILE* f = std::fopen(p.c_str(), "rb");
    if (!f) {
        why = std::strerror(errno);
        return false;
    }
    out.clear();
    unsigned char buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
    bool bad = std::ferror(f);
    std::fclose(f);
    if (bad) {
        why = "read error";
        return false;
    }
    return true;
}

// Escapes a path for a make-style depfile (spaces and '#', '$').
std::string DepEscape(const std::string& s) {
    std::string r;
    for (char c : s) {
        if (c == ' ' || c == '#') r += '\\';
        if (c == '$') r += '$';
        r += c;
    }
    return r;
}

void WriteFileOrFail(const std::string& path, const std::string& text) {
    // Leave an unchanged file alone so that nothing depending on it rebuilds.
    std::vector<unsigned char> old;
    std::string why;
    if (ReadWhole(path, old, why) && std::string(old.begin(), old.end()) == text) return;
    std::string tmp = path + ".tmp";
    {
        std::ofstream o(tmp, std::ios::binary);
        o << text;
        if (!o) Fail(path, "cannot write the output");
    }
    std::error_code ec;
    fs::rename(tmp, path, ec);
    if (ec) Fail(path, "cannot write the output: " + ec.message());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5 && argc != 6) {
        std::fprintf(stderr, "usage: %s SCRIPT OUTPUT.cpp HEADER TABLE_NAME [DEPFILE]\n", argv[0]);
        return 2;
    }
    const std::string script = argv[1], output = argv[2], header = argv[3], table = argv[4];
    const std::string depfile = argc == 6 ? argv[5] : "";

    std::vector<unsigned char> scriptBytes;
    std::string why;
    if (!ReadWhole(script, scriptBytes, why)) Fail(script, "cannot read the resource script: " + why);
    const fs::path base = fs::path(script).parent_path();

    std::vector<Entry> entries;
    std::vector<Blob> blobs;
    std::map<std::string, std::size_t> blobByFile;
    std::map<std::pair<std::string, long>, int> seen;  // (type, number) -> line

    std::istringstream in(std::string(scriptBytes.begin(), scriptBytes.end()));
    std::string text;
    int lineNo = 0;
    while (std::getline(in, text)) {
        ++lineNo;
        const std::string where = script + ":" + std::to_string(lineNo);
        if (auto hash = text.find('#'); hash != std::string::npos) text.erase(hash);
        std::istringstream words(text);
        std::string typeWord, numberWord, path, extra;
        if (!(words >> typeWord)) continue;  // blank or comment
        if (!(words >> numberWord >> path))
            Fail(where, "expected \"TYPE NUMBER FILE\", got \"" + text + "\"");
        if (words >> extra) Fail(where, "unexpected \"" + extra + "\" after the file name");

        Entry e;
        e.line = lineNo;
        e.typeWord = typeWord;
        for (const TypeName& t : kTypes)
            if (typeWord == t.word) e.type = t.enumerator;
        if (e.type.empty())
            Fail(where, "unknown resource type \"" + typeWord +
                            "\" (BITMAP, ICON, MENU, WAVE, CONTROLLER or LAYOUT)");
        char* end = nullptr;
        errno = 0;
        e.number = std::strtol(numberWord.c_str(), &end, 10);
        if (errno || *end || numberWord.empty() || e.number < 1 || e.number > 65535)
            Fail(where, "resource number \"" + numberWord + "\" is not in 1..65535");
        auto key = std::make_pair(e.type, e.number);
        if (auto it = seen.find(key); it != seen.end())
            Fail(where, "duplicate resource " + typeWord + " " + std::to_string(e.number) +
                            " (first defined at line " + std::to_string(it->second) + ")");
        seen[key] = lineNo;

        e.path = path;
        fs::path full = base / path;
        std::error_code ec;
        fs::path canon = fs::weakly_canonical(full, ec);
        std::string id = ec ? full.string() : canon.string();
        if (auto it = blobByFile.find(id); it != blobByFile.end()) {
            e.blob = it->second;
        } else {
            Blob b;
            b.file = id;
            if (!ReadWhole(full, b.bytes, why))
                Fail(where, "cannot read " + typeWord + " " + std::to_string(e.number) + " file \"" +
                                full.string() + "\": " + why);
            e.blob = blobs.size();
            blobByFile[id] = blobs.size();
            blobs.push_back(std::move(b));
        }
        entries.push_back(std::move(e));
    }

    std::string out;
    out.reserve(16 << 20);
    out += "// Generated by embed_resources from " + fs::path(script).filename().string() +
           ". Do not edit.\n";
    out += "#include \"" + header + "\"\n\nnamespace {\n\n";
    for (std::size_t i = 0; i < blobs.size(); ++i) {
        const auto& bytes = blobs[i].bytes;
        out += "// " + fs::path(blobs[i].file).filename().string() + ", " +
               std::to_string(bytes.size()) + " bytes\n";
        // One byte more than the file: a terminating zero, outside the recorded
        // size, so that text resources can be read as C strings as well.
        out += "alignas(8) const unsigned char blob" + std::to_string(i) + "[" +
               std::to_string(bytes.size() + 1) + "] = {\n";
        char num[8];
        for (std::size_t k = 0; k < bytes.size(); ++k) {
            std::snprintf(num, sizeof num, "%u,", unsigned(bytes[k]));
            out += num;
            if (k % 32 == 31) out += '\n';
        }
        out += "0};\n\n";
    }
    out += "const plat::ResourceEntry entries[] = {\n";
    for (const Entry& e : entries)
        out += "    {plat::ResourceType::" + e.type + ", " + std::to_string(e.number) + ", blob" +
               std::to_string(e.blob) + ", " + std::to_string(blobs[e.blob].bytes.size()) +
               "},  // " + e.path + "\n";
    if (entries.empty()) out += "    {plat::ResourceType::Bitmap, 0, nullptr, 0},\n";
    out += "};\n\n}  // namespace\n\n";
    out += "extern const plat::ResourceTable " + table + ";\n";
    out += "const plat::ResourceTable " + table + "{entries, " + std::to_string(entries.size()) +
           "};\n";
    WriteFileOrFail(output, out);

    if (!depfile.empty()) {
        std::string dep = DepEscape(output) + ":";
        dep += " \\\n  " + DepEscape(fs::absolute(script).string());
        for (const Blob& b : blobs) dep += " \\\n  " + DepEscape(b.file);
        dep += "\n";
        WriteFileOrFail(depfile, dep);
    }
    return 0;
}
