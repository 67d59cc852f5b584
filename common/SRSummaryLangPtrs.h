#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "common/SRSummary.h"

// The English and French reference summaries of one section, under the
// key its caller gave.
class SRSummaryLangPtrs {
public:
    explicit SRSummaryLangPtrs(std::string_view sectionKey) : key(sectionKey) {}
    virtual ~SRSummaryLangPtrs() = default;
    SRSummaryLangPtrs(const SRSummaryLangPtrs&) = delete;
    SRSummaryLangPtrs& operator=(const SRSummaryLangPtrs&) = delete;

    std::string key;
    std::unique_ptr<SRSummary> english;  // none when not given
    std::unique_ptr<SRSummary> french;
    std::int32_t spare = 0;
};

// Where section summaries are collected.  The collection decides when its
// entries go.
class SRSummaryCollection {
public:
    virtual ~SRSummaryCollection() = default;
    // Keeps the entry; returns it as kept, or none when it was refused.
    virtual SRSummaryLangPtrs* addSummary(std::unique_ptr<SRSummaryLangPtrs> summary) = 0;
};

// A new entry for the section `key` holding copies of the given summaries,
// handed to the collection; the entry as the collection keeps it.
SRSummaryLangPtrs* addSectionSummary(SRSummaryCollection& collection, std::string_view key, const SRSummary* english,
                                     const SRSummary* french);
