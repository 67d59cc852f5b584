#pragma once
// The section commands of the project list that edit, copy, upper-case,
// renumber, export and print (the view's handlers call these), over the
// project store and the window's ports.

#include <string>
#include <vector>

#include "common/SectionCode.h"
#include "workspace/commands/SectionCommandPorts.h"

class KVTPIO;
struct SettingsBlock;

class SectionCommands {
public:
    SectionCommands(KVTPIO& pio, const SettingsBlock& settings, SectionCommandHost& host, std::string xrefPath = {});

    void onEditSection();              // 32812
    void onEditSectionOtherLanguage();  // 32821
    void onRetireOrRestore();          // 32823
    void onCopyToProject();            // 32830
    void onExport(bool word);          // 32824, 32847
    void onUppercaseTitles();          // 32859
    void onRenumberSection();          // 32860
    void onRenumberProject();          // 32862
    void onRenumberTextFile();         // 32863
    void onPrintSections();            // 32801
    void onPrintFirstPage();           // 32835
    void onPrintSectionPages();        // 32836
    void onRunMode(int id);            // 32797 ... 32809

    // A section shown open whose session is gone: its state back to 4
    // inside a "RESETSectLvl" change and its open buffers dropped.
    static void clearStaleOpenMark(KVTPIO& pio, codenum code);

    // Clears the slot's marks, then marks every selected section whose
    // mark byte is 0: the sum of the marking's results.
    int markSelectedSections(int versionMode, bool allowStructured);
    // Message 153 with the number of selected sections: that number.
    int showSelectionStatus();
    static std::string copyStatusText(int count);  // message 154

    // The copy of the marked sections of `sourceSlot` into `targetSlot`
    // inside a "COPYToProj" change, with its failure boxes (213 when the
    // target is full, else the text naming `where` and the code).
    static int copyMarkedSections(KVTPIO& pio, int targetSlot, int sourceSlot, int options, int& count,
                                  const char* where);

    // Section numbers renumbered by the last project run.
    int lastRenumberedCount() const { return renumbered_; }

private:
    bool frenchProject(codenum code);
    // A print session of the section from page 1 to lastPage.
    void printSection(codenum code, int lastPage, int runMode);
    std::string number(codenum code);

    KVTPIO& pio_;
    const SettingsBlock& settings_;
    SectionCommandHost& host_;
    std::string xrefPath_;
    int renumbered_ = 0;
};
