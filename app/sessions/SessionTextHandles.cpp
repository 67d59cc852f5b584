/*
 * Maps random handles to section texts in one table for the whole program, each access under its
 * lock.
 */
#include "app/sessions/SessionTextHandles.h"

#include <map>
#include <mutex>
#include <random>

namespace {

struct Table {
    std::mutex mutex;
    std::map<std::uint32_t, std::string> texts;
    std::mt19937 random{std::random_device{}()};
};

Table& table() {
    static Table t;
    return t;
}

}  // namespace

std::uint32_t SessionTextHandles::issue(std::string text) {
    Table& t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    // Random, so that a handle of an earlier run is most likely unknown now.
    std::uint32_t handle = 0;
    // The mask keeps 31 bits, so handles run up to 0x7FFFFFFF; 0 and handles still in use are
    // drawn again.
    do handle = static_cast<std::uint32_t>(t.random() & 0x7FFFFFFF);
    while (handle == 0 || t.texts.count(handle));
    t.texts.emplace(handle, std::move(text));
    return handle;
}

const std::string* SessionTextHandles::find(std::uint32_t handle) {
    Table& t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    const auto found = t.texts.find(handle);
    return found == t.texts.end() ? nullptr : &found->second;
}

void SessionTextHandles::release(std::uint32_t handle) {
    Table& t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    // Erasing an unknown handle does nothing, so a second release is harmless.
    t.texts.erase(handle);
}
