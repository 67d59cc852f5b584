/*
 * Opens the connection and reduces its result code to true or false.
 */
#include "store/SystemDefaultsDatabase.h"

#include "platform/ResultCodes.h"

bool SystemDefaultsDatabase::OpenEx(std::string_view connect, bool readOnly) {
    return db_.open(connect, readOnly) == rc::OK;
}
