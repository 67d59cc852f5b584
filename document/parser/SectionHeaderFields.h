#pragma once
// The header of the last section root read: titles, number, identifier and
// approval date.  The bounds are those of the stored header record.

#include <cstddef>
#include <string>

struct SectionHeaderFields {
    static constexpr std::size_t kMaxTitle = 240;
    static constexpr std::size_t kMaxNumber = 14;
    static constexpr std::size_t kMaxId = 11;
    static constexpr std::size_t kMaxApprovalDate = 10;

    std::string englishTitle;
    std::string frenchTitle;
    std::string number;
    std::string id;
    std::string approvalDate;

    void clear() { *this = SectionHeaderFields{}; }
};
