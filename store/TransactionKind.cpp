/*
 * Gives a kind its display name from a fixed table and hands a request to close a change to the
 * program's current TransactionState, so no change is recorded here.
 */
#include "store/TransactionKind.h"

#include "store/TransactionState.h"

namespace {

constexpr const char* kError = "***ERROR***";

// The position is the kind number, so entries must keep their places: 5 is ADDKVTMaster, and the
// kError at 4 holds the place of an unnamed number.
constexpr const char* kKindNames[TransactionKind::kNames] = {
    "**UNKNOWN**",   "HEADERChange",  "HEADERResize",  "HEADERPrjSet",  kError,
    "ADDKVTMaster",  "ADDWordMstr",   "ADDExtSectn",   "EDITExtSectn",  kError,
    "SAVESectEdit",  "CLOSSectEdit",  "DISCSectEdit",  "COPYToProj",    "FILTERMaster",
    "RETIREFile",    "RESTOREFile",   "ADDTmpSection", "RESETSectLvl",  "RESETOverride",
    kError,          kError,          "SETPageCount",  "SETPageWidth",  kError,
    "LISTContents",  "RENUMBERSect",  "U-CASETitles",  "SAVEAsProject", "ImportPlusPRJ",
    kError,          "PRJPROP_Gen",   "PRJPROP_LOC",   "PRJPROP_Font",  "PRJPROP_Page",
    "PRJPROP_Para",  "PRJPROP_Hdr",   kError,          kError,          kError,
};

}  // namespace

const char* TransactionKind::name(int kind) {
    // kind is signed, so both ends are tested; kAny (99) lies past the table and gives kError.
    return kind >= 0 && kind < kNames ? kKindNames[kind] : kError;
}

int TransactionKind::end(int kind) {
    return TransactionState::current().end(kind);
}
