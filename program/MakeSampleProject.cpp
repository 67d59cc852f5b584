// Writes a sample project from the text sources of resources/sample:
//   kvt-make-sample <source folder> <project file> <0 English | 1 French>
// Structured masters (".sgm") go into both projects, as masters (state 0)
// that the structured exports find; legacy sections ("<number>.en.txt",
// "<number>.fr.txt") into the project of their language, marked with it in
// the ruler and the entry, with the versions the source gives (README).

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/ANSI_OEM_Cnvrt.h"
#include "platform/PathMapper.h"
#include "platform/ResultCodes.h"
#include "store/KVTPIO.h"
#include "store/ProjectHeader.h"
#include "store/SectionEntry.h"
#include "store/SectionFormat.h"
#include "store/SectionRecord.h"

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

// The ruler line every stored text begins with (the store keeps its own):
// byte 45 is the language, blank English, "!" French.
const std::string kRuler = "\x00\x03!!6 6;@EJOTY^chhhhhh!! ! ! #!"s + std::string(15, ' ') + "\r\n";
const std::string kFrenchRuler = "\x00\x03!!6 6;@EJOTY^chhhhhh!! ! ! #!"s + std::string(14, ' ') + "!\r\n";

// Where the body of an article line starts (side-heading layout).
constexpr std::size_t kBodyColumn = 22;
const std::string kNextVersion = "--- next version ---";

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

std::string line(const std::string& text, int format = 0) {
    return std::string(1, static_cast<char>(format)) + text + "\r\n";
}

std::string padded(std::string text, std::size_t width) {
    text.resize(std::max(text.size(), width), ' ');
    return text;
}

// One line of a legacy source (README) in the stored form; the previous
// line's length for "{_}".
std::string bodyLine(const std::string& source, std::size_t& previousLength) {
    if (source == "{_}") return std::string("@") + std::string(previousLength, '_') + "\r\n";
    if (source.size() >= 3 && source[0] == '{') {
        const std::size_t close = source.find('}');
        const int format = std::atoi(source.substr(1, close - 1).c_str());
        if (close == std::string::npos || format < 1 || format > 10) {
            std::fprintf(stderr, "kvt-make-sample: bad line %s\n", source.c_str());
            std::exit(1);
        }
        const std::string text = oem(source.substr(close + 1));
        previousLength = text.size();
        return line(text, format);
    }
    std::string text;
    if (const std::size_t tab = source.find('\t'); tab != std::string::npos)
        text = padded(oem(source.substr(0, tab)), kBodyColumn - 1) + oem(source.substr(tab + 1));
    else
        text = oem(source);
    previousLength = text.size();
    return line(text);
}

// Legacy text: the ruler, three page-header rows and their rule, then the
// body.
std::string legacyText(const std::string& number, const std::string& title, const std::vector<std::string>& body,
                       bool french) {
    const std::string project = french ? oem("Projet de démonstration") : "Sample Project";
    std::string text = french ? kFrenchRuler : kRuler;
    text += line(padded(project, 26) + padded(title, 30) + "Section " + number);
    text += line(padded(french ? "Devis directeur" : "Master Specification", 56) + "Page 1");
    text += line(padded("", 56) + "2007-01-15");
    text += "@" + std::string(72, '_') + "\r\n";
    text += line("");
    std::size_t previousLength = 0;
    for (const std::string& l : body) text += bodyLine(l, previousLength);
    return text;
}

SectionEntry entryFor(const std::string& number, const std::string& ansiTitle, std::int32_t kind) {
    SectionEntry e;
    e.kind = kind;
    // Masters are stored in state 0, as adding a master file stores them.
    e.state = kind == SectionEntry::kKindMaster ? 0 : SectionEntry::kStateNormal;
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
    // The French project's page format is French too.
    if (french) store.slotAt(slot)->header->defaultFormat.flags |= SectionFormat::kFrench;
    int added = 0;
    for (const fs::path& p : files) {
        const std::string name = p.filename().string();
        const std::string number = name.substr(0, name.find('.'));
        const std::string content = readFile(p);
        std::vector<std::string> versions;  // legacy texts, oldest first
        SectionEntry entry;
        if (p.extension() == ".sgm") {
            const std::string titles = between(content, "<title>", "</title>");
            const std::string title = between(titles, french ? "<fr>" : "<eng>", french ? "</fr>" : "</eng>");
            entry = entryFor(number, ansi(title), SectionEntry::kKindMaster);
            versions.push_back(kRuler + oem(content));
        } else if (name.size() > 7 && name.substr(name.size() - 7) == (french ? ".fr.txt" : ".en.txt")) {
            std::istringstream in(content);
            std::string title;
            std::getline(in, title);
            std::vector<std::string> body;
            for (std::string l;;) {
                const bool more = static_cast<bool>(std::getline(in, l));
                if (!more || l == kNextVersion) {
                    versions.push_back(legacyText(number, oem(title), body, french));
                    body.clear();
                    if (!more) break;
                    continue;
                }
                body.push_back(l);
            }
            entry = entryFor(number, ansi(title), SectionEntry::kKindOrdinary);
            entry.languageMask = 1;
            entry.languageValue = french ? 1 : 0;
        } else {
            continue;
        }
        codenum code = kNoSection;
        if (const int r = store.addSectionBuffer(slot, entry, nullptr, code, versions.front()); r != rc::OK) {
            std::fprintf(stderr, "kvt-make-sample: cannot add %s (%d)\n", name.c_str(), r);
            return 1;
        }
        // Each later version is stored as an edit of the one before would be.
        for (std::size_t v = 1; v < versions.size(); ++v) {
            codenum next = kNoSection;
            int r = store.ZopenSection(code, 0, false, 0, false, false);
            if (r == rc::OK) r = store.zcloseSection(code, versions[v], next, false);
            if (r != rc::OK) {
                std::fprintf(stderr, "kvt-make-sample: cannot store version %zu of %s (%d)\n", v + 1, name.c_str(), r);
                return 1;
            }
            code = next;
            // The new version keeps the section's language.
            if (SectionRecord* record = store.getSectionRecord(code)) {
                record->languageMask = entry.languageMask;
                record->languageValue = entry.languageValue;
            }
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
