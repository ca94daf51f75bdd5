// The font engine of the GUI layer: Qt's, drawing into our planes (see platform/text_plane.h).
#pragma once

#include "platform/text_plane.h"

namespace platform {

// Installed by EnsureGuiApplication.
ITextEngine& QtTextEngine();

}  // namespace platform
