// Showing a map in another program.
#pragma once

#include "base/types.h"

namespace rq {

/// Runs the colour-map viewer that the CMake setting `RQ_MAP_VIEWER` names, without a shell, and
/// waits for it. Its arguments are: inPath outPath width height 1024 1 mode. A viewer that cannot
/// be started is not reported.
void Img_ExternalViewer_Launch(const char* inPath, const char* outPath, u16 width, u16 height,
                               u8 mode);

}  // namespace rq
