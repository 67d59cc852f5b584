// Version chains that branch: a version with two derived versions (the
// second one contested for the base), read from a file, walked, retired and
// restored, and read back after each save.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/KVTPIO.h"
#include "store/SectionCriteria.h"
#include "tests/store/ProjectFixture.h"
#include "tests/store/StoreFileTest.h"

namespace {

// Positions (12-bit codes one less): 1 a master M; 2 its project copy A
// (first version, retired by an edit); 3 B from A (superseded by D); 4 C
// from A, a second branch; 5 D from B, the newest of the main line.
fixture::Bytes branchedProject() {
    fixture::ProjectImage image;
    const auto add = [&](int kind, int state, std::uint16_t previous, bool retired, const std::string& title) {
        fixture::Section s;
        s.kind = kind;
        s.state = state;
        s.previous = previous;
        s.title = title;
        s.number = "011100";
        if (retired) s.retired = fixture::stampBytes("2006/01/02", "03:04:05");
        s.text = fixture::textLines({title});
        image.addSection(s);
    };
    add(1, 0, 0, false, "M");
    add(0, 2, 0x8000 | 0, true, "A");
    add(0, 6, 0x8000 | 1, true, "B");
    add(0, 4, 0x8000 | 1, false, "C");
    add(0, 4, 0x8000 | 2, false, "D");
    return image.build();
}

class VersionBranch : public StoreFileTest {
protected:
    codenum code(int position) { return makeCode(slot, 1, position); }
    std::uint16_t c12(int position) { return code12(code(position)); }
    DivisionState& state() { return *slotRef().divisions->stateOf(1); }
    std::size_t at(int position) { return static_cast<std::size_t>(position - 1); }

    void reopen() {
        ASSERT_EQ(store->closeProject(slot), rc::OK);
        ASSERT_EQ(store->openProject(path("p.spp"), 2, slot), rc::OK);
        ASSERT_EQ(store->loadProjectIndex(slot), rc::OK);
    }
    std::vector<codenum> walk(bool skipRetired) {
        SectionCriteria criteria;
        criteria.reset();
        criteria.add(SectionCriteria::kAnyKind, SectionCriteria::kAnyState, SectionCriteria::kAnyFlags, 0);
        std::vector<codenum> out;
        for (codenum c = store->firstSection(slot, skipRetired, criteria); !isNoSection(c);
             c = store->nextSection(c, skipRetired, criteria))
            out.push_back(c);
        return out;
    }
    codenum current(int position) {
        codenum c = kNoSection;
        store->getCurrentVersion(code(position), c);
        return c;
    }

    // The links every load derives from the records.
    void expectBranchLinks() {
        EXPECT_EQ(state().firstDerived[at(1)], c12(2));
        EXPECT_EQ(state().firstDerived[at(2)], c12(4)) << "the newest branch is found first";
        EXPECT_EQ(state().secondDerived[at(2)], c12(3));
        EXPECT_EQ(state().firstDerived[at(3)], c12(5));
        EXPECT_EQ(state().conflictParent[at(4)], c12(2)) << "C's base was contested at A";
        for (int p : {1, 2, 3, 5}) EXPECT_EQ(store->getBaseCode(code(p)), c12(5)) << p;
        EXPECT_EQ(store->getBaseCode(code(4)), c12(4));
        for (int p : {2, 3, 4, 5}) EXPECT_EQ(store->getMasterCode(code(p)), c12(1)) << p;
    }
};

}  // namespace

TEST_F(VersionBranch, ReadWalkRetireAndRestore) {
    ASSERT_EQ(openAndLoad(branchedProject()), rc::OK);
    expectBranchLinks();

    // The main line walks back through the superseded B to the first
    // version; the contested branch stays on its own base.
    std::uint16_t previous = 0;
    ASSERT_TRUE(store->getPreviousVersion(code(5), false, previous));
    EXPECT_EQ(previous, c12(3));
    ASSERT_TRUE(store->getPreviousVersion(code(5), true, previous));
    EXPECT_EQ(previous, c12(2));
    EXPECT_FALSE(store->getPreviousVersion(code(4), false, previous));
    EXPECT_EQ(store->getOriginalVersion(code(5)), c12(2));
    EXPECT_EQ(store->getOriginalVersion(code(4)), c12(4));
    EXPECT_EQ(current(2), code(5));
    EXPECT_EQ(current(3), code(5));
    EXPECT_EQ(current(4), code(4));
    EXPECT_EQ(current(1), kNoSection) << "a master has no current version";
    EXPECT_EQ(walk(true), (std::vector<codenum>{code(1), code(4), code(5)}));
    EXPECT_EQ(walk(false).size(), 5u);

    // The whole main line is marked from D; the branch is not part of it.
    EXPECT_EQ(store->markSection(code(5), 2, false), 2);  // D and A (B superseded)
    EXPECT_GT(store->getSectionMark(code(2)), 0);
    EXPECT_EQ(store->getSectionMark(code(4)), 0);

    // Retiring the branch removes it from the current list; the main line
    // keeps its current version. Saved and read back.
    EXPECT_EQ(store->retireSection(code(4)), 1);
    ASSERT_EQ(store->saveSection(code(4)), rc::OK);
    reopen();
    expectBranchLinks();
    EXPECT_TRUE(store->getRetiredStamp(code(4))->isSet());
    EXPECT_EQ(current(4), kNoSection);
    EXPECT_EQ(current(2), code(5));
    EXPECT_EQ(walk(true), (std::vector<codenum>{code(1), code(5)}));

    // Restoring it brings it back beside the main line, which keeps its
    // links (the branch has no derived version to cut off).
    EXPECT_EQ(store->restoreSection(code(4)), 1);
    ASSERT_EQ(store->saveSection(code(4)), rc::OK);
    reopen();
    expectBranchLinks();
    EXPECT_EQ(current(4), code(4));
    EXPECT_EQ(walk(true), (std::vector<codenum>{code(1), code(4), code(5)}));

    // Retiring the newest version of the main line: the line has no current
    // version left (its older versions are retired), the branch keeps its.
    EXPECT_EQ(store->retireSection(code(5)), 1);
    ASSERT_EQ(store->saveSection(code(5)), rc::OK);
    reopen();
    EXPECT_EQ(current(2), kNoSection);
    EXPECT_EQ(current(4), code(4));
    EXPECT_EQ(walk(true), (std::vector<codenum>{code(1), code(4)}));
}

// A new version of the older branch point becomes a third derived version:
// the second-derived entry names the newest one found, and the chain's
// links survive a save and a reopen.
TEST_F(VersionBranch, ANewEditOnABranchPointIsLinkedAndSaved) {
    ASSERT_EQ(openAndLoad(branchedProject()), rc::OK);
    const codenum d = code(5);
    ASSERT_EQ(store->ZopenSection(d, 0, false, 0, false, false), rc::OK);
    std::string text = *store->getSectionBuffer(d);
    text += "Edited.\r\n";
    codenum e = kNoSection;
    ASSERT_EQ(store->zcloseSection(d, text, e, false), rc::OK);
    ASSERT_EQ(store->saveSection(e, d), rc::OK);
    reopen();
    EXPECT_EQ(e, code(6));
    EXPECT_EQ(state().firstDerived[at(5)], c12(6));
    for (int p : {2, 3, 5, 6}) EXPECT_EQ(store->getBaseCode(code(p)), c12(6)) << p;
    EXPECT_EQ(current(2), code(6));
    EXPECT_EQ(current(4), code(4));
    EXPECT_TRUE(store->getRetiredStamp(d)->isSet());
    EXPECT_EQ(walk(true), (std::vector<codenum>{code(1), code(4), code(6)}));
}
