#pragma once
// The section format and header override commands of the project list:
// each shows the current section's overriding value in its menu text and
// puts that one value back to the project's.  Plain rules over the store;
// the view only copies the answers into its menu items.

#include <cstdint>
#include <string>
#include <vector>

#include "common/SectionCode.h"

class HeaderLayout;
class KVTPIO;

class SectionOverrideCommands {
public:
    // Format group.
    static constexpr int kResetAll = 32852;
    static constexpr int kWidth = 32853;
    static constexpr int kFont = 32854;
    static constexpr int kFontSize = 32855;
    static constexpr int kJustification = 32856;
    static constexpr int kTabs = 32857;
    static constexpr int kHeaderLayoutMark = 32875;
    // Header group.
    static constexpr int kLayoutType = 32866;
    static constexpr int kHeight = 32865;
    static constexpr int kColumns = 32867;
    static constexpr int kUnderline = 32868;
    static constexpr int kProjectItem = 32869;
    static constexpr int kSecondProjectItem = 32870;
    static constexpr int kSectionItem = 32871;
    static constexpr int kNumberItem = 32872;
    static constexpr int kPageItem = 32873;
    static constexpr int kDateItem = 32874;

    // The seventeen ids in menu order.
    static const std::vector<int>& ids();
    static bool owns(int id);

    struct Item {
        bool enabled = false;
        bool checked = false;
        bool retitled = false;  // text holds the new item text
        std::string text;       // code page 1252
    };

    // What the list view knows of its selection.
    struct Selection {
        codenum current = kNoSection;
        int selectedRows = 0;
    };

    SectionOverrideCommands(KVTPIO& store, bool frenchInterface) : store_(store), french_(frenchInterface) {}

    // The update rule of a command.
    Item update(int id, const Selection& selection);
    // Runs a command after checking its rule again (an accelerator can
    // reach a disabled item): true when it ran.
    bool run(int id, const Selection& selection);

    // The project's reference layout for a section (its custom layout, else
    // the default items of its chosen type).
    static void referenceLayout(KVTPIO& store, codenum code, HeaderLayout& out);
    // The tabs text of a section's indent table.
    static std::string tabsText(const std::uint8_t* firstTenColumns);
    // Rows of a layout's header: class 1 item 1's rows, class 2 from the
    // first row of item 5 to the last row of item 6.
    static int headerRows(const HeaderLayout& layout);

private:
    bool canChange(const Selection& selection) const;

    KVTPIO& store_;
    bool french_;
};
