#pragma once

// A small VST3 host: open a module with dlopen, create and run plug-in instances.
//
// Module.h           Module (dlopen, ModuleEntry, factory, class list), HostError
// Plugin.h           Plugin (component, processor, controller; set-up, process, state)
// HostObjects.h      HostApplication, ComponentHandler, MemoryStream
// ParameterChanges.h ParameterChanges, ParamValueQueue (fixed capacity)

#include "tools/vst3host/HostObjects.h"
#include "tools/vst3host/Module.h"
#include "tools/vst3host/ParameterChanges.h"
#include "tools/vst3host/Plugin.h"
