#include "document/parser/BackList.h"

#include <algorithm>

#include "document/parser/BackListIterator.h"

std::unique_ptr<CObject> BackList::remove(const CObject* item) {
    const auto it = std::find_if(items_.begin(), items_.end(),
                                 [item](const std::unique_ptr<CObject>& p) { return p.get() == item; });
    if (it == items_.end()) return nullptr;
    std::unique_ptr<CObject> taken = std::move(*it);
    items_.erase(it);
    return taken;
}

std::unique_ptr<ContainerIterator> BackList::makeIterator() const { return std::make_unique<BackListIterator>(*this); }
