#include "text/imports/DocumentTypes.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-utils.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <sys/stat.h>

#include "platform/ConverterLibrary.h"
#include "text/imports/CConverter.h"

namespace {
constexpr std::array<DocumentType, kDocumentTypeCount> kFactoryTypes{{
    {0, 134, false, false, false, nullptr},
    {1, 133, true, false, true, "MSWD6_32.WPC"},
    {2, 133, true, true, false, "MSWD6_32.WPC"},
    {3, 131, true, false, false, "WRITE32.WPC"},
    {4, 130, true, true, false, nullptr},
    {5, 129, true, true, false, nullptr},
    {6, 137, true, true, false, nullptr},
    {7, 132, true, false, false, nullptr},
    {8, 135, false, false, false, nullptr},
    {9, 0, false, false, false, nullptr},
    {10, 133, true, false, true, "MSWD6_32.WPC"},
    {11, 140, true, false, true, "MSWRD832.WPC"},
}};

std::mutex tableMutex;
std::array<DocumentType, kDocumentTypeCount> table = kFactoryTypes;
bool missingDisabled = false;

// Description strings: fields separated by line feeds, the display name first.
const char* description(int stringId) {
    switch (stringId) {
    case 129: return "Text Only\n*.txt";
    case 130: return "Rich Text Format\n*.rtf";
    case 131: return "Windows Write\n*.wri";
    case 132: return "Text Only with Line Breaks\n*.txt";
    case 133: return "Word for Windows 6.0\n*.doc";
    case 134: return "Word for Windows 2.0\n*.doc";
    case 135: return "Program File\n*.exe";
    case 137: return "Text Only (DOS)\n*.txt";
    case 140: return "Word 97\n*.doc";
    default: return "";
    }
}

bool fileBeginsWith(std::FILE* f, const unsigned char* bytes, std::size_t count) {
    unsigned char area[16] = {};
    if (count > sizeof area) return false;
    if (std::fseek(f, 0, SEEK_SET) != 0) return false;
    std::size_t n = std::fread(area, 1, count, f);
    if (n != count) return false;
    return std::memcmp(area, bytes, count) == 0;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (std::tolower(x) != std::tolower(y)) return false;
    }
    return true;
}

int typeOfEmptyFile(const std::string& path) {
    if (path.size() < 4) return kTypePlainText;
    std::string_view ext(path.data() + path.size() - 4, 4);
    if (ext[0] != '.') return kTypePlainText;
    if (equalsNoCase(ext, ".doc")) return 2;
    if (equalsNoCase(ext, ".rtf")) return kTypeRtf;
    return kTypePlainText;
}
}  // namespace

std::array<DocumentType, kDocumentTypeCount>& documentTypes() { return table; }

void resetDocumentTypes() {
    std::lock_guard lock(tableMutex);
    table = kFactoryTypes;
    missingDisabled = false;
}

std::string documentTypeName(int type) {
    if (type < 0 || type >= kDocumentTypeCount) return {};
    std::string d = description(table[static_cast<std::size_t>(type)].stringId);
    auto lf = d.find('\n');
    return lf == std::string::npos ? d : d.substr(0, lf);
}

void disableMissingConverters() {
    std::lock_guard lock(tableMutex);
    if (missingDisabled) return;
    missingDisabled = true;
    for (auto& row : table) {
        if (row.converter && !ConverterLibrary::exists(row.converter)) {
            row.canRead = false;
            row.canWrite = false;
        }
    }
    // No double-byte system code page here, so OEM text stays readable.
}

bool fileExists(const std::string& path) {
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0;
}

bool converterAccepts(std::string_view library, const std::string& path) {
    CConverter converter(library, nullptr);
    return converter.isFormatCorrect(path);
}

namespace {
void initGsf() {
    static std::once_flag gsfInit;
    std::call_once(gsfInit, [] { gsf_init(); });
}
}  // namespace

bool compoundFileOpens(const std::string& path) {
    initGsf();
    GError* err = nullptr;
    GsfInput* input = gsf_input_stdio_new(path.c_str(), &err);
    if (!input) {
        if (err) g_error_free(err);
        return false;
    }
    GsfInfile* ole = gsf_infile_msole_new(input, &err);
    const bool opens = ole != nullptr;
    if (ole) g_object_unref(ole);
    if (err) g_error_free(err);
    g_object_unref(input);
    return opens;
}

bool hasSummaryStream(const std::string& path) {
    initGsf();
    GError* err = nullptr;
    GsfInput* input = gsf_input_stdio_new(path.c_str(), &err);
    if (!input) {
        if (err) g_error_free(err);
        return false;
    }
    bool found = false;
    GsfInfile* ole = gsf_infile_msole_new(input, &err);
    if (ole) {
        GsfInput* stream = gsf_infile_child_by_name(ole, "\005SummaryInformation");
        if (stream) {
            found = true;
            g_object_unref(stream);
        }
        g_object_unref(ole);
    } else if (err) {
        g_error_free(err);
    }
    g_object_unref(input);
    return found;
}

int detectDocumentType(const std::string& path, int* errnoOut) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        if (errnoOut) *errnoOut = errno;
        return -1;
    }
    struct stat st{};
    if (::fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
        if (errnoOut) *errnoOut = S_ISDIR(st.st_mode) ? EISDIR : errno;
        std::fclose(f);
        return -1;
    }
    if (st.st_size == 0) {
        std::fclose(f);
        return typeOfEmptyFile(path);
    }
    static const unsigned char rtf[] = {'{', '\\', 'r', 't', 'f'};
    static const unsigned char word2[] = {0xDB, 0xA5, 0x2D, 0x00};
    static const unsigned char mz[] = {'M', 'Z'};
    static const unsigned char write1[] = {0x31, 0xBE};
    static const unsigned char write2[] = {0x32, 0xBE};
    static const unsigned char ole[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    int type = kTypePlainText;
    if (fileBeginsWith(f, rtf, sizeof rtf)) {
        type = kTypeRtf;
    } else if (fileBeginsWith(f, word2, sizeof word2)) {
        type = 0;
    } else if (fileBeginsWith(f, mz, sizeof mz)) {
        type = 8;
    } else if (fileBeginsWith(f, write1, sizeof write1) || fileBeginsWith(f, write2, sizeof write2)) {
        std::fclose(f);
        return converterAccepts("WRITE32.WPC", path) ? 3 : kTypePlainText;
    } else if (fileBeginsWith(f, ole, sizeof ole)) {
        std::fclose(f);
        if (converterAccepts("MSWRD632.WPC", path)) return hasSummaryStream(path) ? 10 : 2;
        if (converterAccepts("MSWD6_32.WPC", path)) return hasSummaryStream(path) ? 1 : 2;
        return kTypePlainText;
    }
    std::fclose(f);
    return type;
}
