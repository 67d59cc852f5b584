/*
 * Describes a page-header layout in one line of text. summary picks the layout that counts, either
 * the section's own or the one in its project's header, and hands it to format. A null layout
 * passed to format stands for the default one, whose columns are written there as fixed numbers.
 */
#include "workspace/projectwindow/HeaderLayoutStatus.h"

#include <cstdio>

#include "common/HeaderLayout.h"
#include "store/KVTPIO.h"
#include "store/SectionRecord.h"
#include "store/SettingsBlock.h"

std::string HeaderLayoutStatus::format(const char* prefix, const HeaderLayout* l, int typeClass) {
    char text[256];
    // Type class 2 has its own wording in both branches, because its items sit side by side in
    // pairs that share rows: Dt with S#, P with S, P2 with Pg.
    if (!l && typeClass == 2) {
        std::snprintf(text, sizeof text,
                      "%s: 3 ht; cols(1 row each): Dt:%d-%d S#:%d-%d; P:%d-%d S:%d-%d; P2:%d-%d Pg:%d-%d", prefix, 1,
                      49, 51, 72, 1, 20, 22, 72, 1, 64, 66, 72);
    } else if (!l) {
        std::snprintf(text, sizeof text, "%s: 3 ht; cols(default rows): P:%d-%d; S:%d-%d; rest:%d-%d", prefix, 1, 25,
                      27, 55, 57, 72);
    } else {
        auto first = [&](int k) { return static_cast<int>(l->item(k).firstColumn); };
        auto last = [&](int k) { return static_cast<int>(l->item(k).lastColumn); };
        auto rows = [&](int k) { return static_cast<int>(l->itemRows(k)); };
        using H = HeaderLayout;
        // A pair's row count is read from its first item, so Dt, P and P2 also speak for S#, S and
        // Pg.
        if (typeClass == 2)
            std::snprintf(text, sizeof text,
                          "%s: %dx%d; Dt:%d-%d S#:%d-%d (%d); P:%d-%d S:%d-%d (%d); P2:%d-%d Pg:%d-%d (%d)", prefix,
                          l->rowCount, l->columnCount, first(H::ItemDt), last(H::ItemDt), first(H::ItemSNum),
                          last(H::ItemSNum), rows(H::ItemDt), first(H::ItemP), last(H::ItemP), first(H::ItemS),
                          last(H::ItemS), rows(H::ItemP), first(H::ItemP2), last(H::ItemP2), first(H::ItemPg),
                          last(H::ItemPg), rows(H::ItemP2));
        else
            std::snprintf(text, sizeof text,
                          "%s: %dx%d; cols(rows): P:%d-%d(%d); S:%d-%d(%d); rest:%d-%d(S#:%d Pg:%d Dt:%d)", prefix,
                          l->rowCount, l->columnCount, first(H::ItemP), last(H::ItemP), rows(H::ItemP),
                          first(H::ItemS), last(H::ItemS), rows(H::ItemS), first(H::ItemSNum), last(H::ItemSNum),
                          rows(H::ItemSNum), rows(H::ItemPg), rows(H::ItemDt));
    }
    return text;
}

std::string HeaderLayoutStatus::summary(KVTPIO& pio, const SettingsBlock& settings, codenum code) {
    if (isNoSection(code)) return {};
    if (settings.ViewHeaderSectionLayout) {
        const SectionRecord* r = pio.getSectionRecord(code);
        if (!r) return {};
        return format("Sec", &r->layout, HeaderLayout::typeClass(r->layout.layoutType));
    }
    // The slot is fetched once checkSlot has returned 0; any other result gives an empty text.
    const ProjectSlot* s = pio.checkSlot(codeSlot(code)) == 0 ? pio.slotAt(codeSlot(code)) : nullptr;
    if (!s || !s->header) return {};
    const ProjectHeader& h = *s->header;
    const int chosen = HeaderLayout::typeClass(h.chosenLayoutType);
    // A custom layout counts while its type class equals the chosen one. After a change of class
    // the default text of the chosen class is shown instead.
    if (h.customLayout && HeaderLayout::typeClass(h.layout.layoutType) == chosen)
        return format("Prj", &h.layout, chosen);
    return format("Prj", nullptr, chosen);
}
