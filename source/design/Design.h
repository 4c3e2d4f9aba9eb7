#pragma once

// The design vocabulary: colour roles, palettes, colour constants, default text styles and
// `Style`. The named style presets of the editor are in Styles.h.
#include "source/design/Purpose.h"
#include "source/design/Colors.h"
#include "source/design/Palette.h"
#include "source/design/Style.h"
