/*
 * Builds an entry owning deep copies, so the caller keeps its own summaries; a null language stays
 * null.
 */
#include "common/SRSummaryLangPtrs.h"

SRSummaryLangPtrs* addSectionSummary(SRSummaryCollection& collection, std::string_view key, const SRSummary* english,
                                     const SRSummary* french) {
    auto entry = std::make_unique<SRSummaryLangPtrs>(key);
    if (english != nullptr) {
        entry->english = std::make_unique<SRSummary>();
        entry->english->copyFrom(*english);
    }
    if (french != nullptr) {
        entry->french = std::make_unique<SRSummary>();
        entry->french->copyFrom(*french);
    }
    // Ownership leaves here; only the returned pointer, null on refusal, may be used afterwards.
    return collection.addSummary(std::move(entry));
}
