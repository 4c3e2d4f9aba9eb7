#pragma once

#include "source/control/qmplug_controls/TextControl.h"

#include <string>

namespace qm::control
{

/** A text that opens a web address when clicked: underlined as wide as the text, a hand
 *  cursor and the link-hover colour under the mouse. [main thread] */
class IURLControl : public TextControl
{
public:
    IURLControl (const iplug::igraphics::IRECT& bounds, const char* text,
                 const iplug::igraphics::IText& textStyle, const qm::design::Style& style,
                 const char* url);
    ~IURLControl() override = default;

    /** Opens the address and releases the mouse. */
    void OnMouseDown (float x, float y, const iplug::igraphics::IMouseMod& mod) override;
    /** Hand cursor, hover on. */
    void OnMouseOver (float x, float y, const iplug::igraphics::IMouseMod& mod) override;
    /** Arrow cursor, hover off. */
    void OnMouseOut() override;
    /** Draws the text and its underline, in the link-hover colour while hovered or pressed. */
    void Draw (iplug::igraphics::IGraphics& g) override;
    /** Replaces the text style only (no redraw). */
    void SetText (const iplug::igraphics::IText& text) override;

    const std::string& getURL() const { return url; }

private:
    std::string url;
};

} // namespace qm::control
