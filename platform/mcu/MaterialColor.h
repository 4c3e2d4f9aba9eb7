#pragma once

// HCT colour science: CAM16 under default viewing conditions, the HCT solver and tonal palettes.
#include "platform/mcu/ColorUtils.h"
#include "platform/mcu/ViewingConditions.h"
#include "platform/mcu/Cam.h"
#include "platform/mcu/HctSolver.h"
#include "platform/mcu/Hct.h"
#include "platform/mcu/TonalPalette.h"
