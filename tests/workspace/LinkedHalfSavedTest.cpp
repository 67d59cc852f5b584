// A linked project read as it stands over a save journal that was not
// played back says so in the section list, where its link is shown.

#include <gtest/gtest.h>

#include <string>

#include "platform/RecordingMessageSink.h"
#include "platform/ResultCodes.h"
#include "store/KVTPIO.h"
#include "store/RollbackJournal.h"
#include "store/SettingsBlock.h"
#include "tests/platform/ScratchFolder.h"
#include "tests/store/ProjectFixture.h"
#include "workspace/dialogs/ProjectLinkDialogModels.h"
#include "workspace/projectwindow/PFileViewers.h"

TEST(LinkedHalfSaved, TheLinkRowSaysSo) {
    ScratchFolder dir;
    RecordingMessageSink messages;
    fixture::ProjectImage linking;
    for (const char* target : {".\\B.spp", ".\\C.spp"}) linking.addSection(fixture::linkSection(target));
    fixture::writeFile(dir / "A.spp", linking.build());
    for (const char* name : {"B.spp", "C.spp"}) {
        fixture::ProjectImage plain;
        plain.addSection();
        fixture::writeFile(dir / name, plain.build());
    }
    fixture::writeFile(RollbackJournal::pathFor(dir / "C.spp"), "KVTJRNL\x02 cut short");

    KVTPIO pio;
    SettingsBlock settings;
    int slot = 0;
    ASSERT_EQ(pio.openProject(dir / "A.spp", 2, slot), rc::OK);
    ASSERT_EQ(pio.loadProjectIndex(slot), rc::OK);
    ASSERT_EQ(pio.openLinkedProjects(slot), 2);
    PFileViewers v(pio, settings);
    v.setSlot(slot);
    v.refresh({}, 0);
    int marked = 0, plain = 0;
    for (std::size_t i = 0; i < v.rows().size(); ++i) {
        if (v.rows()[i].state != 9) continue;
        const std::string text = v.rowText(i, 2);
        if (text.find(" [half-saved]") != std::string::npos) ++marked;
        else ++plain;
    }
    EXPECT_EQ(marked, 1);
    EXPECT_EQ(plain, 1);
    EXPECT_EQ(pio.releaseLinkedProjects(slot), rc::OK);
    EXPECT_EQ(pio.closeProject(slot), rc::OK);
}

// The link dialog's probe reads the project it is about to link: the user
// is told, once, that it may be half-saved and why; linking it then does not
// tell again.
TEST(LinkedHalfSaved, TheLinkDialogsProbeTells) {
    ScratchFolder dir;
    RecordingMessageSink messages;
    fixture::ProjectImage plain;
    plain.addSection();
    fixture::writeFile(dir / "B.spp", plain.build());
    const std::string journal = RollbackJournal::pathFor(dir / "B.spp");
    fixture::writeFile(journal, "KVTJRNL\x02 cut short");

    KVTPIO pio;
    StoreProjectProbe probe(pio);
    std::string title;
    std::uint32_t release = 0;
    EXPECT_EQ(probe.probe(dir / "B.spp", title, release), rc::OK);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_NE(messages.messages[0].text.find(dir / "B.spp"), std::string::npos);
    EXPECT_NE(messages.messages[0].text.find(journal + " is damaged"), std::string::npos);
    int slot = 0;
    ASSERT_EQ(pio.openProject(dir / "B.spp", 1, slot), rc::OK);
    EXPECT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(pio.closeProject(slot), rc::OK);
}
