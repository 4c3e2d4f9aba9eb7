#pragma once

// Umbrella header of the VST3 binary-interface declarations (Linux x86-64).
//
// Types.h            basic types, tresult codes, TUID, INLINE_UID, String128
// FUnknown.h         FUnknown, FUID
// FUnknownImpl.h     FUnknownImpl (reference count, queryInterface), IPtr
// PluginBase.h       IPluginBase, IPluginFactory(2,3), PFactoryInfo, PClassInfo(2,W)
// CPluginFactory.h   CPluginFactory, gPluginFactory
// BStream.h          IBStream
// Component.h        IComponent, BusInfo, RoutingInfo, media/direction/bus/io enums
// AudioProcessor.h   IAudioProcessor, ProcessSetup, ProcessData, AudioBusBuffers, SpeakerArr
// ParameterChanges.h IParameterChanges, IParamValueQueue, ParamID, ParamValue
// EditController.h   IEditController(2), IComponentHandler, ParameterInfo, RestartFlags
// ConnectionPoint.h  IConnectionPoint, IMessage, IAttributeList
// HostApplication.h  IHostApplication
// PlugView.h         IPlugView, IPlugFrame, ViewRect, content scale, Linux run loop
// Strings.h          UTF-8 <-> UTF-16 helpers

#include "platform/vst3/Types.h"
#include "platform/vst3/FUnknown.h"
#include "platform/vst3/FUnknownImpl.h"
#include "platform/vst3/PluginBase.h"
#include "platform/vst3/CPluginFactory.h"
#include "platform/vst3/BStream.h"
#include "platform/vst3/Component.h"
#include "platform/vst3/AudioProcessor.h"
#include "platform/vst3/ParameterChanges.h"
#include "platform/vst3/EditController.h"
#include "platform/vst3/ConnectionPoint.h"
#include "platform/vst3/HostApplication.h"
#include "platform/vst3/PlugView.h"
#include "platform/vst3/Strings.h"
