// The exported RTF documents read by a real word processor: LibreOffice
// converts every document in one batch to text and in one batch to ODT,
// and the checks read the text, the page header, the styles and the
// side-heading table from what it made.
#include <gtest/gtest.h>
#include <gsf/gsf-infile-zip.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-input.h>
#include <gsf/gsf-utils.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "RtfSections.h"
#include "common/ANSI_OEM_Cnvrt.h"
#include "common/HeaderLayout.h"
#include "common/SectionExportOptions.h"
#include "platform/PathMapper.h"
#include "platform/ProcessLauncher.h"
#include "text/exports/SectionRtfExport.h"

namespace fs = std::filesystem;
using namespace rtfsections;

namespace {

using Phrases = std::vector<std::string>;

// Both parts are looked up as substrings of a squeezed cell, so a Row needs only the opening words
// of the paragraph. The title must also be missing from the right cell for a table row to match.
struct Row {
    std::string left;   // article title in the left cell
    std::string right;  // its paragraph in the right cell
};

// One test document, with what a reader must find in it.
struct Document {
    // Serves as the stem of the .rtf, .txt and .odt files and as the key in converted_. It must be
    // unique, or two documents would overwrite each other's output.
    std::string name;
    std::string section;
    // Passed on to the export unchanged; the French documents in the table use 1, the others 0.
    int language = 0;
    // A value above 0 also changes which title style the style test expects: KVTTitle instead of
    // Title.
    int numberedLists = 0;  // -1: no options
    std::string font;
    Phrases body;    // paragraph text, in order of no importance
    // A phrase containing "age 1" or "AGE 1" also makes the header test expect exactly one real
    // page-number field; without such a phrase it expects none.
    Phrases header;  // page-header rows; a PAGE row shows page 1
    // When empty, the table test skips the document and the style test stops before it looks at
    // the body.
    std::vector<Row> rows;
    bool narrowHeader = false;  // a 20-column title item, first row printed blank
};

// Phrases are compared with squeezed text, so they must be written with single blanks whatever
// spacing the section itself has.
const Phrases kEnglishText = {
    "PART 1 GENERAL", "1.1 SUMMARY", ".1 Section includes: submittal procedures for shop drawings.",
    "Related requirements: Section 01 33 00. continued at level-2 column.", "Sub-paragraph with [______] fill-in.",
    "SPEC NOTE: Edit to suit project.", "QUALITY", "Submit bold and underlined words.", "PART 2 PRODUCTS",
    "MATERIALS", "Steel to the listed standard.", "Running text after the table closes.", "END OF SECTION"};
// Each string is one printed header row with its columns joined by one blank, since squeezing
// removes the padding between them.
const Phrases kEnglishHeader = {"Velmoran Regional SUBMITTAL PROCEDURES Section 01 33 00",
                                "Master Construction Page 1", "Specification 2024-05-01"};
const std::vector<Row> kEnglishRows = {
    {"SUMMARY", "Section includes"}, {"QUALITY", "Submit bold"}, {"MATERIALS", "Steel to the listed"}};

const Phrases kFrenchText = {
    "GÉNÉRALITÉS", "1.1 SOMMAIRE", ".1 La présente section décrit les procédures.",
    "Fenêtre, façade et clôture à vérifier.", "Maître d'ouvrage : «déjà prévu», où c'est sûr.",
    "RÉDACTEUR : Adapter au projet.", "PRODUITS", "MATÉRIAUX", "Acier à haute résistance.", "FIN DE LA SECTION"};
const Phrases kFrenchHeader = {"Projet régional PROCÉDURES DE SOUMISSION Section 01 33 00",
                               "Devis directeur PAGE 1", "Spécifications 2024-05-01"};
const std::vector<Row> kFrenchRows = {{"SOMMAIRE", "La présente section"}, {"MATÉRIAUX", "Acier à haute"}};

// The list is taken by value, so adding the extra phrase leaves the shared constant as it was for
// the other documents.
Phrases with(Phrases p, const std::string& more) {
    p.push_back(more);
    return p;
}

// The setup and the tests walk this same list. The local static is built at the first call, when
// the phrase constants above, which it copies, have already been constructed.
const std::vector<Document>& documents() {
    static const std::vector<Document> docs = {
        {"english-default", englishSection(), 0, -1, "", kEnglishText, kEnglishHeader, kEnglishRows},
        {"english-lists", englishSection(), 0, 1, "", kEnglishText, kEnglishHeader, kEnglishRows},
        {"english-narrow-header", englishSection(), 0, 0, "", kEnglishText,
         {"Master Construction Page 1", "Specification 2024-05-01"}, kEnglishRows, true},
        {"french-plain", frenchSection(), 1, 0, "", with(kFrenchText, "PARTIE 1 G"), kFrenchHeader, kFrenchRows},
        // Word's list numbers say "PART" in both languages.
        {"french-lists-font", frenchSection(), 1, 1, "DejaVu Sans", with(kFrenchText, "PART 1 G"), kFrenchHeader,
         kFrenchRows},
        {"every-byte", everyByteSection(), 0, 0, "", {"LAST LINE"},
         {"Project {A} \\ B Title }{Section 01", "Sub\\par Page 1"}, {}},
        {"page-row", pageRowSection(), 0, 0, "", {}, {"PAGE 1 of 9"}, {}},
        {"section-word", sectionWordSection(), 0, 0, "", {},
         {"Project TITLE Page 1", "Line two TITLE Section 01 33 00", "Line three TITLE 2024-05-01"}, {}},
        {"table-rows", tableRowsSection(), 0, 0, "", {"PART 1 GENERAL", ".1 First.", ".1 Second.", "Running text."},
         {"Header"}, {{"SUMMARY", "First."}, {"MORE", "Second."}}},
        {"numbered", numberedSection(), 0, 1, "", {"PART 1 PRODUCTS", "1.1 STEEL", ".1 Plates.", ".2 Bars."},
         {"Header"}, {{"STEEL", "Plates."}}},
        {"braces", bracesSection(), 0, 0, "", {".1 Use {braces} and C:\\dir\\par here."}, {"H"}, {}},
    };
    return docs;
}

// A file that cannot be opened gives an empty string; EveryDocumentIsConverted is where that shows
// up as a failure.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs of white space (no-break and typographic spaces, tabs) as one blank.
std::string squeeze(const std::string& utf8) {
    std::string out;
    // Remembers white space that has been seen but not written. It is written only in front of the
    // next visible character, so blanks at both ends vanish: "  a \t b " becomes "a b".
    bool blank = false;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        // Plain char may be signed, and a byte such as 0xC2 would then be negative and never equal
        // the constants below.
        const auto c = static_cast<unsigned char>(utf8[i]);
        bool white = c == ' ' || c == '\t' || c == '\n' || c == '\r';
        // C2 A0 is the no-break space U+00A0. The length check lets a lone C2 at the end pass
        // through as an ordinary byte instead of reading beyond the string.
        if (c == 0xC2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) == 0xA0) {
            white = true;
            ++i;
        }
        // The text filter writes runs of blanks with the spaces U+2000..U+200A.
        if (c == 0xE2 && i + 2 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) == 0x80 &&
            static_cast<unsigned char>(utf8[i + 2]) <= 0x8A) {
            // The third byte is at most 8A here, so an en dash (E2 80 93) is not taken for a space
            // and stays in the text.
            white = true;
            // Skips the two continuation bytes; the loop's own step passes the lead byte.
            i += 2;
        }
        if (white) {
            blank = true;
            continue;
        }
        if (blank && !out.empty()) out += ' ';
        blank = false;
        out += static_cast<char>(c);
    }
    return out;
}

// Windows-1252 to UTF-8; the five codes without a character give nothing.
std::string utf8From1252(unsigned char c) {
    // The empty result is a signal to the caller: EveryByteArrivesAsText splits its expected text
    // at such a code.
    if (c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D) return {};
    return PathMapper::ansiToUtf8(std::string(1, static_cast<char>(c)));
}

// One member of a zip file (an ODT package).
std::string zipMember(const fs::path& zip, const char* member) {
    // Stays empty if the package cannot be opened, the member does not exist or the read fails, so
    // callers have one failure value to check.
    std::string data;
    GError* error = nullptr;
    GsfInput* file = gsf_input_stdio_new(zip.c_str(), &error);
    if (!file) {
        if (error) g_error_free(error);
        return data;
    }
    // The zip reader takes its own reference to the input, so the one held here still has to be
    // released at the end, whether or not the archive opened.
    GsfInfile* archive = gsf_infile_zip_new(file, &error);
    if (archive) {
        if (GsfInput* in = gsf_infile_child_by_name(archive, member)) {
            const gsf_off_t size = gsf_input_size(in);
            // The buffer must have its full size before the read, because the bytes are copied
            // straight into it.
            data.resize(static_cast<std::size_t>(size));
            if (size > 0 && !gsf_input_read(in, static_cast<std::size_t>(size),
                                            reinterpret_cast<guint8*>(data.data())))
                data.clear();
            g_object_unref(in);
        }
        // References are given up from the inside out: the member, then the archive, then the file
        // beneath it.
        g_object_unref(archive);
    }
    if (error) g_error_free(error);
    g_object_unref(file);
    return data;
}

// Owns a parsed tree. The nodes that select returns point into that tree, so they are valid only
// while this object lives; copying is deleted because two owners would free the same tree.
struct XmlDoc {
    xmlDocPtr doc = nullptr;
    // Empty or malformed bytes leave doc null, which select treats as a document without matches.
    // XML_PARSE_NONET keeps the parser from fetching anything over the network, and "odt.xml" only
    // names the source in parser messages.
    explicit XmlDoc(const std::string& bytes)
        : doc(xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), "odt.xml", nullptr, XML_PARSE_NONET)) {}
    ~XmlDoc() {
        if (doc) xmlFreeDoc(doc);
    }
    XmlDoc(const XmlDoc&) = delete;
    XmlDoc& operator=(const XmlDoc&) = delete;

    // The nodes an XPath expression selects, with the ODF name spaces.
    std::vector<xmlNodePtr> select(const char* path) const {
        // An unparsed document, an expression that does not evaluate and a path without matches
        // all end in an empty vector.
        std::vector<xmlNodePtr> nodes;
        if (!doc) return nodes;
        xmlXPathContextPtr ctx = xmlXPathNewContext(doc);
        // XPath resolves prefixes through its context and not through the document's declarations.
        // A path may therefore use these prefixes whatever prefixes the file declares, because the
        // match is on the URI.
        static const std::pair<const char*, const char*> kSpaces[] = {
            {"office", "urn:oasis:names:tc:opendocument:xmlns:office:1.0"},
            {"style", "urn:oasis:names:tc:opendocument:xmlns:style:1.0"},
            {"text", "urn:oasis:names:tc:opendocument:xmlns:text:1.0"},
            {"table", "urn:oasis:names:tc:opendocument:xmlns:table:1.0"},
        };
        for (const auto& [prefix, uri] : kSpaces)
            xmlXPathRegisterNs(ctx, reinterpret_cast<const xmlChar*>(prefix), reinterpret_cast<const xmlChar*>(uri));
        if (xmlXPathObjectPtr r = xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(path), ctx)) {
            // The node set can be null even when the evaluation succeeded, so it is tested before
            // its count is read.
            if (r->nodesetval)
                for (int i = 0; i < r->nodesetval->nodeNr; ++i) nodes.push_back(r->nodesetval->nodeTab[i]);
            // Frees the result and its table of pointers but not the nodes, which belong to doc;
            // that is why the pointers were copied out first.
            xmlXPathFreeObject(r);
        }
        xmlXPathFreeContext(ctx);
        return nodes;
    }
};

// libxml2 keeps the prefix apart from the name, so "p" matches text:p. The name space itself is
// not compared.
bool named(xmlNodePtr n, const char* name) { return xmlStrcmp(n->name, reinterpret_cast<const xmlChar*>(name)) == 0; }

// The text of an element as a reader sees it: spaces, tabs and line
// breaks as blanks, paragraphs on lines of their own.
void textOf(xmlNodePtr node, std::string& out) {
    // Goes through the children in document order and appends to the caller's string, so that
    // nested spans join up without a gap inside a word.
    for (xmlNodePtr n = node->children; n; n = n->next) {
        if (n->type == XML_TEXT_NODE) {
            out += reinterpret_cast<const char*>(n->content);
        } else if (n->type == XML_ELEMENT_NODE) {
            // ODF stores a run of blanks as one element with the count in its c attribute: c="3"
            // gives three blanks, and no attribute means one. xmlGetProp returns a copy, which
            // must be freed here.
            if (named(n, "s")) {
                xmlChar* c = xmlGetProp(n, reinterpret_cast<const xmlChar*>("c"));
                out.append(c ? static_cast<std::size_t>(atoi(reinterpret_cast<const char*>(c))) : 1u, ' ');
                if (c) xmlFree(c);
            } else if (named(n, "tab") || named(n, "line-break")) {
                out += ' ';
            } else {
                textOf(n, out);
                // The line end keeps the last word of one paragraph from running into the first
                // word of the next; squeeze later turns it into a blank, so a phrase may span
                // paragraphs.
                if (named(n, "p") || named(n, "h")) out += '\n';
            }
        }
    }
}

std::string textOf(xmlNodePtr node) {
    std::string s;
    textOf(node, s);
    return s;
}

struct Converted {
    std::string txt;      // UTF-8
    std::string content;  // content.xml
    std::string styles;   // styles.xml
};

// The conversion is slow, so it runs once for the suite and leaves its results in static members.
// The tests only read them and do not depend on each other's order.
class OfficeReader : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        gsf_init();
        // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/kvt-office-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        // A failed assertion leaves the setup here with folder_ still empty, and the teardown then
        // removes nothing.
        ASSERT_NE(made, nullptr);
        folder_ = made;
        const fs::path out = fs::path(folder_) / "out";
        fs::create_directories(out);

        std::vector<std::string> files;
        for (const Document& d : documents()) {
            SectionExportOptions o;
            o.numberedLists = d.numberedLists;
            // The options keep only a pointer to this layout, so it is declared beside them and
            // lives until the export call has returned.
            HeaderLayout narrow;
            narrow.reset();
            narrow.setLayoutType(HeaderLayout::LayoutKVT);
            narrow.item(HeaderLayout::ItemS).lastColumn = 46;
            if (d.narrowHeader) {
                o.headerLayout = &narrow;
                o.firstHeaderRow = 0;
            }
            std::vector<std::string> lines;
            // A count of -1 passes a null pointer, which exercises the export without any options,
            // unlike 0, which passes options with the lists turned off.
            ASSERT_EQ(exportSectionRtf(d.section, d.language, d.numberedLists < 0 ? nullptr : &o, d.font, 10, lines),
                      0);
            const fs::path rtf = fs::path(folder_) / (d.name + ".rtf");
            std::ofstream f(rtf, std::ios::binary);
            // The exported lines carry no line ends of their own. The stream closes at the end of
            // each round, so the file is complete on disk before the converter starts.
            for (const auto& l : lines) f << l << "\r\n";
            files.push_back(rtf.string());
        }

        // A private profile, so that no user's settings or running office
        // take part.
        const std::string profile = "-env:UserInstallation=file://" + folder_ + "/profile";
        // One launch per format takes all the files together. The text filter is told to write
        // UTF-8, so its output can be compared directly with the phrases in this source.
        for (const char* format : {"txt:Text (encoded):UTF8", "odt"}) {
            std::vector<std::string> argv = {"soffice", profile, "--headless", "--norestore", "--convert-to",
                                             format,   "--outdir", out.string()};
            argv.insert(argv.end(), files.begin(), files.end());
            const LaunchResult r = ProcessLauncher::current().launch(argv, true);
            ASSERT_EQ(r.error, 0) << "soffice could not be started; LibreOffice Writer is needed";
            ASSERT_EQ(r.exitStatus, 0);
        }
        for (const Document& d : documents()) {
            // Creates the document's entry even if no output appeared; its strings then stay empty
            // and the first test names the document.
            Converted& c = converted_[d.name];
            c.txt = readFile(out / (d.name + ".txt"));
            c.content = zipMember(out / (d.name + ".odt"), "content.xml");
            c.styles = zipMember(out / (d.name + ".odt"), "styles.xml");
        }
    }

    static void TearDownTestSuite() {
        // With an error code, a removal that fails is ignored instead of throwing out of the
        // teardown.
        std::error_code ec;
        if (!folder_.empty()) fs::remove_all(folder_, ec);
        gsf_shutdown();
    }

    static const Converted& doc(const std::string& name) { return converted_[name]; }

    // Static because the suite setup has no object to store into, and each test runs on a fresh
    // fixture object.
    static std::string folder_;
    static std::map<std::string, Converted> converted_;
};

std::string OfficeReader::folder_;
std::map<std::string, Converted> OfficeReader::converted_;

}  // namespace

TEST_F(OfficeReader, EveryDocumentIsConverted) {
    for (const Document& d : documents()) {
        SCOPED_TRACE(d.name);
        EXPECT_FALSE(doc(d.name).txt.empty());
        EXPECT_FALSE(doc(d.name).content.empty());
        EXPECT_FALSE(doc(d.name).styles.empty());
    }
}

TEST_F(OfficeReader, ParagraphTextWithAccents) {
    for (const Document& d : documents()) {
        SCOPED_TRACE(d.name);
        const std::string text = squeeze(doc(d.name).txt);
        for (const std::string& want : d.body) EXPECT_NE(text.find(want), std::string::npos) << want << "\n" << text;
    }
}

TEST_F(OfficeReader, HeaderRowsWithThePageField) {
    for (const Document& d : documents()) {
        SCOPED_TRACE(d.name);
        // The page header belongs to the master page, which ODT keeps in styles.xml; content.xml
        // holds only the body.
        XmlDoc styles(doc(d.name).styles);
        const auto headers = styles.select("//style:master-page/style:header");
        ASSERT_FALSE(headers.empty());
        const std::string header = squeeze(textOf(headers[0]));
        // Set when a wanted phrase shows the page number: "age 1" covers "Page 1", and "AGE 1"
        // covers "PAGE 1" and "PAGE 1 of 9".
        bool paged = false;
        for (const std::string& w : d.header) {
            EXPECT_NE(header.find(w), std::string::npos) << w << "\n" << header;
            paged = paged || w.find("age 1") != std::string::npos || w.find("AGE 1") != std::string::npos;
        }
        // The digit 1 typed as plain text would pass the phrase check above. Counting the field
        // elements proves that the number is a live field.
        EXPECT_EQ(styles.select("//style:master-page/style:header//text:page-number").size(), paged ? 1u : 0u)
            << header;
        // The first header row is printed blank for this document, so the project name that stands
        // in it must not turn up anywhere in the header.
        if (d.narrowHeader) {
            EXPECT_EQ(header.find("Velmoran"), std::string::npos) << header;
        }
    }
}

TEST_F(OfficeReader, StylesByName) {
    for (const Document& d : documents()) {
        SCOPED_TRACE(d.name);
        XmlDoc styles(doc(d.name).styles);
        const std::string title = d.numberedLists > 0 ? "KVTTitle" : "Title";
        std::vector<std::string> names = {"FontBase", "SpecNote", title, "Other", "KVTHdr", "PartName"};
        // Ten level styles, P1 to P10, join the six names above, whether or not the document uses
        // that level.
        for (int level = 1; level <= 10; ++level) names.push_back("P" + std::to_string(level));
        for (const std::string& name : names) {
            // LibreOffice may encode a style's internal name and keep the original as its display
            // name, so either may match. Both tests sit in one condition, so a style that matches
            // twice still counts once.
            const std::string path = "//office:styles/style:style[@style:family='paragraph'][@style:name='" + name +
                                     "' or @style:display-name='" + name + "']";
            EXPECT_EQ(styles.select(path.c_str()).size(), 1u) << name;
        }
        if (d.rows.empty()) continue;
        // The body's paragraphs use them.
        XmlDoc content(doc(d.name).content);
        // A paragraph with direct formatting gets an automatic style whose parent is the named
        // one, so a parent of P1 shows that the body is really built on that style.
        EXPECT_FALSE(content.select("//style:style[@style:parent-style-name='P1']").empty());
    }
}

// Article titles stand in the left cell of a two-column row, their
// paragraphs in the right cell.
TEST_F(OfficeReader, SideHeadingTable) {
    for (const Document& d : documents()) {
        if (d.rows.empty()) continue;
        SCOPED_TRACE(d.name);
        XmlDoc content(doc(d.name).content);
        // Column elements may stand directly in the table or inside a table-columns group; both
        // places are added up, and the sum must be 2.
        EXPECT_EQ(content.select("//table:table/table:table-column").size() +
                      content.select("//table:table/table:table-columns/table:table-column").size(),
                  2u);
        const auto tableRows = content.select("//table:table-row");
        for (const Row& want : d.rows) {
            bool found = false;
            for (xmlNodePtr row : tableRows) {
                std::vector<xmlNodePtr> cells;
                // Only direct children count, so cells of a nested table are left out, as are
                // cells covered by a merge, which have another element name.
                for (xmlNodePtr n = row->children; n; n = n->next)
                    if (n->type == XML_ELEMENT_NODE && named(n, "table-cell")) cells.push_back(n);
                if (cells.size() != 2) continue;
                const std::string left = squeeze(textOf(cells[0]));
                const std::string right = squeeze(textOf(cells[1]));
                // The title must be absent from the right cell as well; otherwise a row that
                // repeats it beside the paragraph would also pass.
                if (left.find(want.left) != std::string::npos && right.find(want.right) != std::string::npos &&
                    right.find(want.left) == std::string::npos)
                    found = true;
            }
            EXPECT_TRUE(found) << want.left << " | " << want.right;
        }
    }
}

// The bytes of the code page arrive as their characters, braces and
// backslashes as text, and the text after them is still there.
TEST_F(OfficeReader, EveryByteArrivesAsText) {
    const std::string text = squeeze(doc("every-byte").txt);
    ANSI_OEM_Cnvrt tables;
    // Four groups of 64 codes are checked separately: 1 to 63, 64 to 127, 128 to 191 and 192 to
    // 255. A failure then prints only the piece that was not found.
    for (int first = 0; first < 256; first += 64) {
        // Pieces between codes that have no character of their own.
        std::vector<std::string> pieces(1);
        // Code 0 is left out, so the first group starts at 1.
        for (int b = first == 0 ? 1 : first; b < first + 64; ++b) {
            // Line-end codes are passed over: they neither add to the current piece nor split it.
            if (b == '\n' || b == '\r') continue;
            const auto c = static_cast<unsigned char>(b);
            // Stays empty for 0x7F and for a code whose Windows-1252 counterpart has no character.
            // In the group from 64 to 127, "@" to "~" form one piece and 0x7F then opens a second
            // one that stays empty.
            std::string u;
            if (c <= 0x20 || c == 0xB0 || c == 0xFF)
                u = " ";
            else if (c != 0x7F)
                u = utf8From1252(c < 0x80 ? c : tables.toAnsi(c));
            if (u.empty())
                pieces.emplace_back();
            else
                pieces.back() += u;
        }
        for (const std::string& piece : pieces) {
            const std::string want = squeeze(piece);
            // A piece of blanks alone squeezes to nothing, and searching for an empty string
            // always succeeds, so it would check nothing.
            if (!want.empty()) {
                EXPECT_NE(text.find(want), std::string::npos) << want << "\n" << text;
            }
        }
    }
    EXPECT_NE(text.find("LAST LINE"), std::string::npos);
}
