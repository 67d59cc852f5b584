/*
 * Gives the transport interface its out-of-line destructor and a do-nothing default for forgetting
 * a waiting connection.
 */
#include "platform/EditorTransport.h"

EditorTransport::~EditorTransport() = default;

void EditorTransport::abandonConnect(std::string_view, std::string_view) {}
