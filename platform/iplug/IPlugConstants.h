#pragma once

// Shared enumerations of the plug-in framework layer.

namespace iplug
{
/** Where a parameter change comes from (OnParamChange, OnParamChangeUI). */
enum EParamSource
{
    /** The framework announcing every parameter (initialisation) or a plug-in's own recall. */
    kReset = 0,
    /** The host: automation before a block, or the edit controller. */
    kHost = 1,
    /** A preset or state recall. */
    kPresetRecall = 2,
    /** An edit in the plug-in's editor. */
    kUI = 3,
    /** A value sent from the delegate to the editor (SendParameterValueFromDelegate). */
    kDelegate = 4,
    /** Unused here; kept for completeness of the value range. */
    kRecompile = 5,
    kUnknown = 6,
};

/** Direction of a bus or channel query. */
enum ERoute
{
    kInput = 0,
    kOutput = 1,
};

/** The framework's host-bypass parameter id (after the plug-in's own ids 0..n-1). */
constexpr unsigned kBypassParamId = 65536;
} // namespace iplug
