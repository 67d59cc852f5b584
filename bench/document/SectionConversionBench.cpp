/*
 * Times the reading of one generated master in three ways: full conversion to text, a walk over
 * its tokens, and the header read. The master is built before each timed loop, so string building
 * stays out of the figures. The conversion and the header read use the parser that sgmlParser()
 * returns by reference and give it the input again on each pass; the lexer benchmark owns its
 * TagServr. The first two run at the same sizes, 10 and 60 paragraphs per part, so their byte
 * rates can be set side by side.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "document/lexer/TagServr.h"
#include "document/parser/SGMLParser.h"

namespace {

// A large master section: three PARTs of titled paragraphs, each with
// subparagraphs in both languages (with options, fill-ins, superscripts and
// standard designations), spec notes, a private subparagraph, tables and
// nested lists.
std::string largeMaster(int paragraphsPerPart) {
    // Number and title sit in these opening lines, ahead of the three parts, so the size argument
    // leaves the header unchanged.
    std::string s = "<!DOCTYPE kvt SYSTEM \"kvt.dtd\">\n<kvt>\n<sect id=\"S092116\">\n<header>\n<no>09 21 16</no>\n"
                    "<title><eng>Gypsum Board Assemblies</eng><fr>Assemblages de plaques de pl&acirc;tre</fr></title>\n"
                    "</header>\n<sectcon>\n<aprvldt>2005-05-17</aprvldt>\n";
    const char* parts[] = {"general", "products", "execution"};
    for (const char* part : parts) {
        s += "<" + std::string(part) + ">\n";
        for (int p = 0; p < paragraphsPerPart; ++p) {
            s += "<para>\n<title><eng>PARAGRAPH TITLE " + std::to_string(p) + "</eng><fr>TITRE DE L'ARTICLE " +
                 std::to_string(p) + "</fr></title>\n";
            for (int sp = 0; sp < 6; ++sp) {
                // Only the fourth of the six subparagraphs is private; sp 0, 1, 2, 4 and 5 take
                // the plain tag.
                s += sp == 3 ? "<SubPara privpub=\"private\">\n" : "<SubPara>\n";
                s += "<text><eng>Provide gypsum board to ASTM C1396 in thickness of <options>12.7 mm</options> "
                     "<options>15.9 mm</options>, installed at 20<sup>o</sup>C and sealed to CAN/CSA-A123.1 "
                     "as shown on the drawings and as scheduled <empty>.</eng>\n"
                     "<fr>Fournir des plaques de pl&acirc;tre conformes &agrave; la norme ASTM C1396, "
                     "d'&eacute;paisseur <options>12,7 mm</options>, pos&eacute;es &agrave; 20<sup>o</sup>C.</fr>"
                     "</text>\n</SubPara>\n";
            }
            // The remainders spread the extra material. With 10 paragraphs a part, p = 1, 4 and 7
            // get a table, 2, 5 and 8 a list, and 0, 4 and 8 a note, so p = 4 carries both a table
            // and a note.
            if (p % 3 == 1) {
                s += "<table><tblttl><eng>Board schedule</eng><fr>Tableau des plaques</fr></tblttl>\n"
                     "<tgroup cols=3><colspec colname=c1 colwidth=96pt><colspec colname=c2 colwidth=180pt>"
                     "<colspec colname=c3 colwidth=240pt>\n<thead><row><entry><eng>Type</eng><fr>Type</fr></entry>"
                     "<entry><eng>Thickness</eng><fr>&Eacute;paisseur</fr></entry><entry><eng>Use</eng>"
                     "<fr>Usage</fr></entry></row></thead>\n<tbody>\n";
                for (int r = 0; r < 4; ++r)
                    s += "<row><entry><eng>X</eng><fr>X</fr></entry><entry><eng>15.9 mm</eng><fr>15,9 mm</fr>"
                         "</entry><entry><eng>Fire-rated walls and ceilings to <standref idref=ASTM>ASTM C1396"
                         "</standref></eng><fr>Murs et plafonds coupe-feu</fr></entry></row>\n";
                s += "</tbody></tgroup></table>\n";
            }
            // The English list has three items, with two more nested under the second; the French
            // one has two, so the languages differ in structure as well as in words.
            if (p % 3 == 2)
                s += "<SubPara>\n<text><eng>Install in this order:<OL><LI><eng>framing, with studs at "
                     "<frac><nu>1</nu><de>2</de></frac> spacing</eng></LI><LI><eng>board</eng><UOL><LI><eng>"
                     "face layer</eng></LI><LI><eng>base layer</eng></LI></UOL></LI><LI><eng>joints, see "
                     "<sectref rid=\"S092900\">09 29 00</sectref></eng></LI></OL></eng><fr>Installer dans cet "
                     "ordre :<OL><LI><fr>ossature</fr></LI><LI><fr>plaques</fr></LI></OL></fr></text>\n"
                     "</SubPara>\n";
            if (p % 4 == 0)
                s += "<SpecNote>\n<text><eng>Edit this paragraph to suit the project requirements.</eng>"
                     "<fr>Modifier cet article selon les exigences du projet.</fr></text>\n</SpecNote>\n";
            s += "</para>\n";
        }
        s += "</" + std::string(part) + ">\n";
    }
    s += "</sectcon>\n</sect>\n</kvt>\n";
    return s;
}

// A whole master converted into legacy section text, as the store hands it out.
void BM_ConvertMasterSection(benchmark::State& state) {
    const std::string master = largeMaster(static_cast<int>(state.range(0)));
    SGMLParser& parser = sgmlParser();
    std::string out;
    for (auto _ : state) {
        // Set inside the loop, so handing over the input is part of the time of each pass.
        parser.setInputBuffer(master);
        int written = 0;
        parser.parseBufferToText(0, 0, 0, 0, &out, written, static_cast<int>(master.size()), ParseOptions{});
        benchmark::DoNotOptimize(out.data());
    }
    // The rate counts the master's bytes, not those of the text produced, which keeps it
    // comparable with the lexer's rate below.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(master.size()));
    state.counters["input"] = static_cast<double>(master.size());
    state.counters["output"] = static_cast<double>(out.size());
}
BENCHMARK(BM_ConvertMasterSection)->Arg(10)->Arg(60);

// The same master through the lexer alone (tokens, attributes, entity and
// designation handling), so that a change in the conversion's time shows
// whether it comes from reading or from formatting.
void BM_LexMasterSection(benchmark::State& state) {
    const std::string master = largeMaster(static_cast<int>(state.range(0)));
    TagServr lexer;
    int kind = 0;
    std::string name;
    for (auto _ : state) {
        // One lexer serves all passes, so it is reset, given the text and opened again before the
        // first getTag of each.
        lexer.resetInput();
        lexer.setMemoryTextView(master);
        lexer.openBuffer();
        int tokens = 0;
        while (lexer.getTag(kind, name) == 1) ++tokens;
        benchmark::DoNotOptimize(tokens);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(master.size()));
}
BENCHMARK(BM_LexMasterSection)->Arg(10)->Arg(60);

// The header alone, as the header tools read it.
void BM_ReadMasterHeader(benchmark::State& state) {
    // The size is fixed at 60, so 180 paragraphs follow the header: a header read that ran on into
    // the body would show in the time.
    const std::string master = largeMaster(60);
    SGMLParser& parser = sgmlParser();
    for (auto _ : state) {
        parser.setInputBuffer(master);
        parser.readHeaderFromBuffer();
        benchmark::DoNotOptimize(parser.header().number.data());
    }
}
BENCHMARK(BM_ReadMasterHeader);

}  // namespace
