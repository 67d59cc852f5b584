#pragma once
// Test support for the project-wide operations: a project file in a scratch
// folder holding legacy sections in English and French, some of which refer
// to others, and the reference databases built from our data files.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/KVTPIO.h"
#include "store/SectionFormat.h"
#include "store/TransactionState.h"
#include "tests/headers/LegacyText.h"
#include "tests/store/StoreFileTest.h"

namespace ops {

inline std::string databasePath(const char* name) { return std::string(KVT_DATABASE_DIR) + "/" + name; }

// A section's text: ruler, three header rows, the title block and a body of
// the given paragraph lines (plain lines at column 1).
inline std::string sectionText(const std::string& number, const std::string& title,
                               const std::vector<std::string>& body, bool french = false) {
    using namespace legacy;
    std::string t = ruler();
    t += line('\0', row1("Velmoran Regional", title, "Section " + number));
    t += line('\0', row1("Master Construction", "", "Page 1"));
    t += line('\0', row1("Specification", "", "2024-05-01"));
    t += empty();
    t += line('\0', "SECTION " + number);
    t += empty();
    t += line('\0', title);
    t += empty();
    t += line('\0', french ? "PARTIE 1 G\x90N\x90RALIT\x90S" : "PART 1 GENERAL");
    t += empty();
    t += line('\0', french ? "1.1  Contenu de la section" : "1.1  Summary");
    t += empty();
    for (const std::string& b : body) t += line('\x01', ".1   " + b) + empty();
    t += empty();
    t += line('\0', french ? "FIN DE SECTION" : "END OF SECTION");
    return t;
}

class ProjectOperationsTest : public StoreFileTest {
protected:
    ProjectOperationsTest() {
        const std::string p = path("project.spp");
        EXPECT_EQ(store->createProject(3, slot, 0, 1, &p, true), rc::OK);
        TransactionState::setCurrent(&changes);
    }
    ~ProjectOperationsTest() override { TransactionState::setCurrent(nullptr); }

    // number: as typed ("01 33 00" or "09900"); title in ANSI for the record.
    codenum add(const std::string& number, const std::string& title, const std::vector<std::string>& body = {},
                bool french = false, std::uint8_t pages = 3) {
        SectionEntry e;
        e.kind = 0;
        e.state = SectionEntry::kStateNormal;
        e.parseNumber(number);
        e.attributeUse = pages;
        for (std::size_t i = 0; i < title.size() && i < 79; ++i) e.title[i] = title[i];
        codenum code = kNoSection;
        EXPECT_EQ(store->addSectionBuffer(slot, e, nullptr, code, sectionText(number, title, body, french)), rc::OK);
        if (french) store->setFlagVal(code, SectionFormat::kFrench, 1);
        else store->setFlagVal(code, SectionFormat::kFrench, 0);
        return code;
    }

    // The stored text of a section, without its ruler line.
    std::string textOf(codenum code) {
        std::string text;
        std::size_t length = 0;
        EXPECT_EQ(store->copySectionText(code, text, length, 1u << 20), rc::OK);
        return text;
    }

    // The current versions whose flags carry the mask.
    std::vector<codenum> withFlag(std::uint8_t mask) {
        std::vector<codenum> out;
        SectionCriteria any;
        any.add(SectionCriteria::kAnyKind, SectionCriteria::kAnyState, mask, 0);
        for (codenum c = store->firstSection(slot, true, any); !isNoSection(c); c = store->nextSection(c, true, any))
            out.push_back(c);
        return out;
    }

    // Lines of a text split at CR LF.
    static std::vector<std::string> splitLines(const std::string& text) {
        std::vector<std::string> out;
        std::size_t pos = 0;
        while (pos < text.size()) {
            std::size_t end = text.find("\r\n", pos);
            if (end == std::string::npos) end = text.size();
            out.push_back(text.substr(pos, end - pos));
            pos = end + 2;
        }
        return out;
    }

    TransactionState changes;
};

}  // namespace ops
