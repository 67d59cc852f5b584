// Opening the projects that linked-project entries name.

#include <sys/stat.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "common/FileHelpers.h"
#include "platform/ResultCodes.h"
#include "store/KVTPIO.h"

namespace {

using FileId = std::pair<dev_t, ino_t>;

bool fileIdOf(const std::string& path, FileId& id) {
    struct stat st {};
    const std::string local = localPath(path);
    if (local.empty() || ::stat(local.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    id = {st.st_dev, st.st_ino};
    return true;
}

bool isSeparator(char c) { return c == '\\' || c == '/'; }

// A stored link path made relative to the folder of the project that holds
// the entry: that project's folder, the stored folder unless it is ".\",
// then the stored name. A drive in the stored path is not kept.
std::string resolveRelative(const std::string& projectPath, const std::string& stored) {
    std::size_t cut = projectPath.size();
    while (cut > 0 && !isSeparator(projectPath[cut - 1])) --cut;
    std::string folder = projectPath.substr(0, cut);

    std::size_t nameAt = stored.size();
    while (nameAt > 0 && !isSeparator(stored[nameAt - 1])) --nameAt;
    std::string storedFolder = stored.substr(0, nameAt);
    std::string name = stored.substr(nameAt);
    if (storedFolder.size() >= 2 && storedFolder[1] == ':') storedFolder.erase(0, 2);
    else if (nameAt == 0 && name.size() >= 2 && name[1] == ':') name.erase(0, 2);
    if (storedFolder == ".\\" || storedFolder == "./") storedFolder.clear();
    while (!storedFolder.empty() && isSeparator(storedFolder.front()) && !folder.empty()) storedFolder.erase(0, 1);

    // A local project folder takes local separators.
    if (!folder.empty() && folder.front() == '/')
        for (char& c : storedFolder)
            if (c == '\\') c = '/';
    return folder + storedFolder + name;
}

}  // namespace

int KVTPIO::openLinkedProjects(int slot) {
    if (checkSlot(slot) != rc::OK) return 0;
    // Files this walk must not open again: the walked project and every
    // project it opened (two projects that link each other would otherwise
    // fill every slot).
    std::vector<FileId> taken;
    FileId rootId;
    if (fileIdOf(slotAt(slot)->path, rootId)) taken.push_back(rootId);
    std::set<int> visited;
    int opened = 0;

    // Depth first, as the walk that descends into each project it opens.
    std::vector<int> pending{slot};
    while (!pending.empty()) {
        const int current = pending.back();
        pending.pop_back();
        if (!visited.insert(current).second || checkSlot(current) != rc::OK) continue;
        std::vector<int> children;
        for (int d = 1; d <= slotAt(current)->divisions->count; ++d) {
            for (int n = 1; n <= slotAt(current)->divisions->blockOf(d)->sectionCount; ++n) {
                ProjectSlot& holder = *slotAt(current);
                DivisionState& state = *holder.divisions->stateOf(d);
                const SectionRecord& record = holder.divisions->blockOf(d)->record(n);
                if (record.entryType != SectionEntry::kEntryLinkedProject) continue;
                auto& linked = state.linkedSlot[static_cast<std::size_t>(n - 1)];
                if (linked != DivisionState::kNoLinkedSlot) {
                    children.push_back(linked);
                    continue;
                }
                if (record.dataOffset == 0) continue;
                SectionDataHeader header;
                std::string stored;
                const std::uint32_t offset =
                    holder.divisions->offset[static_cast<std::size_t>(d - 1)] + record.dataOffset;
                if (readSectionDataRecord(current, offset, header, &stored, nullptr) != rc::OK || stored.empty())
                    continue;
                const std::string target = (record.fileFlags & 0x01) ? resolveRelative(holder.path, stored) : stored;
                FileId id;
                if (!fileIdOf(target, id)) continue;
                bool seen = false;
                for (const FileId& t : taken) seen = seen || t == id;
                if (seen) continue;

                int opening = 0;
                const int r = openProject(target, 1, opening);
                if (r != rc::OK && r != rc::OPENED_READ_ONLY) continue;
                const int loaded = loadProjectIndex(opening);
                if (loaded != rc::OK) {
                    // A project with damaged divisions is not kept open for a link.
                    if (checkSlot(opening) == rc::OK) closeProject(opening);
                    continue;
                }
                taken.push_back(id);
                linked = opening;
                ++slotAt(opening)->linkUseCount;
                ++opened;
                children.push_back(opening);
            }
        }
        for (auto it = children.rbegin(); it != children.rend(); ++it) pending.push_back(*it);
    }
    return opened;
}
