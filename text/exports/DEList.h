#pragma once
#include <cstddef>
#include <list>
#include <optional>
#include <string>
#include <vector>

// The output lines of one export run, in order.  Positions stay valid while
// lines are added or inserted, so a writer can go back and put a line in
// front of one it wrote earlier.
class DEList {
public:
    using Lines = std::list<std::string>;
    using Position = Lines::iterator;

    explicit DEList(int blockSize = 100) : blockSize_(blockSize) {}
    DEList(const DEList&) = delete;
    DEList& operator=(const DEList&) = delete;

    // Appends the line and records its position.
    Position addLine(std::string line);
    Position insertBefore(Position pos, std::string line) { return lines_.insert(pos, std::move(line)); }
    // Replaces the line at pos and records pos as the last line written.
    void replaceLine(Position pos, std::string line) {
        *pos = std::move(line);
        last_ = pos;
    }
    std::optional<Position> lastAdded() const { return last_; }

    std::size_t size() const { return lines_.size(); }
    bool empty() const { return lines_.empty(); }
    Position begin() { return lines_.begin(); }
    Position end() { return lines_.end(); }
    Lines::const_iterator begin() const { return lines_.begin(); }
    Lines::const_iterator end() const { return lines_.end(); }
    const std::string& front() const { return lines_.front(); }
    const std::string& back() const { return lines_.back(); }

    // A copy in the form the file writers take.
    std::vector<std::string> toStringList() const { return {lines_.begin(), lines_.end()}; }
    // The lines joined, each followed by "\n" (handy for looking at a page).
    std::string joined() const;

    int blockSize() const { return blockSize_; }

private:
    Lines lines_;
    std::optional<Position> last_;
    int blockSize_;
};
