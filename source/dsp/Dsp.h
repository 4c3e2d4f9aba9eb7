#pragma once

// The DSP foundation blocks of qm::dsp.
#include "source/dsp/Commands.h"
#include "source/dsp/Protocol.h"
#include "source/dsp/IMultiChannelBuffer.h"
#include "source/dsp/MultiChannelBuffer.h"
#include "source/dsp/MultiBufferView.h"
#include "source/dsp/ProcessingContext.h"
#include "source/dsp/IAudioProcessor.h"
#include "source/dsp/CommandQueue.h"
#include "source/dsp/IParamSmoother.h"
#include "source/dsp/FilteredSmoother.h"
#include "source/dsp/Gain.h"
#include "source/dsp/DelayLine.h"
#include "source/dsp/Delay.h"
#include "source/dsp/FiniteCopy.h"

// Analysis blocks of the signal display.
#include "source/dsp/NumericFunctionObject.h"
#include "source/dsp/MinMax.h"
#include "source/dsp/AbsMinMax.h"
#include "source/dsp/Filter.h"
#include "source/dsp/DCBlocker.h"
#include "source/dsp/StateVariableFilter.h"
#include "source/dsp/SilenceDetector.h"
#include "source/dsp/ZeroCrossing.h"
#include "source/dsp/DenormalStopper.h"
