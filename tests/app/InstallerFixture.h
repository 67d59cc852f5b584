#pragma once
// Test support for the master-library installer: a distribution project
// built through the store, a scratch target, a registry of the test's own,
// and answering stand-ins for the dialog's windows and the exporter.

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/editorlink/Sleeper.h"
#include "app/installer/AutostartInstaller.h"
#include "common/FileHelpers.h"
#include "common/SectionExportOptions.h"
#include "platform/RecordingProcessLauncher.h"
#include "platform/Registry.h"
#include "store/KVTPIO.h"
#include "store/SYSIO.h"
#include "tests/store/MasterSectionFixture.h"
#include "tests/store/StoreFileTest.h"

namespace installtest {

class FakePrompter : public InstallerPrompter {
public:
    struct Box {
        std::string text;
        MessageIcon icon;
    };
    MessageAnswer message(std::string_view text, MessageIcon icon) override {
        boxes.push_back({std::string(text), icon});
        return MessageAnswer::Ok;
    }
    std::optional<std::string> browseFolder(std::string_view title, const std::string& start) override {
        browseTitles.emplace_back(title);
        browseStarts.push_back(start);
        // An empty queue answers like a cancelled dialog, and so does a queued nullopt. Title and
        // start folder are recorded before this check, so they can be inspected even when no
        // folder was queued.
        if (folders.empty()) return std::nullopt;
        auto f = folders.front();
        folders.pop_front();
        return f;
    }
    void showFormatInfo() override { ++formatInfos; }

    bool anyContains(const std::string& part) const {
        for (const Box& b : boxes)
            if (b.text.find(part) != std::string::npos) return true;
        return false;
    }

    std::vector<Box> boxes;
    std::deque<std::optional<std::string>> folders;
    std::vector<std::string> browseTitles;
    std::vector<std::string> browseStarts;
    int formatInfos = 0;
};

class FakeView : public InstallerView {
public:
    void setFolderText(int id, const std::string& text) override { texts[id] = text; }
    // Nothing is reported back to the form from here: a test that imitates typing has to call the
    // change handler itself.
    void setControlText(int id, const std::string& text) override { texts[id] = text; }
    void enableControl(int id, bool on) override { enabled[id] = on; }
    void setChecked(int id, bool on) override { checked[id] = on; }
    void selectTab(int index) override { tab = index; }
    std::map<int, std::string> texts;
    std::map<int, bool> enabled;
    std::map<int, bool> checked;
    int tab = -1;
};

class FakeProgress : public InstallProgressWindow {
public:
    bool create() override { return ++created, true; }
    void setRange(int low, int high) override { range = {low, high}; }
    void setStep(int s) override { step = s; }
    void setPos(int p) override { positions.push_back(p); }
    void dispatchPending() override {
        ++pumps;
        // The hook runs inside the installer's own loop, which lets a test cancel partway through
        // a run. Calling an empty std::function would throw, hence the check.
        if (onPump) onPump();
    }
    void close() override { ++closed; }
    void destroy() override { ++destroyed; }
    int created = 0, closed = 0, destroyed = 0, pumps = 0, step = 0;
    std::pair<int, int> range{};
    std::vector<int> positions;
    std::function<void()> onPump;
};

class NoSleep : public Sleeper {
public:
    void sleepMs(int ms) override { slept.push_back(ms); }
    std::vector<int> slept;
};

// Writes small files named as the store names them; outside files go
// through the real store.  Every export is recorded.
class FakeExporter : public InstallExporter {
public:
    struct Call {
        codenum code;
        std::string folder;
        int kind = 0;  // 0: no options
        int french = 0;
        int numberFormat = 0;
        bool layout = false;
    };
    int structuredText(KVTPIO& store, codenum code, std::string& text) override {
        ++structuredReads;
        if (failOpen) return failOpen;
        text = "<kvt>" + store.getSectionFileBase(code, true) + "</kvt>";
        return 0;
    }
    int exportSection(KVTPIO& store, codenum code, std::string& fileName, const std::string& folder,
                      const SectionExportOptions* options) override {
        // Recorded before anything can fail, so refused exports appear in calls too. The option
        // fields are copied out, with zeros standing for a null pointer.
        calls.push_back({code, folder, options ? options->outputKind : 0, options ? options->french : 0,
                         options ? options->numberFormat : 0, options && options->headerLayout});
        if (!options) return real.exportSection(store, code, fileName, folder, options);
        std::string name;
        // Kind 3 reuses the caller's file name without folder and extension: "/x/ES033000.rtf"
        // becomes ES033000 and is written as ES033000.mas. Otherwise the name is built from the
        // language prefix and the section's base, so French, kind 2 and base 033000 give
        // FD033000.rtf.
        if (options->outputKind == 3 && !fileName.empty())
            name = std::filesystem::path(fileName).stem().string();
        else
            name = (options->french ? "FD" : "ES") + store.getSectionFileBase(code, true);
        const std::string sep = folder.back() == '/' ? "" : "/";
        const std::string path = folder + sep + name + (options->outputKind == 2 ? ".rtf" : ".mas");
        // Set before the existence check, so the caller learns the path even when -42 is returned
        // and the older file is left as it was.
        fileName = path;
        if (fileExists(path)) return -42;
        ScratchFolder::write(path, "kind " + std::to_string(options->outputKind) + " french " +
                                       std::to_string(options->french));
        return 0;
    }
    std::vector<Call> calls;
    int structuredReads = 0;
    int failOpen = 0;
    StoreInstallExporter real;
};

class InstallerTest : public StoreFileTest {
protected:
    InstallerTest() {
        // The old value has to be saved before it is overwritten; reopen comes once the variable
        // is set and the directory exists. oldRegistry_ stays empty if the variable was not set,
        // and the destructor then removes the variable.
        if (const char* old = std::getenv(Registry::kDirVariable)) oldRegistry_ = old;
        env.set(Registry::kDirVariable, dir / "registry");
        std::filesystem::create_directories(dir / "registry");
        Registry::reopen();
        const std::string p = path("dist.spp");
        EXPECT_EQ(store->createProject(6, slot, 0, 1, &p, true), rc::OK);
        target = dir / "target";
    }
    ~InstallerTest() override {
        // The registry leaves the scratch folder before it goes.
        if (oldRegistry_)
            ::setenv(Registry::kDirVariable, oldRegistry_->c_str(), 1);
        else
            ::unsetenv(Registry::kDirVariable);
        Registry::reopen();
    }

    // Each mask selects groups by bit number: 1u << 3 puts the master in division group 3, which
    // is installed under the folder "03".
    codenum addMaster(const std::string& number, std::uint32_t divisions, std::uint32_t packages = 0,
                      const char* date = nullptr) {
        SectionEntry e = mastersection::entry(number, SectionEntry::kKindMaster);
        e.state = 0;
        e.mark = 1;
        e.divisionMask = divisions;
        e.packageMask = packages;
        if (date) {
            int y, mo, d;
            // The date must supply all three numbers, year first: "2007/5/3" sets 3 May 2007, with
            // the time fixed at 10:20:30. Without a date the stamp made by mastersection::entry is
            // kept.
            std::sscanf(date, "%d/%d/%d", &y, &mo, &d);
            e.stamp.set(y, mo, d, 10, 20, 30);
        }
        codenum code = kNoSection;
        EXPECT_EQ(store->addSectionBuffer(slot, e, nullptr, code, mastersection::kRuler + mastersection::kMaster),
                  rc::OK);
        return code;
    }
    // A file entry: forms in the output-form byte; language -1 none, 0 English, 1 French.
    codenum addFile(const std::string& storedName, std::uint8_t forms, int language = -1,
                    const std::string& bytes = "FILE BYTES") {
        const std::string source = path("source.bin");
        ScratchFolder::write(source, bytes);
        SectionEntry e = mastersection::entry("012100", SectionEntry::kKindOutsideFile);
        e.entryType = 3;
        e.state = 7;
        e.flags = 0x20;
        e.fileFlags = forms;
        // Bit 0x01 of the mask says that a language is given, and the same bit of the value says
        // which. So -1 gives mask 0x08 and value 0x08, 0 gives 0x09 and 0x08, and 1 gives 0x09 and
        // 0x09.
        e.languageMask = 0x08 | (language >= 0 ? 0x01 : 0);
        e.languageValue = 0x08 | (language == 1 ? 0x01 : 0);
        codenum code = kNoSection;
        EXPECT_EQ(store->addSection(slot, e, &source, code, &storedName), rc::OK);
        return code;
    }
    codenum addWithdrawal(const std::string& number, std::uint32_t divisions, std::uint32_t packages = 0) {
        SectionEntry e = mastersection::entry(number, SectionEntry::kKindOutsideFile);
        e.entryType = 3;
        e.state = 7;
        // A withdrawal carries flag 0x40 where addFile sets 0x20, and has neither a source file
        // nor a stored name.
        e.flags = 0x40;
        e.languageMask = 0x08;
        e.languageValue = 0x08;
        e.divisionMask = divisions;
        e.packageMask = packages;
        codenum code = kNoSection;
        EXPECT_EQ(store->addSection(slot, e, nullptr, code), rc::OK);
        return code;
    }

    // An installer on the distribution with its folders under the target.
    std::unique_ptr<AutostartInstaller> makeInstaller(bool structured = true, bool word = true) {
        auto i = std::make_unique<AutostartInstaller>(*store, slot, false, dir / "programs", dir / "bin");
        i->setPrompter(&prompter);
        i->setProgressWindow(&progress);
        i->setExporter(&exporter);
        i->setSleeper(&sleeper);
        i->setConverterCommand({"fake-wpcvt"});
        // The index is the form: 0 structured, 1 Word, 2 WordPerfect, 3 Plus. Form 0 has no French
        // folder, hence the empty first entry below. OnInitDialog is not called here, so the
        // folders are assigned directly.
        i->englishTarget = {target + "/KVTS/", target + "/KVT/", target + "/WPE/", target + "/PlusE/"};
        i->frenchTarget = {"", target + "/QEL/", target + "/WPF/", target + "/PlusF/"};
        i->installStructured = structured;
        i->installWord = word;
        return i;
    }

    bool exists(const std::string& relative) const { return std::filesystem::exists(target + "/" + relative); }

    std::vector<std::string> filesUnder(const std::string& relative) const {
        std::vector<std::string> names;
        std::error_code ec;
        const std::string root = target + "/" + relative;
        // With an error code the iterator does not throw for a missing root but equals the end,
        // which gives an empty list. The names are sorted afterwards because directory order is
        // unspecified.
        for (const auto& e : std::filesystem::recursive_directory_iterator(root, ec))
            if (e.is_regular_file()) names.push_back(std::filesystem::relative(e.path(), root).string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::optional<std::string> oldRegistry_;
    std::string target;
    FakePrompter prompter;
    FakeProgress progress;
    FakeExporter exporter;
    NoSleep sleeper;
};

}  // namespace installtest
