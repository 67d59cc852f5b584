// Test child: writes its working folder and its arguments after the first,
// one per line, to the file named by the first argument; exits with the
// number of those arguments.
#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 2)
        return 100;
    FILE* out = std::fopen(argv[1], "wb");
    if (!out)
        return 101;
    char cwd[4096];
    std::fprintf(out, "%s\n", getcwd(cwd, sizeof cwd) ? cwd : "?");
    for (int i = 2; i < argc; ++i)
        std::fprintf(out, "%s\n", argv[i]);
    std::fclose(out);
    return argc - 2;
}
