#include "platform/EditorTransport.h"

EditorTransport::~EditorTransport() = default;
