// What the list's and the tree's models tell their control at a refresh:
// nothing when nothing changed, the one family or row that came, went,
// moved or changed, and one reset when most of it changed.

#include <gtest/gtest.h>

#include <wx/dataview.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "store/KVTPIO.h"
#include "store/SectionEntry.h"
#include "store/SettingsBlock.h"
#include "tests/store/MemoryProject.h"
#include "workspace/projectwindow/PFileViewers.h"
#include "workspace/projectwindow/SectionListModel.h"
#include "workspace/projectwindow/SectionTreeModel.h"

namespace {

// Writes down what a control hears: "add F<code>", "delete V<code>",
// "change R<code>", "reset" (R root, F family, V version; list rows as
// "row <n>").
class Recorder : public wxDataViewModelNotifier {
public:
    explicit Recorder(std::vector<std::string>& log) : log_(log) {}
    bool ItemAdded(const wxDataViewItem&, const wxDataViewItem& item) override { return note("add", item); }
    bool ItemDeleted(const wxDataViewItem&, const wxDataViewItem& item) override { return note("delete", item); }
    bool ItemChanged(const wxDataViewItem& item) override { return note("change", item); }
    bool ValueChanged(const wxDataViewItem& item, unsigned int) override { return note("value", item); }
    bool Cleared() override {
        log_.push_back("reset");
        return true;
    }
    bool AfterReset() override { return Cleared(); }
    void Resort() override { log_.push_back("resort"); }

private:
    bool note(const char* what, const wxDataViewItem& item) {
        const auto id = reinterpret_cast<std::uintptr_t>(item.GetID());
        char text[48];
        if (dynamic_cast<SectionListModel*>(GetOwner()))
            std::snprintf(text, sizeof text, "%s row %u", what, static_cast<unsigned>(id - 1));
        else
            std::snprintf(text, sizeof text, "%s %c%u", what, "RFV"[((id - 1) >> 16) & 3],
                          static_cast<unsigned>((id - 1) & 0xFFF));
        log_.push_back(text);
        return true;
    }
    std::vector<std::string>& log_;
};

struct Project {
    KVTPIO pio;
    SettingsBlock settings;
    int slot = memproj::project(pio);
    std::vector<codenum> codes;

    explicit Project(int sections) {
        for (int i = 0; i < sections; ++i) {
            char number[16];
            std::snprintf(number, sizeof number, "%02d%02d00", i / 40 + 1, i % 40 + 10);
            codes.push_back(add(number, "Section"));
        }
    }
    codenum add(const char* number, const char* title, codenum previous = kNoSection) {
        const codenum c = memproj::add(pio, slot, {.number = number, .previous = previous, .retired = false});
        std::strncpy(memproj::rec(pio, c).title.data(), title, 15);
        return c;
    }
    SectionRecord& rec(codenum c) { return memproj::rec(pio, c); }
};

struct Window {
    Project& p;
    PFileViewers viewers;
    SectionTreeModel* tree;
    SectionListModel* list;
    std::vector<std::string> treeLog;
    std::vector<std::string> listLog;

    explicit Window(Project& project)
        : p(project), viewers(project.pio, project.settings),
          tree(new SectionTreeModel(viewers, nullptr)), list(new SectionListModel(viewers, nullptr)) {
        viewers.setSlot(p.slot);
        tree->AddNotifier(new Recorder(treeLog));
        list->AddNotifier(new Recorder(listLog));
    }
    ~Window() {
        tree->DecRef();
        list->DecRef();
    }
    // One refresh; what each control heard.
    void refresh(bool keepPlace = true, int sortColumn = 99) {
        treeLog.clear();
        listLog.clear();
        p.pio.rebuildVersionLinks(p.slot);
        viewers.refresh({}, sortColumn);
        lastTree = tree->nodesChanged();
        lastList = list->rowsChanged(keepPlace);
    }
    // The control's tree, as it would walk it: labels, depth first.
    std::vector<std::string> walk() const {
        std::vector<std::string> out;
        std::vector<wxDataViewItem> stack{wxDataViewItem()};
        while (!stack.empty()) {
            const wxDataViewItem item = stack.back();
            stack.pop_back();
            if (item.IsOk()) out.push_back(viewers.nodeLabel(static_cast<std::size_t>(tree->nodeOf(item))));
            wxDataViewItemArray children;
            tree->GetChildren(item, children);
            for (std::size_t i = children.size(); i-- > 0;) {
                EXPECT_EQ(tree->GetParent(children[i]), item);
                stack.push_back(children[i]);
            }
        }
        return out;
    }
    std::vector<std::string> labels() const {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < viewers.nodes().size(); ++i) out.push_back(viewers.nodeLabel(i));
        return out;
    }
    SectionTreeModel::Update lastTree;
    SectionListModel::Fill lastList = SectionListModel::Fill::Same;
};

std::string code(char kind, codenum c) { return std::string(1, kind) + std::to_string(c & 0xFFF); }

}  // namespace

TEST(SectionModelsRefresh, OnlyWhatCameWentOrChangedIsTold) {
    Project p(120);
    Window w(p);
    w.refresh();
    EXPECT_EQ(w.treeLog, (std::vector<std::string>{"reset"}));
    EXPECT_EQ(w.listLog, (std::vector<std::string>{"reset"}));

    w.refresh();
    EXPECT_EQ(w.lastTree.kind, SectionTreeModel::Update::Same);
    EXPECT_TRUE(w.treeLog.empty());
    EXPECT_EQ(w.lastList, SectionListModel::Fill::Same);
    EXPECT_TRUE(w.listLog.empty());

    // A section goes: its family, its row.
    const codenum gone = p.codes[30];
    p.rec(gone).state = SectionEntry::kStateSuperseded;
    w.refresh();
    EXPECT_EQ(w.treeLog, (std::vector<std::string>{"delete " + code('F', gone)}));
    EXPECT_EQ(w.listLog, (std::vector<std::string>{"delete row 30"}));
    EXPECT_EQ(w.walk(), w.labels());

    // It comes back.
    p.rec(gone).state = 4;
    w.refresh();
    // Its version too: the control learns that the family has children.
    EXPECT_EQ(w.treeLog, (std::vector<std::string>{"add " + code('F', gone), "add " + code('V', gone)}));
    EXPECT_EQ(w.lastTree.added.size(), 1u);
    EXPECT_EQ(w.listLog, (std::vector<std::string>{"add row 30"}));
    EXPECT_EQ(w.walk(), w.labels());

    // A title changes: the family's label alone is drawn anew.
    std::strncpy(p.rec(p.codes[50]).title.data(), "Renamed", 15);
    w.refresh();
    EXPECT_EQ(w.treeLog, (std::vector<std::string>{"change " + code('F', p.codes[50])}));
    EXPECT_TRUE(w.listLog.empty());

    // A new version of a section, the old one retired (and not shown):
    // the family now named by the new version takes the old one's place.
    const codenum newer = p.add("011500", "Newer", p.codes[5]);
    p.rec(p.codes[5]).retired.set(2001, 2, 3, 4, 5, 6);
    w.refresh();
    EXPECT_EQ(w.treeLog, (std::vector<std::string>{"delete " + code('F', p.codes[5]), "add " + code('F', newer),
                                                   "add " + code('V', newer)}));
    EXPECT_EQ(w.listLog, (std::vector<std::string>{"delete row 5", "add row 5"}));
    EXPECT_EQ(w.walk(), w.labels());

    // A family whose number changes moves: only that one.
    std::memcpy(p.rec(p.codes[2]).number.data(), "039900", 6);
    w.refresh();
    EXPECT_EQ(w.treeLog, (std::vector<std::string>{"delete " + code('F', p.codes[2]), "add " + code('F', p.codes[2]),
                                                   "add " + code('V', p.codes[2])}));
    EXPECT_EQ(w.lastList, SectionListModel::Fill::Reset);  // the rows' order changed
    EXPECT_EQ(w.walk(), w.labels());
}

TEST(SectionModelsRefresh, MostChangedOrAnotherOrderIsOneReset) {
    Project p(200);
    Window w(p);
    w.refresh();
    for (int i = 0; i < 70; ++i) p.rec(p.codes[static_cast<std::size_t>(i * 2)]).state = SectionEntry::kStateSuperseded;
    w.refresh();
    EXPECT_EQ(w.treeLog, (std::vector<std::string>{"reset"}));
    EXPECT_EQ(w.listLog, (std::vector<std::string>{"reset"}));
    EXPECT_EQ(w.walk(), w.labels());

    // Sorted by another column (the place is not kept): one reset of the
    // list; the tree is as it was.
    w.refresh(false, 7);
    EXPECT_EQ(w.listLog, (std::vector<std::string>{"reset"}));
    EXPECT_TRUE(w.treeLog.empty());

    // Everything gone, then back.
    for (const codenum c : p.codes) p.rec(c).state = SectionEntry::kStateSuperseded;
    w.refresh();
    EXPECT_EQ(w.treeLog, (std::vector<std::string>{"reset"}));
    EXPECT_EQ(w.walk(), w.labels());
    for (const codenum c : p.codes) p.rec(c).state = 4;
    w.refresh();
    EXPECT_EQ(w.treeLog, (std::vector<std::string>{"reset"}));
    EXPECT_EQ(w.walk(), w.labels());
}

TEST(SectionModelsRefresh, FamiliesAddedLateInALargeTreeAreOneReset) {
    // Families going cost the control little; families added far down a
    // large tree cost it more than one reset.
    Project p(600);
    Window w(p);
    w.refresh();
    for (std::size_t i = 540; i < 600; ++i) p.rec(p.codes[i]).state = SectionEntry::kStateSuperseded;
    w.refresh();
    EXPECT_EQ(w.lastTree.kind, SectionTreeModel::Update::Changed);
    EXPECT_EQ(w.treeLog.size(), 60u);
    for (std::size_t i = 540; i < 600; ++i) p.rec(p.codes[i]).state = 4;
    w.refresh();
    EXPECT_EQ(w.treeLog, (std::vector<std::string>{"reset"}));
    EXPECT_EQ(w.walk(), w.labels());
    // A few near the top are told one by one.
    for (std::size_t i = 0; i < 10; ++i) p.rec(p.codes[i]).state = SectionEntry::kStateSuperseded;
    w.refresh();
    for (std::size_t i = 0; i < 10; ++i) p.rec(p.codes[i]).state = 4;
    w.refresh();
    EXPECT_EQ(w.lastTree.kind, SectionTreeModel::Update::Changed);
    EXPECT_EQ(w.treeLog.size(), 20u);  // each family and its version
    EXPECT_EQ(w.walk(), w.labels());
}

TEST(SectionModelsRefresh, AFamilyThatStaysKeepsItsItemAndHearsOfItsVersions) {
    // The toolkit's tree shows a family added again without its versions:
    // a family that is still there keeps its item, and only the versions
    // that came or went are told, under it.
    Project p(40);
    Window w(p);
    w.refresh();
    // An edit: a new version, the old one retired.
    const codenum newer = p.add("011500", "Section", p.codes[5]);
    p.rec(p.codes[5]).retired.set(2001, 2, 3, 4, 5, 6);
    w.refresh();
    EXPECT_EQ(w.walk(), w.labels());
    // Retired versions shown: the family named by the newest version stays,
    // the retired version comes under it.
    PFileViewers::Options retired;
    retired.showRetired = true;
    w.treeLog.clear();
    w.viewers.refresh(retired, 99);
    w.tree->nodesChanged();
    EXPECT_EQ(w.treeLog, (std::vector<std::string>{"add " + code('V', p.codes[5])}));
    EXPECT_EQ(w.walk(), w.labels());
    // Another version while they are shown: one more under the family.
    const codenum newest = p.add("011500", "Section", newer);
    p.rec(newer).retired.set(2002, 2, 3, 4, 5, 6);
    p.pio.rebuildVersionLinks(p.slot);
    w.treeLog.clear();
    w.viewers.refresh(retired, 99);
    w.tree->nodesChanged();
    // The family is now named by the newest version: it is added again, with
    // all three versions.
    // (The versions in the tree's order: these have equal stamps.)
    EXPECT_EQ(w.treeLog, (std::vector<std::string>{"delete " + code('F', newer), "add " + code('F', newest),
                                                   "add " + code('V', p.codes[5]), "add " + code('V', newer),
                                                   "add " + code('V', newest)}));
    EXPECT_EQ(w.walk(), w.labels());
    // Hidden again: the retired versions go, the family stays.
    w.refresh();
    EXPECT_EQ(w.treeLog, (std::vector<std::string>{"delete " + code('V', p.codes[5]), "delete " + code('V', newer)}));
    EXPECT_EQ(w.walk(), w.labels());
}
