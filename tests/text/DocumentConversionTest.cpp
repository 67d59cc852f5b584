/*
 * Checks the way from a foreign file to RTF text. The type is found from the first bytes, the
 * extension and the converters installed; CConverter then runs the matching converter and passes
 * its output on piece by piece, and CDocConvert gathers that into a buffer of fixed size. One
 * conversion can run at a time, and destroying its CConverter ends it. The set of document types
 * is kept between calls, so tests that change the converters have to reset it.
 */
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-utils.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "ConverterFixture.h"
#include "platform/RecordingMessageSink.h"
#include "platform/RecordingStatusSink.h"
#include "text/imports/CConverter.h"
#include "text/imports/CDocConvert.h"

namespace {
// A real compound file with a Word stream holding the script and, when
// asked, the summary-information stream.
void writeCompoundFile(const std::string& path, const std::string& wordStream, bool summary) {
    gsf_init();
    GError* err = nullptr;
    GsfOutput* out = gsf_output_stdio_new(path.c_str(), &err);
    // A failed ASSERT leaves just this helper, not the test that called it.
    ASSERT_NE(out, nullptr);
    GsfOutfile* ole = gsf_outfile_msole_new(out);
    GsfOutput* word = gsf_outfile_new_child(ole, "WordDocument", FALSE);
    gsf_output_write(word, wordStream.size(), reinterpret_cast<const guint8*>(wordStream.data()));
    // Each stream is closed before the next is opened and before the container, which writes its
    // directory when it is closed itself.
    gsf_output_close(word);
    g_object_unref(word);
    if (summary) {
        // The byte 5 is part of the stream's name. Written with three octal digits, the escape
        // ends before the "S".
        GsfOutput* s = gsf_outfile_new_child(ole, "\005SummaryInformation", FALSE);
        std::string bytes(600, '\0');
        gsf_output_write(s, bytes.size(), reinterpret_cast<const guint8*>(bytes.data()));
        gsf_output_close(s);
        g_object_unref(s);
    }
    gsf_output_close(GSF_OUTPUT(ole));
    g_object_unref(ole);
    g_object_unref(out);
}

// Reads until the end, which is 0. A negative count adds "<failed>", so a test can tell a broken
// conversion from a short one and still see what came before.
std::string readAll(CTrackFile& f, int piece) {
    std::string out;
    std::vector<char> buf(static_cast<std::size_t>(piece));
    for (;;) {
        int n = f.Read(buf.data(), piece);
        if (n <= 0) {
            if (n < 0) out += "<failed>";
            break;
        }
        out.append(buf.data(), static_cast<std::size_t>(n));
    }
    return out;
}

// Fills up to n bytes with a running alphabet, so bytes lost or swapped between pieces show up in
// a comparison. For 20000 that is the 7 bytes of the opening and 19993 letters.
std::string payload(std::size_t n) {
    std::string s = "{\\rtf1 ";
    for (std::size_t i = 0; s.size() < n; ++i) s += static_cast<char>('a' + i % 26);
    return s;
}
}  // namespace

class DocumentConversionTest : public ConverterFixture {};

TEST_F(DocumentConversionTest, EveryTypeBySignature) {
    installTestConverter();
    // Streams below 4096 bytes are stored in small sectors inside another stream; 4200 is above
    // that limit.
    std::string pad(4200, 'p');  // the script lies in the file's big sectors
    writeCompoundFile((root / "summary.doc").string(), "\nKVTTEST\nRTF\n{\\rtf1 x}" + pad, true);
    writeCompoundFile((root / "nosummary.doc").string(), "\nKVTTEST\nRTF\n{\\rtf1 x}" + pad, false);
    // An empty file goes by its extension, in either case, so "X.DOC" is 2 and "noext" is 5. With
    // content the first bytes decide, and a signature alone is not enough: if the converter
    // refuses the file, it counts as text, type 5.
    struct Case {
        std::string name;
        std::string bytes;
        int type;
    } cases[] = {
        {"x.rtf", "", 4},
        {"x.doc", "", 2},
        {"X.DOC", "", 2},
        {"x.txt", "", 5},
        {"noext", "", 5},
        {"a.rtf", "{\\rtf1 hi}", 4},
        {"w2.doc", std::string("\xDB\xA5\x2D\x00more", 8), 0},
        {"p.exe", "MZ\x90", 8},
        {"w1.wri", scripted("\x31\xBE", "", "{\\rtf1 w}"), 3},
        {"w2.wri", scripted("\x32\xBE", "", "{\\rtf1 w}"), 3},
        // the Write converter says no: text, and no compound-file test
        {"wno.wri", scripted("\x31\xBE", "reject\n", "{\\rtf1 w}"), 5},
        {"ole.doc", scripted(oleSignature(), "", "{\\rtf1 o}"), 2},
        {"oleno.doc", oleSignature() + "not ours", 5},
        {"t.txt", "plain words", 5},
    };
    for (const auto& c : cases) {
        std::string path = c.bytes.empty() && c.name.find('.') == std::string::npos
                               ? write(c.name, "")
                               : write(c.name, c.bytes);
        EXPECT_EQ(detectDocumentType(path), c.type) << c.name;
    }
    EXPECT_EQ(detectDocumentType((root / "summary.doc").string()), 10);
    EXPECT_EQ(detectDocumentType((root / "nosummary.doc").string()), 2);
    EXPECT_TRUE(hasSummaryStream((root / "summary.doc").string()));
    EXPECT_FALSE(hasSummaryStream((root / "nosummary.doc").string()));

    int err = 0;
    EXPECT_EQ(detectDocumentType((root / "missing.doc").string(), &err), -1);
    EXPECT_EQ(err, ENOENT);
    // A folder can be opened on some systems but is no document, so it gives -1 like a missing
    // file.
    EXPECT_EQ(detectDocumentType(root.string(), &err), -1);

    // only the Word 6 converter: the summary makes it type 1
    std::filesystem::remove(root / "converters" / "MSWRD632.WPC");
    // The types were already set up with both converters present. Without the reset, the removal
    // would not be noticed.
    resetDocumentTypes();
    EXPECT_EQ(detectDocumentType((root / "summary.doc").string()), 1);
    // no converters at all: compound files and Write files are text
    std::filesystem::remove_all(root / "converters");
    resetDocumentTypes();
    EXPECT_EQ(detectDocumentType((root / "summary.doc").string()), 5);
    EXPECT_EQ(detectDocumentType((root / "w1.wri").string()), 5);
}

TEST_F(DocumentConversionTest, MissingConvertersClearTheirRows) {
    // One library is installed under the Write converter's name only. Row 3 keeps its rights, rows
    // 1 and 2 lose theirs, and row 4 needs no converter to be read.
    install(KVT_TEST_CONVERTER, {"WRITE32.WPC"});
    disableMissingConverters();
    EXPECT_TRUE(documentTypes()[3].canRead);
    EXPECT_FALSE(documentTypes()[1].canRead);
    EXPECT_FALSE(documentTypes()[2].canWrite);
    EXPECT_TRUE(documentTypes()[4].canRead);
    EXPECT_EQ(documentTypeName(4), "Rich Text Format");
}

TEST_F(DocumentConversionTest, HandOverInChunks) {
    installTestConverter();
    std::string rtf = payload(20000);
    // Piece and read sizes are out of step both ways. With 1 and 4096 a read has to gather many
    // pieces; with 100 and 7 one piece lasts for many reads; 50000 asks for more than the 20000
    // bytes there are.
    struct Case {
        const char* directives;
        int readPiece;
    } cases[] = {
        {"chunk 1\n", 4096}, {"chunk 100\nzero\n", 7}, {"chunk 4096\nprogress\n", 50000},
        {"chunk 10000\nzero\nprogress\n", 3000},  // the converter grows the block
    };
    for (const auto& c : cases) {
        std::string path = write("doc.doc", scripted(oleSignature(), c.directives, rtf));
        // Lives outside the block because the converter keeps a pointer to it. The checks come
        // after the block, when the conversion is over and its last status entry has been made.
        RecordingStatusSink status;
        {
            CConverter conv("MSWD6_32.WPC", &status);
            ASSERT_TRUE(conv.hasLibrary());
            ASSERT_EQ(conv.Open(path, true), 0);
            EXPECT_EQ(readAll(conv, c.readPiece), rtf) << c.directives;
            EXPECT_FALSE(conv.running());
            // Nothing is copied once the end is reached, so a null buffer does no harm here.
            EXPECT_EQ(conv.Read(nullptr, 10), 0);
        }
        if (std::string(c.directives).find("progress") != std::string::npos) {
            ASSERT_FALSE(status.entries.empty());
            EXPECT_NE(status.entries.front().text.find("% done"), std::string::npos);
            bool complete = false;
            for (auto& e : status.entries) complete |= e.text == "Conversion 100% complete";
            EXPECT_TRUE(complete);
            EXPECT_EQ(status.entries.back().stringNumber, 0xE001);
        }
    }
}

TEST_F(DocumentConversionTest, FailuresEmptyFilesAndSeeks) {
    installTestConverter();
    for (const char* d : {"chunk 1000\nfail-after 0\n", "chunk 1000\nfail-after 3\n"}) {
        std::string path = write("bad.doc", scripted(oleSignature(), d, payload(20000)));
        CConverter conv("MSWD6_32.WPC", nullptr);
        // Open still succeeds; the failure comes during the hand-over and shows up as a negative
        // count from Read.
        ASSERT_EQ(conv.Open(path, true), 0);
        std::string got = readAll(conv, 500);
        EXPECT_NE(got.find("<failed>"), std::string::npos) << d;
    }
    std::string empty = write("empty.doc", "");
    CConverter conv("MSWD6_32.WPC", nullptr);
    // An empty file opens without starting a conversion, so there is nothing to wait for and the
    // first read is already the end.
    ASSERT_EQ(conv.Open(empty, true), 0);
    EXPECT_FALSE(conv.running());
    char b[4];
    EXPECT_EQ(conv.Read(b, 4), 0);
    EXPECT_EQ(conv.Seek(0, SEEK_SET), 0);
    EXPECT_EQ(conv.Seek(10, SEEK_CUR), 0);
    EXPECT_EQ(conv.Seek(5, SEEK_SET), kNotSupported);
    // The answer is 1 even for an empty file, so it cannot be used to size a buffer.
    EXPECT_EQ(conv.GetLength(), 1);
    EXPECT_EQ(conv.Open((root / "none.doc").string(), true), -48);

    CConverter missing("NOSUCH.WPC", nullptr);
    EXPECT_FALSE(missing.hasLibrary());
    EXPECT_FALSE(missing.isFormatCorrect(empty));
    // The path leads to a converter that does exist, yet it is refused: a name with folders in it
    // is not accepted.
    CConverter escape("../converters/MSWD6_32.WPC", nullptr);
    EXPECT_FALSE(escape.hasLibrary());
}

TEST_F(DocumentConversionTest, AbandonedConversionStopsAndOnlyOneRuns) {
    installTestConverter();
    std::string path = write("endless.doc", scripted(oleSignature(), "chunk 4096\n", ""));
    // no endless directive for this one: a short run to take part in the busy test
    std::string endless = write("forever.doc", scripted(oleSignature(), "endless\n", ""));
    {
        CConverter first("MSWD6_32.WPC", nullptr);
        ASSERT_EQ(first.Open(endless, true), 0);
        char buf[10000];
        // A full buffer proves that the first conversion is under way, so the second Open meets a
        // running one and is turned away instead of waiting.
        EXPECT_EQ(first.Read(buf, sizeof buf), static_cast<int>(sizeof buf));
        CConverter second("MSWD6_32.WPC", nullptr);
        EXPECT_EQ(second.Open(path, true), kConversionBusy);
    }  // abandoned here: told to stop and joined
    EXPECT_TRUE(std::filesystem::exists(endless + ".stopped"));
    // The place must be free again after the block, or the next Open would also report busy.
    EXPECT_EQ(CConverter::current(), nullptr);
    CConverter again("MSWD6_32.WPC", nullptr);
    EXPECT_EQ(again.Open(path, true), 0);
}

TEST_F(DocumentConversionTest, WritingThroughTheConverter) {
    installTestConverter();
    std::string target = (root / "out.doc").string();
    std::string rtf = payload(10000);
    {
        CConverter conv("MSWD6_32.WPC", nullptr);
        // With false the converter runs the other way and takes RTF to write the target. The file
        // is read back only after the block, because the converter's end completes it.
        ASSERT_EQ(conv.Open(target, false), 0);
        EXPECT_EQ(conv.Write(rtf.data(), static_cast<int>(rtf.size())), static_cast<int>(rtf.size()));
    }
    std::ifstream in(target, std::ios::binary);
    std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(got, rtf);
}

TEST_F(DocumentConversionTest, LoadForeignFile) {
    installTestConverter();
    RecordingMessageSink sink;
    // longer than the buffer: cut, and the converter still runs to its end
    std::string big = payload(100000);
    // Three times 100000 bytes is more than the buffer holds. The load still counts as a success,
    // but wholeDocument turns false so that a caller can see the cut.
    std::string path = write("big.doc", scripted(oleSignature(), "chunk 4096\nrepeat 3\n", big));
    CDocConvert conv;
    ASSERT_EQ(conv.loadForeignFile(path), 1);
    EXPECT_EQ(conv.type, 2);
    EXPECT_EQ(conv.bufferLength, CDocConvert::kBufferSize);
    EXPECT_EQ(conv.buffer, (big + big + big).substr(0, CDocConvert::kBufferSize));
    EXPECT_FALSE(conv.wholeDocument);
    EXPECT_EQ(CConverter::current(), nullptr);

    // a converter that never ends is given up, not waited for
    std::string endless = write("endless.doc", scripted(oleSignature(), "chunk 65536\nendless\n", ""));
    ASSERT_EQ(conv.loadForeignFile(endless), 1);
    EXPECT_EQ(conv.bufferLength, CDocConvert::kBufferSize);
    EXPECT_TRUE(std::filesystem::exists(endless + ".stopped"));

    std::string rtf = write("a.rtf", "{\\rtf1 small}");
    // The same object is used for each load, so the values of the one before, such as the false in
    // wholeDocument, have to be replaced.
    ASSERT_EQ(conv.loadForeignFile(rtf), 1);
    EXPECT_EQ(conv.buffer, "{\\rtf1 small}");
    EXPECT_TRUE(conv.wholeDocument);

    // Plain text succeeds with an empty buffer and without a message. The caller has to check the
    // length, not just the result.
    ASSERT_EQ(conv.loadForeignFile(write("t.txt", "words")), 1);
    EXPECT_EQ(conv.bufferLength, 0);
    EXPECT_TRUE(sink.messages.empty());

    EXPECT_EQ(conv.loadForeignFile(write("w2.doc", std::string("\xDB\xA5\x2D\x00", 4))), 0);
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_NE(sink.messages[0].text.find("Word for Windows 2.0"), std::string::npos);
    EXPECT_EQ(sink.messages[0].icon, MessageIcon::Information);

    EXPECT_EQ(conv.loadForeignFile((root / "gone.rtf").string()), 0);
    ASSERT_EQ(sink.messages.size(), 2u);
    EXPECT_NE(sink.messages[1].text.find("gone.rtf"), std::string::npos);

    std::string failing = write("fail.doc", scripted(oleSignature(), "fail-after 1\n", big));
    // Text that arrived before the failure does not count: the load returns 0 and adds a third
    // message.
    EXPECT_EQ(conv.loadForeignFile(failing), 0);
    EXPECT_EQ(sink.messages.size(), 3u);
}

TEST_F(DocumentConversionTest, LibreOfficeConverterChecksWhatSofficeDoes) {
    install(KVT_SOFFICE_CONVERTER, {"MSWD6_32.WPC", "MSWRD632.WPC"});
    std::string doc = (root / "w.doc").string();
    writeCompoundFile(doc, std::string(5000, 'w'), false);
    // Stand-ins for soffice: each is given the same argv as the real one.
    struct Case {
        const char* name;
        // Body of a shell script. The longer ones walk through the arguments to find the folder
        // after --outdir, where the result is expected as document.rtf. Four backslashes here are
        // two in the script, and printf makes one of them.
        const char* script;
        // Exit code 0 alone is no success: "no-output" and "not-rtf" both end with 0 and still
        // have to fail.
        bool ok;
    } cases[] = {
        {"writes-rtf",
         "out=''; prev=''; for a in \"$@\"; do [ \"$prev\" = --outdir ] && out=$a; prev=$a; done\n"
         "case \"$*\" in *--headless*--convert-to\\ rtf*) ;; *) exit 3;; esac\n"
         "printf '{\\\\rtf1 PART 1 GENERAL\\\\par}' > \"$out/document.rtf\"\n",
         true},
        {"no-output", "exit 0\n", false},
        {"not-rtf",
         "out=''; prev=''; for a in \"$@\"; do [ \"$prev\" = --outdir ] && out=$a; prev=$a; done\n"
         "echo hello > \"$out/document.rtf\"\n",
         false},
        {"fails", "exit 1\n", false},
        {"hangs", "exec sleep 30\n", false},
    };
    RecordingMessageSink sink;
    // Limits the wait to one second. "hangs" would sleep for 30, so the bound of 20 seconds below
    // fails if the limit is not kept. Its exec puts sleep in the shell's own process, so ending
    // that process leaves no child behind.
    setenv("KVT_SOFFICE_TIMEOUT", "1", 1);
    for (const auto& c : cases) {
        std::string program = write(c.name, std::string("#!/bin/sh\n") + c.script);
        // The system runs the file directly, so it needs the execute permission.
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
        setenv("KVT_SOFFICE", program.c_str(), 1);
        resetDocumentTypes();
        ASSERT_EQ(detectDocumentType(doc), 2) << c.name;
        CDocConvert conv;
        auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(conv.loadForeignFile(doc), c.ok ? 1 : 0) << c.name;
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20)) << c.name;
        if (c.ok) {
            EXPECT_EQ(conv.buffer, "{\\rtf1 PART 1 GENERAL\\par}");
        }
    }
    // The environment belongs to the whole process, so later tests would otherwise see these
    // settings.
    unsetenv("KVT_SOFFICE_TIMEOUT");
    unsetenv("KVT_SOFFICE");
    // One message for each of the four failing scripts, and none for the one that works.
    EXPECT_EQ(sink.messages.size(), 4u);
}
