#pragma once
// Helpers for the paragraph and inline element tests: a fixture that reads
// paragraph-family elements from a text through the program's parser, with
// the section content's maps, and formats them into recorded lines.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ParserTestSupport.h"
#include "RecordingOutput.h"
#include "common/CMapStringToReferenceID.h"
#include "common/CMapStringToStandSummary.h"
#include "document/elements/NumberingRecord.h"
#include "document/elements/Para.h"
#include "document/elements/Part.h"
#include "document/elements/SpecNote.h"
#include "document/elements/SubPara.h"
#include "document/formatter/Formatter.h"
#include "document/lexer/TagNumbers.h"
#include "document/output/OutputWriters.h"

namespace paratest {

// The maps a section content hands its paragraphs; they delete what the
// paragraphs put in.
struct SectionMaps {
    CMapStringToStandSummary standards;
    CMapStringToReferenceID english;
    CMapStringToReferenceID french;

    SectionMaps() = default;
    SectionMaps(const SectionMaps&) = delete;
    SectionMaps& operator=(const SectionMaps&) = delete;
    ~SectionMaps() {
        for (auto it = standards.begin(); it != standards.end(); ++it) delete it->second;
        for (auto* map : {&english, &french})
            for (auto it = map->begin(); it != map->end(); ++it) delete it->second;
    }
    Para::ReferenceMaps referenceMaps() { return {&english, &french, nullptr}; }
};

class ParagraphTest : public parsertest::ParserTest {
protected:
    void SetUp() override {
        ParserTest::SetUp();
        outputWriters().setConversionLog(&notes);
    }
    void TearDown() override {
        outputWriters().setConversionLog(nullptr);
        ParserTest::TearDown();
    }

    // The first element of the text, read as the paragraph class of its tag
    // (PARTs numbered by their tag, notes 0, paragraphs 1).  `privacy` is
    // the selection of the conversion.
    std::unique_ptr<Para> readPara(std::string_view sgml, int privacy = 0) {
        open(sgml);
        sgmlParser().options().privacy = privacy;
        SGMLParser& p = sgmlParser();
        int start = 0;
        int number = 0;
        while (p.nextTag(start, number)) {
            if (!start) {
                p.clearText();
                continue;
            }
            p.pending().clearText();
            const NumberingRecord section;  // as a section content prepares it
            const auto maps = sections.referenceMaps();
            if (number >= tagnum::kGeneral && number <= tagnum::kExecutio)
                return std::make_unique<Part>(number, nullptr, section, number - tagnum::kGeneral + 1,
                                              &sections.standards, maps);
            if (number >= tagnum::kSpecNote && number <= tagnum::kInfosht)
                return std::make_unique<SpecNote>(number, nullptr, section, 0, &sections.standards, maps);
            NumberingRecord part = section;
            part.depth = 0;
            part.numbers[0] = 1;
            if (number == tagnum::kSubPara)
                return std::make_unique<SubPara>(number, nullptr, part, 1, &sections.standards, maps);
            return std::make_unique<Para>(number, nullptr, part, 1, &sections.standards, maps);
        }
        return nullptr;
    }

    // Formats the element (its own operation) and returns the text of each
    // line handed over.
    std::vector<std::string> format(Tag& element, int language = 0) {
        RecordingCallback out;
        formatter().reset();
        element.outputTo(language, out);
        formatter().endParagraph(out);
        recorded = out.lines;
        std::vector<std::string> texts;
        for (const auto& l : out.lines) texts.push_back(l.chars);
        return texts;
    }

    // All formatted characters as one text, lines joined by "|".
    std::string formatJoined(Tag& element, int language = 0) {
        std::string all;
        for (const std::string& line : format(element, language)) all += line + "|";
        return all;
    }

    int skipped(int counter) const { return sgmlParser().options().skipped[static_cast<std::size_t>(counter)]; }

    SectionMaps sections;
    RecordingLog notes;
    std::vector<RecordedLine> recorded;
};

}  // namespace paratest
