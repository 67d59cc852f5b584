#pragma once
// The one list of the string numbers and names the program reads from its
// string tables (resources/strings/KVTResE.txt and KVTResF.txt).  A text
// the code shows is added here and to both tables; the tests hold the
// tables to this list.

#include <string_view>

namespace string_keys {

// Numbered messages and strings (menu items carry their command numbers).
inline constexpr int kNumbers[] = {
    100, 114, 140, 142, 143, 144, 146, 148, 149, 151, 153, 154, 155, 156, 160, 161, 165, 166, 167, 168, 169,
    170, 171, 172, 173, 174, 175, 176, 177, 179, 180, 181, 182, 183, 184, 185, 187, 188, 189, 190, 191, 192,
    193, 194, 195, 196, 197, 198, 199, 200, 201, 202, 203, 204, 205, 206, 207, 208, 209, 210, 211, 212, 213,
    215, 216, 228, 230, 231, 232, 235, 236, 237, 238, 3101, 3102, 3103, 3104, 3179, 3180, 3181, 3182, 3192,
    3200, 3201, 3202, 3203, 3204, 3205, 3206, 3207, 3208, 3209, 3210, 3211, 3240, 3241, 3242, 3243, 3244,
    3245, 3246, 3247, 3248, 3249, 3250, 3251, 32775, 32776, 32777, 32779, 32780, 32781, 32785, 32788, 32789,
    32790, 32791,
    32793, 32794, 32810, 32812, 32813, 32818, 32819, 32822, 32823, 32826, 32827, 32828, 32829, 32832, 32833,
    32837, 32838, 32842, 32843, 32844, 32849, 32877, 32890, 32891, 32894, 32895, 32896, 32897, 32898, 57348,
    57349, 57600, 57601, 57602, 57603, 57604, 57606, 57664, 57665, 57667, 59142, 59145, 59392, 59393, 61440,
    61697, 61699, 61729, 61730, 61731, 61732, 61733, 61734,
    // The editor that never answered; the section list's context menu.
    141, 32797, 32798, 32800, 32801, 32802, 32803, 32804, 32805, 32806, 32807, 32808, 32809, 32824, 32830,
    32835, 32836, 32847, 32852, 32853, 32854, 32855, 32856, 32857, 32859, 32860, 32862, 32865, 32866, 32867,
    32868, 32869, 32870, 32871, 32872, 32873, 32874, 32875,
    217, 218, 219, 220, 221, 222, 223, 224, 225, 226, 227, 229, 9101, 9102, 9103, 9104,
    // A journal beside a project that is not played back.
    3212, 3213, 3214, 3215, 3216,
    // A save that failed and was undone.
    3230, 3231, 3232, 3233, 3234, 3235, 3236, 3237,
};

// Named texts: menus, dialogs, property pages, buttons.
inline constexpr std::string_view kNames[] = {
    "about.text", "about.title", "add.error", "addword.error", "button.abort", "button.apply",
    "button.cancel", "button.close", "button.help", "button.ignore", "button.no", "button.ok", "button.retry",
    "button.yes", "check.filter", "check.references", "check.referencesbutton", "check.standards",
    "check.standardsbutton", "copy.caption", "copy.format", "copy.header", "copy.into", "copy.mark",
    "copy.new", "copy.nomark", "copy.open", "copy.structured", "copy.v0", "copy.v1", "copy.v2",
    "demo.missing", "divn.1995", "divn.2004", "divn.division", "divn.english", "divn.french",
    "divtitle.caption", "divtitle.division", "divtitle.english", "divtitle.french", "dlg.absolute", "dlg.all",
    "dlg.browse", "dlg.date", "dlg.edited", "dlg.english", "dlg.file", "dlg.french", "dlg.number",
    "dlg.pages", "dlg.relative", "dlg.section", "dlg.sections", "dlg.structured", "dlg.title", "dlg.versions",
    "dlg.withexternal", "doc.129", "export.folder.external", "export.folder.plus", "export.folder.word", "export.numbered", "export.title", "export.v0", "export.v1", "export.v2",
    "ext.add.title", "ext.another", "ext.deletion", "ext.edit.title", "ext.entry", "ext.file", "ext.flag10",
    "ext.form.editor", "ext.form.structured", "ext.form.word", "ext.form.wordperfect", "ext.forms",
    "ext.kind1", "ext.kind2", "ext.kind3", "ext.list", "ext.nolanguage", "ext.numbertitle",
    "ext.numbertitlefile", "ext.relativepath", "ext.uselist", "filter.129", "filter.132", "filter.133",
    "filter.135", "filter.136", "link.caption", "link.file", "link.header", "link.project", "link.second",
    "link.sections", "menu.edit", "menu.file", "menu.help", "menu.options", "menu.project", "menu.view",
    "menu.window", "notyet", "pp.font.choose", "pp.font.face", "pp.font.size", "pp.general.english",
    "pp.general.factory", "pp.general.french", "pp.general.language", "pp.general.makedefaults",
    "pp.general.reset", "pp.general.title", "pp.header.csc", "pp.header.kvt", "pp.header.reset",
    "pp.header.type", "pp.loc.bottom", "pp.loc.bottomfile", "pp.loc.number", "pp.loc.numbers",
    "pp.loc.titles", "pp.loc.top", "pp.loc.topfile", "pp.loc.underline", "pp.page.contents",
    "pp.page.english", "pp.page.font", "pp.page.general", "pp.page.header", "pp.page.margin1",
    "pp.page.margin2", "pp.page.margin3", "pp.page.margin4", "pp.page.pageformat", "pp.page.paraformat",
    "pp.page.topline", "pp.page.width", "pp.para.column", "pp.para.csc", "pp.para.first", "pp.para.justify",
    "pp.para.kvt", "pp.para.second", "print.allpages", "print.combined", "print.delay", "print.footer",
    "print.from", "print.how", "print.onebyone", "print.pages", "print.range", "print.separators",
    "print.title", "print.to", "printer.unavailable", "program.title", "project.placeholder", "project.readonly",
    "project.sections", "project.untitled", "prompt.open", "prompt.saveas", "prompt.saveas.filter", "reset.text", "reset.title",
    "sp.editor.autoformat", "sp.editor.fit", "sp.editor.footer", "sp.editor.full", "sp.editor.iconbar",
    "sp.editor.repaginate", "sp.english", "sp.filter.adjusted", "sp.filter.both", "sp.filter.expanded",
    "sp.filter.filter", "sp.filter.format", "sp.filter.info", "sp.filter.none", "sp.filter.plain",
    "sp.filter.private", "sp.filter.public", "sp.french", "sp.info.text", "sp.info.title",
    "sp.list.bydivision", "sp.list.listtotree", "sp.list.markup", "sp.list.retired", "sp.list.root",
    "sp.list.structured", "sp.list.treetolist", "sp.off", "sp.on", "sp.page.editor", "sp.page.filter",
    "sp.page.listtree", "sp.page.project", "sp.page.system", "sp.page.viewer", "sp.page.word",
    "sp.project.autoheader", "sp.project.csc", "sp.project.editor", "sp.project.headerview", "sp.project.kvt",
    "sp.project.kvtedit", "sp.project.language", "sp.project.layout", "sp.project.projectlayout",
    "sp.project.sectionlayout", "sp.project.separators", "sp.project.shell", "sp.project.word",
    "sp.system.autosave", "sp.system.database", "sp.system.factory", "sp.system.language",
    "sp.system.maximised", "sp.system.openlast", "sp.system.source", "sp.system.stored", "sp.viewer.language",
    "sp.viewer.translation", "sp.word.attributes", "sp.word.autonumber", "sp.word.doublesided",
    "sp.word.ignore", "sp.word.use", "splash.line1", "splash.line2", "tip.57600", "tip.57601", "tip.57664",
    "tip.57667", "upper.0", "upper.1", "upper.2", "upper.title",
    "help.missing", "menu.export", "menu.print", "menu.editortools", "menu.sectionformat", "menu.sectionheader",
    "inst.title", "inst.revision", "inst.forms", "inst.englishfolder", "inst.frenchfolder", "inst.browse",
    "inst.browseenglish", "inst.browsefrench", "inst.target.english", "inst.target.french", "inst.numberformat",
    "inst.format", "inst.formatinfo", "inst.doublesided", "inst.numbersastext", "inst.autonumber",
    "inst.package", "inst.divisiongroup", "inst.progress", "inst.progresstext",
    "out.language.english", "out.language.french", "out.filter.both", "out.filter.private", "out.filter.public",
    "out.filter.none", "out.word.english", "out.word.french", "out.pagenumber", "out.check.title",
    "out.check.part", "out.check.datatype", "out.check.private", "out.check.public", "out.check.both",
    "out.check.total", "out.check.general", "out.check.products", "out.check.execution", "out.check.paragraph",
    "out.check.subparagraph", "out.check.option", "out.check.specnote", "out.check.introduction",
    "out.refs.title", "out.standards.title", "out.refs.section", "out.refs.standard", "out.refs.ingeneral",
    "out.refs.uses", "out.refs.yes", "out.refs.no", "cmd.exportword.division", "cmd.exportword.external",
    "cmd.exporteditor.division", "cmd.print.division",
    "divn.title",
    "view.state.structured", "view.state.master", "view.state.imported", "view.state.filtered",
    "view.state.section", "view.state.edited", "view.state.saved", "view.state.invalid", "view.state.deletion",
    "view.state.external", "view.state.division", "view.state.project", "view.state.removed",
    "hdr.title", "hdr.change", "hdr.noproject", "hdr.resize", "add.folder", "filter.addfiles", "filter.wordfiles",
    "view.capacity", "sp.title", "pp.title", "view.column.section", "view.column.title", "pp.para.labels",
    "cmd.sections.english", "cmd.sections.french", "cmd.tabs.kvt", "cmd.tabs.csc", "cmd.tabs.undefined",
    "cmd.tabs.custom", "cmd.width", "cmd.font", "cmd.fontsize", "view.strip.structured",
    "view.strip.bydivision", "view.strip.retired", "view.strip.markup", "view.autosave.on", "view.autosave.off",
    "view.column.language", "view.column.history", "view.column.user", "view.column.edited",
    "view.column.pages", "view.column.date",
    "pp.page.lengthset", "pp.page.lengthis",
};

// Texts that read the same in both languages: figures and layouts of
// report lines, proper names, and words French writes as English does.
inline constexpr std::string_view kSameInBothLanguages[] = {
    "181", "184", "193", "195", "235", "59142", "59145", "button.ok", "sp.project.word", "sp.filter.public",
    "divn.division", "divtitle.division", "dlg.section", "dlg.sections", "dlg.versions", "ext.form.word",
    "ext.form.wordperfect", "print.pages",
    // The header override items name the header's own parts.
    "32856", "32865", "32866", "32867", "32868", "32869", "32870", "32871", "32872", "32873", "32874",
    "inst.format",
    "out.check.public", "out.check.total", "out.check.introduction", "out.refs.section",
    "view.state.section", "view.state.division", "view.state.invalid",
    "view.column.section", "view.column.language", "view.column.pages",
};

}  // namespace string_keys
