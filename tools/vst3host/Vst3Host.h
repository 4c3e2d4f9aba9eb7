#pragma once

// A small VST3 host: open a module with dlopen, create and run plug-in instances.
//
// Module.h           Module (dlopen, ModuleEntry, factory, class list), HostError
// Plugin.h           Plugin (component, processor, controller; set-up, process, state)
// HostObjects.h      HostApplication, ComponentHandler, MemoryStream
// PlugFrame.h        PlugFrame (IPlugFrame and Linux IRunLoop of the view mode)
// EditorWindow.h     EditorWindow (an editor view in an X11 top-level window)
// ParameterChanges.h ParameterChanges, ParamValueQueue (fixed capacity)

#include "tools/vst3host/EditorWindow.h"
#include "tools/vst3host/HostObjects.h"
#include "tools/vst3host/Module.h"
#include "tools/vst3host/ParameterChanges.h"
#include "tools/vst3host/PlugFrame.h"
#include "tools/vst3host/Plugin.h"
