#pragma once

// Config and InstanceInfo: what a plug-in's constructor hands the framework.

namespace iplug
{
/** Per-instance information from the module's create function (nothing needed on Linux). */
struct InstanceInfo
{
};

/**
 * The plug-in's configuration, fields in declaration order (aggregate: brace or designated
 * initialisation). Strings must outlive the constructor call only (the framework copies them).
 */
struct Config
{
    /** Number of plug-in parameters (ids 0..nParams-1), >= 0. */
    int nParams = 0;
    /** Number of presets (kept for reference; presets are not served). */
    int nPresets = 1;
    /** Channel I/O, "in-out" (first pair used), e.g. "2-2": one stereo input and output bus. */
    const char* channelIOStr = "2-2";
    const char* pluginName = "";
    const char* productName = "";
    const char* mfrName = "";
    /** 0xVVVVRRMM: version, revision, minor. */
    int vendorVersion = 0;
    /** Four-character code of the plug-in. */
    int uniqueID = 0;
    /** Four-character code of the maker. */
    int mfrID = 0;
    /** Initial latency in samples, >= 0. */
    int latency = 0;
    bool plugDoesMidiIn = false;
    bool plugDoesMidiOut = false;
    bool plugDoesMPE = false;
    bool plugDoesChunks = false;
    /** 0 = effect, 1 = instrument. */
    int plugType = 0;
    bool plugHasUI = false;
    /** Editor size in units at scale 1 and its limits. */
    int plugWidth = 0;
    int plugHeight = 0;
    int plugMinWidth = 0;
    int plugMaxWidth = 0;
    int plugMinHeight = 0;
    int plugMaxHeight = 0;
    bool plugHostResize = false;
    const char* bundleID = "";
};
} // namespace iplug
