#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// An open project file: owns the file descriptor and closes it when
// destroyed. Every operation returns 0 or a negative result code.
class ProjectFile {
public:
    enum class Mode {
        Read,       // existing file, reading only
        ReadWrite,  // existing file, reading and writing
        Create,     // created (or emptied) for reading and writing
    };

    ProjectFile() = default;
    ~ProjectFile();
    ProjectFile(const ProjectFile&) = delete;
    ProjectFile& operator=(const ProjectFile&) = delete;

    int open(const std::string& path, Mode mode);  // 0 or rc::OPEN_FAILED
    void close();
    bool isOpen() const { return fd_ >= 0; }

    // rc::READ_FAILED on an error, rc::SHORT_READ when the file ends first.
    int readAt(std::uint64_t offset, std::uint8_t* bytes, std::size_t count) const;
    int writeAt(std::uint64_t offset, const std::uint8_t* bytes, std::size_t count);  // or rc::WRITE_FAILED
    int size(std::uint64_t& length) const;  // or rc::FILE_NOT_FOUND
    int truncate(std::uint64_t length);     // or rc::WRITE_FAILED

private:
    int fd_ = -1;
};
