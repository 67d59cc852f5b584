/*
 * Gives each import test a temporary folder of its own, with a converters subfolder that
 * ConverterLibrary is pointed at before the test body runs. Tests copy plug-ins into it with
 * install and write input documents beside it, and TearDown deletes the whole tree.
 * resetDocumentTypes runs after each of these changes to the converter folder.
 */
#pragma once
// A private converter folder and document folder for the import tests.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

#include "platform/ConverterLibrary.h"
#include "text/imports/DocumentTypes.h"

class ConverterFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the X characters in place, so this must be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/kvt-import-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root = tmpl;
        std::filesystem::create_directory(root / "converters");
        ConverterLibrary::setFolder((root / "converters").string());
        resetDocumentTypes();
    }
    void TearDown() override {
        std::error_code ec;
        // With an error_code, a folder that cannot be removed does not throw out of TearDown.
        std::filesystem::remove_all(root, ec);
        resetDocumentTypes();
    }
    // Puts a plug-in into the converter folder under the given names.
    void install(const char* library, std::initializer_list<const char*> names) {
        for (const char* n : names)
            std::filesystem::copy_file(library, root / "converters" / n,
                                       std::filesystem::copy_options::overwrite_existing);
        resetDocumentTypes();
    }
#ifdef KVT_TEST_CONVERTER
    void installTestConverter() {
        install(KVT_TEST_CONVERTER, {"MSWD6_32.WPC", "MSWRD632.WPC", "MSWRD832.WPC", "WRITE32.WPC"});
    }
#endif
    std::string write(const std::string& name, const std::string& bytes) {
        auto p = root / name;
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is returned.
        std::ofstream(p, std::ios::binary) << bytes;
        return p.string();
    }
    static std::string oleSignature() { return std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8); }
    // A document the test converter accepts.
    static std::string scripted(const std::string& signature, const std::string& directives,
                                const std::string& rtf) {
        return signature + "\nKVTTEST\n" + directives + "RTF\n" + rtf;
    }
    std::filesystem::path root;
};
