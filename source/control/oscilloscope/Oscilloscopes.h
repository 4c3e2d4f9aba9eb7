#pragma once

// The oscilloscope: control, processor, settings, layers and stabiliser.
#include "source/control/oscilloscope/IOscilloscopeComponent.h"
#include "source/control/oscilloscope/Oscilloscope.h"
#include "source/control/oscilloscope/OscilloscopeGrid.h"
#include "source/control/oscilloscope/OscilloscopeProcessor.h"
#include "source/control/oscilloscope/OscilloscopeSettings.h"
#include "source/control/oscilloscope/ScopeLabel.h"
#include "source/control/oscilloscope/ScopeScale.h"
#include "source/control/oscilloscope/SignalDrawer.h"
#include "source/control/oscilloscope/Stabilizer.h"
