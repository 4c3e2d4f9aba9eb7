#pragma once

// A window backend for the tests: records what the graphics context asked of its window.

#include "platform/iplug/igraphics/IGraphicsBackend.h"

#include <string>

namespace lumenfold::test
{
/** Counts presents and keeps the last cursor, link and image size it was given. */
class RecordingBackend : public iplug::igraphics::IGraphicsBackend
{
public:
    void Present (const unsigned char*, int, int, int, const iplug::igraphics::IRECT&) override
    {
        ++presentCount;
    }
    void Resized (int widthPixels, int heightPixels) override
    {
        ++resizeCount;
        lastWidthPixels = widthPixels;
        lastHeightPixels = heightPixels;
    }
    void SetCursor (iplug::igraphics::ECursor cursor) override { lastCursor = cursor; }
    bool OpenURL (const std::string& url) override
    {
        lastURL = url;
        return false;
    }

    int presentCount = 0;
    int resizeCount = 0;
    int lastWidthPixels = 0;
    int lastHeightPixels = 0;
    iplug::igraphics::ECursor lastCursor = iplug::igraphics::ECursor::ARROW;
    std::string lastURL;
};
} // namespace lumenfold::test
