// Converts a structured master into legacy section text, as the store hands
// masters out: lexing, parsing, formatting and writing the lines.  For
// timing the conversion against other readers of the same file.
//
//   kvt_convert <master.sgm> [<output>] [--french] [--repeat N]
//
// Without an output file the text is only counted.  0 on success, 1 when
// the input cannot be read or the output cannot be written.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "document/MasterTextConverter.h"

int main(int argc, char** argv) {
    const char* input = nullptr;
    const char* output = nullptr;
    int french = 0;
    int repeat = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--french") == 0) {
            french = 1;
        } else if (std::strcmp(argv[i], "--repeat") == 0 && i + 1 < argc) {
            repeat = std::max(1, std::atoi(argv[++i]));
        } else if (input == nullptr) {
            input = argv[i];
        } else if (output == nullptr) {
            output = argv[i];
        } else {
            input = nullptr;
            break;
        }
    }
    if (input == nullptr) {
        std::fprintf(stderr, "usage: kvt_convert <master.sgm> [<output>] [--french] [--repeat N]\n");
        return 1;
    }
    std::ifstream in(input, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "kvt_convert: cannot read %s\n", input);
        return 1;
    }
    const std::string master((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string text;
    for (int i = 0; i < repeat; ++i) convertMasterText(master, french, 0, 0, text);
    if (output != nullptr) {
        std::ofstream out(output, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        if (!out) {
            std::fprintf(stderr, "kvt_convert: cannot write %s\n", output);
            return 1;
        }
    }
    std::fprintf(stderr, "%zu bytes in, %zu bytes out\n", master.size(), text.size());
    return 0;
}
