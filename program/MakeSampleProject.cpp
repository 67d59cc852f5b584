// Writes a sample project from the text sources of resources/sample:
//   kvt-make-sample <source folder> <project file> <0 English | 1 French>
// Structured masters (".sgm") go into both projects, legacy sections
// ("<number>.en.txt", "<number>.fr.txt") into the project of their language.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/PathMapper.h"
#include "store/KVTPIO.h"
#include "store/ProjectHeader.h"
#include "store/ResultCodes.h"
#include "store/SectionEntry.h"
#include "text/ANSI_OEM_Cnvrt.h"

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

// The ruler line every stored text begins with (the store keeps its own).
const std::string kRuler = "\x00\x03!!6 6;@EJOTY^chhhhhh!! ! ! #!"s + std::string(15, ' ') + "\r\n";

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string ansi(const std::string& utf8) {
    const auto text = PathMapper::utf8ToAnsi(utf8);
    if (!text) {
        std::fprintf(stderr, "kvt-make-sample: text outside Windows-1252: %s\n", utf8.c_str());
        std::exit(1);
    }
    return *text;
}

std::string oem(const std::string& utf8) {
    static const ANSI_OEM_Cnvrt table;
    std::string out = ansi(utf8);
    for (char& c : out) {
        const auto b = static_cast<std::uint8_t>(c);
        if (b >= 0x80) c = static_cast<char>(table.toOem(b));
    }
    return out;
}

std::string between(const std::string& text, const std::string& open, const std::string& close) {
    const std::size_t a = text.find(open);
    if (a == std::string::npos) return {};
    const std::size_t b = text.find(close, a + open.size());
    return b == std::string::npos ? std::string() : text.substr(a + open.size(), b - a - open.size());
}

std::string line(const std::string& text) { return "\0"s + text + "\r\n"; }

std::string padded(std::string text, std::size_t width) {
    text.resize(std::max(text.size(), width), ' ');
    return text;
}

// Legacy text: three page-header rows, then the body, each line led by its
// format byte.
std::string legacyText(const std::string& number, const std::string& title, const std::vector<std::string>& body,
                       bool french) {
    const std::string project = french ? oem("Projet de démonstration") : "Sample Project";
    std::string text = kRuler;
    text += line(padded(project, 26) + padded(title, 30) + "Section " + number);
    text += line(padded(french ? "Devis directeur" : "Master Specification", 56) + (french ? "Page 1" : "Page 1"));
    text += line(padded("", 56) + "2007-01-15");
    text += line("");
    for (const std::string& l : body) text += line(l);
    return text;
}

SectionEntry entryFor(const std::string& number, const std::string& ansiTitle, std::int32_t kind) {
    SectionEntry e;
    e.kind = kind;
    e.state = SectionEntry::kStateNormal;
    e.parseNumber(number);
    const std::size_t n = std::min(ansiTitle.size(), e.title.size() - 1);
    std::copy_n(ansiTitle.begin(), n, e.title.begin());
    return e;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: kvt-make-sample <source folder> <project file> <0|1>\n");
        return 2;
    }
    const fs::path sources = argv[1];
    const std::string target = argv[2];
    const bool french = std::string(argv[3]) == "1";
    std::error_code ec;
    fs::remove(target, ec);

    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(sources)) files.push_back(e.path());
    std::sort(files.begin(), files.end());

    KVTPIO store;
    int slot = 0;
    if (const int r = store.createProject(ProjectHeader::kTypeProject, slot, french ? 1 : 0, 1, nullptr, true);
        r != rc::OK) {
        std::fprintf(stderr, "kvt-make-sample: cannot create %s (%d)\n", target.c_str(), r);
        return 1;
    }
    int added = 0;
    for (const fs::path& p : files) {
        const std::string name = p.filename().string();
        const std::string number = name.substr(0, name.find('.'));
        const std::string content = readFile(p);
        std::string text;
        SectionEntry entry;
        if (p.extension() == ".sgm") {
            const std::string titles = between(content, "<title>", "</title>");
            const std::string title = between(titles, french ? "<fr>" : "<eng>", french ? "</fr>" : "</eng>");
            entry = entryFor(number, ansi(title), SectionEntry::kKindMaster);
            text = kRuler + oem(content);
        } else if (name.size() > 7 && name.substr(name.size() - 7) == (french ? ".fr.txt" : ".en.txt")) {
            std::istringstream in(content);
            std::string title;
            std::getline(in, title);
            std::vector<std::string> body;
            for (std::string l; std::getline(in, l);) body.push_back(oem(l));
            entry = entryFor(number, ansi(title), SectionEntry::kKindOrdinary);
            entry.languageMask = 1;
            entry.languageValue = french ? 1 : 0;
            text = legacyText(number, oem(title), body, french);
        } else {
            continue;
        }
        codenum code = kNoSection;
        if (const int r = store.addSectionBuffer(slot, entry, nullptr, code, text); r != rc::OK) {
            std::fprintf(stderr, "kvt-make-sample: cannot add %s (%d)\n", name.c_str(), r);
            return 1;
        }
        ++added;
    }
    // A new project is temporary until saved under its name.
    int saved = 0;
    if (const int r = store.saveProjectAs(slot, target, saved, ProjectHeader::kTypeProject); r != rc::OK) {
        std::fprintf(stderr, "kvt-make-sample: cannot save %s (%d)\n", target.c_str(), r);
        return 1;
    }
    store.closeProject(saved);
    std::printf("kvt-make-sample: %s with %d sections\n", target.c_str(), added);
    return 0;
}
