/*
 * Adds up privacy and reference counts from child elements into the record of their parent.
 * addChildStats first merges the record a child already carries, then counts the child itself in
 * the group that bucketOf picks from its tag number.
 */
#include "document/parser/StatsKindRecord.h"

#include "document/elements/Tag.h"
#include "document/lexer/TagNumbers.h"

namespace {

void addCounts(ElementCounts& target, const ElementCounts& source) {
    target.privateCount += source.privateCount;
    target.publicCount += source.publicCount;
    target.unmarkedCount += source.unmarkedCount;
    target.standardRefCount += source.standardRefCount;
    target.sectionRefCount += source.sectionRefCount;
}

int bucketOf(int tagNumber) {
    switch (tagNumber) {
    case tagnum::kPara: return StatsKindRecord::kParagraphs;
    case tagnum::kSubPara: return StatsKindRecord::kSubParagraphs;
    case tagnum::kSpecNote:
    case tagnum::kSndesc:
    case tagnum::kSnenv:
    case tagnum::kSnsuppor:
    case tagnum::kInfosht: return StatsKindRecord::kSpecNotes;
    case tagnum::kText: return StatsKindRecord::kTexts;
    case tagnum::kTable: return StatsKindRecord::kTables;
    default: return StatsKindRecord::kSums;
    }
}

}  // namespace

// The loop covers groups 0 to 4 and relies on kTables being the last group.
void Tag::addStats(StatsKindRecord& target, const StatsKindRecord& source) {
    for (int g = 0; g < StatsKindRecord::kTables; ++g) addCounts(target[g], source[g]);
    // Tables keep their own privacy marks; only their references add up.
    target[StatsKindRecord::kTables].standardRefCount += source[StatsKindRecord::kTables].standardRefCount;
    target[StatsKindRecord::kTables].sectionRefCount += source[StatsKindRecord::kTables].sectionRefCount;
}

void Tag::addChildStats(StatsKindRecord& record, const Tag& child) {
    if (const StatsKindRecord* own = child.statsRecord()) addStats(record, *own);
    const int tag = child.tagNumber();
    // The parts add only what they contain, not themselves; the test needs their tag numbers to be
    // contiguous.
    if (tag >= tagnum::kGeneral && tag <= tagnum::kExecutio) return;
    // For a tag without its own group, both arguments are the same kSums counts.
    countChild(record[StatsKindRecord::kSums], record[bucketOf(tag)], child);
}
