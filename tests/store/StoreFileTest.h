#pragma once
// Test support for store tests on real files: a scratch folder that is also
// the private temporary folder and the drive root, messages recorded, and a
// project table of the test's own.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/PathMapper.h"
#include "platform/RecordingMessageSink.h"
#include "platform/ResultCodes.h"
#include "store/KVTPIO.h"
#include "tests/platform/ScratchFolder.h"
#include "tests/store/ProjectFixture.h"

class StoreFileTest : public ::testing::Test {
protected:
    StoreFileTest() {
        env.set("XDG_RUNTIME_DIR", dir.path());
        PathMapper::current().setDriveRoot(dir / "drives");
    }
    ~StoreFileTest() override {
        store.reset();  // closes files before the folder goes
        PathMapper::current().setDriveRoot("");
    }

    std::string path(const std::string& name) const { return dir / name; }

    // Writes the image and opens it: the open's result, the slot in `slot`.
    int openImage(const fixture::Bytes& image, int mode = 2, const std::string& name = "p.spp") {
        fixture::writeFile(path(name), image);
        return store->openProject(path(name), mode, slot);
    }
    int openAndLoad(const fixture::Bytes& image, int mode = 2, const std::string& name = "p.spp") {
        const int r = openImage(image, mode, name);
        if (r != rc::OK && r != rc::OPENED_READ_ONLY) return r;
        return store->loadProjectIndex(slot);
    }

    ProjectSlot& slotRef() { return *store->slotAt(slot); }

    ScratchFolder dir;
    EnvGuard env;
    RecordingMessageSink messages;
    std::unique_ptr<KVTPIO> store = std::make_unique<KVTPIO>();
    int slot = 0;
};
