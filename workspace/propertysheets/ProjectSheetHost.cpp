/*
 * Passes the property pages' change marks on to the program's transaction tracking, narrowing kind
 * and scope to 16 bits at the start.
 */
#include "workspace/propertysheets/ProjectSheetHost.h"

#include "store/TransactionKind.h"
#include "store/TransactionState.h"

void beginPropertyChange(int kind, int scope) {
    TransactionState::current().setBusyKind(static_cast<std::uint16_t>(kind), static_cast<std::uint16_t>(scope));
}

void endPropertyChange(int kind) { TransactionKind::end(kind); }

bool propertyChangeOpen() { return TransactionState::current().isOpen(); }
