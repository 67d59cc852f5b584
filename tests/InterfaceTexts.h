#pragma once
// Installs the string table of one interface language (from the source
// tree) for the life of the object, as the program does at start-up, so that
// plain classes speak that language in a test.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/MessageTexts.h"
#include "resources/ResourceLibrary.h"

class InterfaceTexts {
public:
    explicit InterfaceTexts(bool french) {
        std::ifstream in(std::string(KVT_TEST_SOURCE_DIR) + "/../resources/strings/" +
                             (french ? "KVTResF.txt" : "KVTResE.txt"),
                         std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        EXPECT_TRUE(texts_.parse(text.str())) << texts_.error();
        previous_ = MessageTexts::setCurrent(&texts_);
    }
    ~InterfaceTexts() { MessageTexts::setCurrent(previous_); }
    InterfaceTexts(const InterfaceTexts&) = delete;
    InterfaceTexts& operator=(const InterfaceTexts&) = delete;

    const ResourceLibrary& texts() const { return texts_; }

private:
    ResourceLibrary texts_;
    const MessageTexts* previous_ = nullptr;
};
