/*
 * Start-up choices worked out from plain values: file names, language flags, result codes and
 * recent entries go in, and a name, a flag or an action comes out for the caller to carry out. No
 * function here opens a file or keeps anything between calls, so they can be called in any order.
 * Names are matched on an upper-cased copy, and full paths go through one joining helper that fits
 * the separators to the kind of folder.
 */
#include "app/shell/StartupPlan.h"

#include "platform/ResultCodes.h"
#include "store/ProjectHeader.h"

namespace {

// Changes only a to z, so the result does not depend on the locale and bytes above 127 pass
// through as they are.
std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// A local folder takes '/', a stored Windows one '\'.
std::string joined(std::string_view folder, std::string_view relative) {
    std::string out(folder);
    // The first character decides: "/opt/app" with "Help\KVTPlus.chm" gives
    // "/opt/app/Help/KVTPlus.chm", while "C:\App" keeps the backslashes. An empty folder gets no
    // separator in front, so the result stays relative.
    const bool windows = !out.empty() && out.front() != '/';
    if (!out.empty() && out.back() != '/' && out.back() != '\\') out += windows ? '\\' : '/';
    for (char c : relative) out += (c == '\\' && !windows) ? '/' : c;
    return out;
}

}  // namespace

std::string StartupPlan::resourceLibraryName(std::string_view programFileName, bool french) {
    // A name shorter than seven characters is compared whole and simply fails to match.
    const bool main = upper(programFileName.substr(0, 7)) == "KVT2000";
    return std::string(main ? "KVTRes" : "InstRes") + (french ? "F" : "E");
}

std::string StartupPlan::helpFilePath(bool registryFrench, std::string_view programFolder,
                                      std::string_view currentFolder) {
    const std::string_view name = registryFrench ? "Help\\QELPlus.chm" : "Help\\KVTPlus.chm";
    if (currentFolder.empty()) return std::string(name);
    return joined(programFolder, name);
}

bool StartupPlan::interfaceFrench(bool registryFrench, std::optional<bool> switchFrench) {
    return switchFrench.value_or(registryFrench);
}

StartupPlan::Inspection StartupPlan::inspect(int openResult, int loadResult, int projectType) {
    if (openResult != rc::OK && openResult != rc::OPENED_READ_ONLY) return Inspection::Continue;
    if (loadResult == rc::OK)
        return projectType == ProjectHeader::kTypeMasterDistribution ? Inspection::Install : Inspection::CloseAndContinue;
    // The damaged project still occupies its slot here, unlike after the other load failures, so
    // it has to be closed first.
    if (loadResult == rc::DAMAGED_DIVISIONS) return Inspection::CloseAndContinue;
    // The store released the slot itself.
    return Inspection::Continue;
}

std::optional<std::string> StartupPlan::lastProjectEntry(const std::vector<std::string>& recentEntries) {
    for (const std::string& entry : recentEntries)
        if (upper(entry).find(".SPP") != std::string::npos) return entry;
    return std::nullopt;
}

std::vector<std::string> StartupPlan::contentsHelpCandidates(std::string_view programFilesFolder, bool french) {
    const std::string_view name = french ? "\\QEL_Contents.hlp" : "\\KVT_Contents.hlp";
    std::vector<std::string> out;
    for (const char* year : {"2007", "2007", "2006"})
        out.push_back(joined(programFilesFolder, std::string("KVTS") + year + std::string(name)));
    return out;
}

std::string StartupPlan::sampleProjectName(bool french) { return french ? "QELPDemo.spp" : "KVTPDemo.spp"; }

std::string StartupPlan::sampleInstructionsName(bool french) {
    return french ? "QELDemoInst.wrd" : "KVTDemoInst.wrd";
}
